// Loading a 10,000-row packet against pugixml's parse alone of the same
// bytes, and a 10,000-row read over loopback against the database client.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include "data/Isc.h"
#include "data/PacoteXml.h"
#include "data/TKIVAppDataSet.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "tests/support/BancoTeste.h"
#include "tools/EscritaPacote.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

const char* kSelect = "SELECT QUODREL.* FROM QUODREL ORDER BY QUODREL.FILIAL";

const std::string& Banco() {
    static const std::string banco = [] {
        const std::string b = teste::NovoBancoCentral();
        teste::Executar(b,
                        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 10000) DO BEGIN "
                        "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, TRIMESTRE_ATUAL_GERAL, TRIMESTRE_ATUAL_BIKE, "
                        "TRIMESTRE_ATUAL_MOTO, RENTABILIDADE, VARIEDADE, LINHAS, ATUALIZADO, META_VENDA, "
                        "ENDIV_QUELVA, VENDA_TOTAL, OBS) VALUES ('FILIAL ' || :I, 1, 2024, 100000.25 + :I, 60000, "
                        "40000, 12000, 300, 900, CURRENT_DATE, 100000, 140000, 800000, 'nota ' || :I); "
                        "I = I + 1; END END");
        return b;
    }();
    return banco;
}

// Rows as the benchmark's table holds them (a dozen columns filled), or with
// every number filled as a collected quarter has them.
std::string EscreverPacoteDoBanco(bool cheio) {
    auto cx = isc::Conexao::Anexar(Banco(), teste::CredenciaisEmbarcado());
    auto tr = isc::Transacao::Iniciar(cx);
    auto cmd = isc::Comando::Preparar(cx, tr, kSelect);
    cmd.Executar(tr, {});
    std::vector<std::vector<Valor>> linhas;
    std::vector<Valor> l;
    while (cmd.Buscar(l)) {
        if (cheio)
            for (size_t c = 0; c < l.size(); ++c) {
                if (!l[c].Nulo()) continue;
                const auto t = cmd.Colunas()[c].tipo;
                if (t == isc::TipoColuna::Inteiro) l[c] = Valor(static_cast<int64_t>(linhas.size() % 977 + c));
                else if (t == isc::TipoColuna::Real || t == isc::TipoColuna::Decimal)
                    l[c] = Valor(12345.67 * static_cast<double>(c) + static_cast<double>(linhas.size()) / 8);
            }
        linhas.push_back(l);
    }
    return EscreverPacoteXml(cmd.Colunas(), linhas);
}

const std::string& Pacote() {
    static const std::string pacote = EscreverPacoteDoBanco(false);
    return pacote;
}

const std::string& PacoteCheio() {
    static const std::string pacote = EscreverPacoteDoBanco(true);
    return pacote;
}

void Carregar(benchmark::State& st, const std::string& pacote) {
    TKIVAppDataSet ds;
    for (auto _ : st) {
        ds.CarregarDados(pacote);
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * pacote.size()));
}

void SoPugixml(benchmark::State& st, const std::string& pacote) {
    for (auto _ : st) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(pacote.data(), pacote.size(), pugi::parse_escapes,
                                                 pugi::encoding_utf8));
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * pacote.size()));
}

// Each packet is made on first use, before the clock starts.
void BM_CarregarPacote10k(benchmark::State& st) { Carregar(st, Pacote()); }
void BM_SoPugixml10k(benchmark::State& st) { SoPugixml(st, Pacote()); }
void BM_CarregarPacote10kCheio(benchmark::State& st) { Carregar(st, PacoteCheio()); }
void BM_SoPugixml10kCheio(benchmark::State& st) { SoPugixml(st, PacoteCheio()); }
BENCHMARK(BM_CarregarPacote10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoPugixml10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarregarPacote10kCheio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoPugixml10kCheio)->Unit(benchmark::kMillisecond);

void Ler(benchmark::State& st, bool web) {
    ServidorWebKiv servidor({});
    teste::ConexaoTeste cx(Banco());
    if (web) cx.db.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=" + servidor.Url() + "\r\n");
    auto& q = cx.c.q;
    q.SetSQL(kSelect);
    for (auto _ : st) {
        q.Open();
        benchmark::DoNotOptimize(q.RecordCount());
    }
}
void BM_Leitura10kPeloServidorWeb(benchmark::State& st) { Ler(st, true); }
void BM_Leitura10kPeloCliente(benchmark::State& st) { Ler(st, false); }
BENCHMARK(BM_Leitura10kPeloServidorWeb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Leitura10kPeloCliente)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quodrel
