// The collection's reading of branches behind a link of 5 ms and 25 ms each
// way (the delaying relay), 5 and 20 branches, against its floor in the same
// run (three repetitions, min and median), the readers as many as the
// collection uses:
//   - ordinary mode, through a Firebird server on loopback: one attachment
//     and the branch's one statement per branch (goal: at most 2); run under
//     bench/servidor-firebird, which starts that server (skipped otherwise);
//   - web-server mode, through the loopback web server: one request per
//     branch, each reading thread on a connection of its own (goal: at most 2).
// The counters say how many TCP connections and round trips each made.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>

#include "FilialBench.h"
#include "ProxyAtraso.h"
#include "data/ClienteHttp.h"
#include "data/TVumoIBDatabase.h"
#include "tests/collection/DemoPequena.h"
#include "tests/support/BancoTeste.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

using namespace bancada;

// The demo's branches, copied to make as many as asked (5 or 20), a set of
// files for each mode (the server and this process's engine never open the
// same file).
const std::vector<FilialCadastro>& Filiais(int quantas, bool web) {
    static std::map<std::pair<int, bool>, std::vector<FilialCadastro>> feitas;
    auto& f = feitas[{quantas, web}];
    if (f.empty()) f = Copias(teste::FiliaisDe(Demo({})), teste::NovoCaminho(web ? "rede-web" : "rede-comum"), quantas / 5);
    return f;
}

struct Medida {
    double segundos;
    int conexoes;
    int64_t viagens;
};

Medida Medir(TProxyAtraso& proxy, const std::function<void()>& f) {
    const int c0 = proxy.Conexoes();
    const int64_t v0 = proxy.Viagens();
    const double s = Segundos(f);
    return {s, proxy.Conexoes() - c0, proxy.Viagens() - v0};
}

void Relatar(benchmark::State& st, const Medida& coleta, const Medida& piso, size_t filiais) {
    st.SetIterationTime(coleta.segundos);
    st.counters["piso_s"] = piso.segundos;
    st.counters["razao"] = coleta.segundos / piso.segundos;
    st.counters["conexoes_por_filial"] = static_cast<double>(coleta.conexoes) / static_cast<double>(filiais);
    st.counters["viagens_por_filial"] = static_cast<double>(coleta.viagens) / static_cast<double>(filiais);
    st.counters["viagens_por_filial_piso"] = static_cast<double>(piso.viagens) / static_cast<double>(filiais);
}

// Each twice, taking turns, the faster of each: neither gains by finding
// the server's caches warm.
void MedirEmTurnos(benchmark::State& st, TProxyAtraso& proxy, size_t filiais, const std::function<void()>& piso,
                   const std::function<void()>& coleta) {
    Medida p{1e30, 0, 0}, c{1e30, 0, 0};
    for (int vez = 0; vez < 2; ++vez) {
        const Medida mp = Medir(proxy, piso);
        if (mp.segundos < p.segundos) p = mp;
        const Medida mc = Medir(proxy, coleta);
        if (mc.segundos < c.segundos) c = mc;
    }
    Relatar(st, c, p, filiais);
}


void BM_RedeComum(benchmark::State& st) {
    const char* porta = std::getenv("QUODREL_BENCH_FB_PORTA");
    const char* senha = std::getenv("QUODREL_BENCH_FB_SENHA");
    if (!porta || !senha) {
        st.SkipWithError("sem servidor Firebird: rode sob bench/servidor-firebird");
        return;
    }
    const int quantas = static_cast<int>(st.range(0));
    TProxyAtraso proxy("127.0.0.1", std::atoi(porta), std::chrono::milliseconds(st.range(1)));
    auto filiais = Filiais(quantas, false);
    for (auto& f : filiais) f.db = "127.0.0.1/" + std::to_string(proxy.Porta()) + ":" + f.db;
    TVumoIBDatabase central;
    teste::Configurar(central, Demo({}));
    central.Params.Clear();
    central.Params.Add("user_name=SYSDBA");
    central.Params.Add(std::string("password=") + senha);
    const isc::Credenciais credenciais{"SYSDBA", senha};
    const int leitores = FiliaisAoMesmoTempo(0, quantas);
    std::vector<std::string> comandos;
    for (const auto& f : filiais) comandos.push_back(ComandoDaFilial(f));
    for (auto _ : st)
        MedirEmTurnos(
            st, proxy, filiais.size(),
            [&] {
                EmParalelo(filiais.size(), leitores,
                           [&](size_t i) { LerComUmComando(filiais[i].db, credenciais, comandos[i]); });
            },
            [&] { TColeta().LerFiliais(central, filiais, kTrimestre, kAno, OpcoesDaBancada()); });
}
BENCHMARK(BM_RedeComum)->ArgsProduct({{5, 20}, {5, 25}})->ArgNames({"filiais", "atraso_ms"})->Apply(MinEMediana);

void BM_RedeServidorWeb(benchmark::State& st) {
    const int quantas = static_cast<int>(st.range(0));
    const auto& filiais = Filiais(quantas, true);
    ServidorWebKiv servidor({});
    TProxyAtraso proxy("127.0.0.1", servidor.Porta(), std::chrono::milliseconds(st.range(1)));
    const std::string url = "http://127.0.0.1:" + std::to_string(proxy.Porta());
    TVumoIBDatabase central;
    teste::Configurar(central, Demo({}));
    central.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=" + url + "\r\n");
    const auto credenciais = teste::CredenciaisEmbarcado();
    const int leitores = FiliaisAoMesmoTempo(0, quantas);
    // The request the collection sends for a branch: its statement in one line.
    std::vector<ClienteHttp::Campos> pedidos;
    for (const auto& f : filiais) {
        std::string q = ComandoDaFilial(f);
        for (char& c : q)
            if (c == '\n' || c == '\r') c = ' ';
        pedidos.push_back(
            {{"z", "false"}, {"db", f.db}, {"u", credenciais.usuario}, {"p", credenciais.senha}, {"q", q}});
    }
    for (auto _ : st)
        MedirEmTurnos(
            st, proxy, filiais.size(),
            [&] {
                EmParalelo(filiais.size(), leitores, [&](size_t i) {
                    ClienteHttp http;
                    benchmark::DoNotOptimize(http.PostarFormulario(url + "/ikivwebserver.dll/sql", pedidos[i]).size());
                });
            },
            [&] { TColeta().LerFiliais(central, filiais, kTrimestre, kAno, OpcoesDaBancada()); });
}
BENCHMARK(BM_RedeServidorWeb)->ArgsProduct({{5, 20}, {5, 25}})->ArgNames({"filiais", "atraso_ms"})->Apply(MinEMediana);

}  // namespace
}  // namespace quodrel
