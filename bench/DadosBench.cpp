// Open of a QUODREL-shaped result against a bare fetch loop over the same
// statement, and the one-value query on a private connection against the same
// statement on a held attachment.
#include <benchmark/benchmark.h>

#include "data/Isc.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/Utilitarios.h"
#include "tests/support/BancoTeste.h"

namespace quodrel {
namespace {

// Built on the first call and shared by the benchmarks below, so whichever runs first pays for it,
// outside its timed loop.
const std::string& BancoDezMil() {
    static const std::string banco = [] {
        const std::string b = teste::NovoBancoCentral();
        // One block runs the whole insert loop inside the engine, instead of sending 10000
        // separate statements.
        teste::Executar(b,
                        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 10000) DO BEGIN "
                        "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, TRIMESTRE_ATUAL_GERAL, TRIMESTRE_ATUAL_BIKE, "
                        "TRIMESTRE_ATUAL_MOTO, TRIMESTRE_ATUAL_BALCAO, RENTABILIDADE, INADIMPLENCIA_TRIMESTRE, "
                        "INADIMPLENCIA_ACUMULADA, CAPITAL_GIRO, DESPESAS, VARIEDADE, LINHAS, DEV_ITENS, "
                        "DEV_PEDIDOS, DEV_TOTAL, ATUALIZADO, PERDIDOS, TRIMESTRE_ANTERIOR, META_VENDA, "
                        "META_VENDA_BIKE, ENDIV_QUELVA, ENDIV__VENCIDO_QUELVA, VENDA_TOTAL) VALUES "
                        "('FILIAL ' || :I, 1, 2024, 100000 + :I, 60000, 40000, 9000, 12000, 3000, 8000, 50000, "
                        "4000, 300, 900, 12, 3, 1500, CURRENT_DATE, 700, 95000, 100000, 60000, 140000, 0, 800000); "
                        "I = I + 1; END END");
        return b;
    }();
    return banco;
}

// The filter matches the quarter and year given to every inserted row, so both fetch benchmarks go
// through all 10000. They must keep sharing this text for their times to be comparable.
const char* kSelect = "SELECT QUODREL.* FROM QUODREL WHERE (QUODREL.TRIMESTRE = 1) AND (QUODREL.ANO = 2024) "
                      "ORDER BY QUODREL.FILIAL";

void BM_OpenDezMilLinhas(benchmark::State& st) {
    teste::ConexaoTeste cx(BancoDezMil());
    auto& tr = cx.c.tr;
    auto& q = cx.c.q;
    q.SetSQL(kSelect);
    for (auto _ : st) {
        // Ends the previous pass's transaction and starts a new one, so each Open is timed with
        // its own transaction, as in the bare loop below.
        tr.SetActive(false);
        tr.SetActive(true);
        q.Close();
        q.Open();
        benchmark::DoNotOptimize(q.RecordCount());
    }
}
BENCHMARK(BM_OpenDezMilLinhas)->Unit(benchmark::kMillisecond);

void BM_BuscaCruaDezMilLinhas(benchmark::State& st) {
    auto cx = isc::Conexao::Anexar(BancoDezMil(), teste::CredenciaisEmbarcado());
    auto tr0 = isc::Transacao::Iniciar(cx);
    auto cmd = isc::Comando::Preparar(cx, tr0, kSelect);
    // The transaction used for preparing ends here; the prepared command outlives it and runs
    // under a new transaction in each pass. Preparation therefore stays outside the measured time.
    tr0.Confirmar();
    // One row buffer serves all fetches, declared outside the loop so that it is not built anew in
    // each pass.
    std::vector<Valor> linha;
    for (auto _ : st) {
        auto tr = isc::Transacao::Iniciar(cx);
        cmd.Executar(tr, {});
        int n = 0;
        while (cmd.Buscar(linha)) ++n;
        tr.Confirmar();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_BuscaCruaDezMilLinhas)->Unit(benchmark::kMillisecond);

void BM_ConsultarFloatConexaoPropria(benchmark::State& st) {
    TVumoIBDatabase db;
    teste::Configurar(db, BancoDezMil());
    db.SetConnected(true);  // the caller's connection stays open meanwhile
    // The inserted rows are all of 2024, so none of them enters this sum. An aggregate without
    // GROUP BY still returns one row, which keeps fetching to a minimum and lets the cost of the
    // private connection show.
    for (auto _ : st) benchmark::DoNotOptimize(ConsultarFloat(db, "SELECT SUM(LINHAS) FROM QUODREL WHERE ANO = 2023"));
}
BENCHMARK(BM_ConsultarFloatConexaoPropria)->Unit(benchmark::kMicrosecond);

// Counterpart of the benchmark above with the same statement: the attachment is made once before
// the loop, and only the transaction is renewed in each pass. Change the SQL in both places or the
// difference no longer reflects the connection.
void BM_ConsultaNaConexaoMantida(benchmark::State& st) {
    teste::ConexaoTeste cx(BancoDezMil());
    auto& tr = cx.c.tr;
    auto& q = cx.c.q;
    q.SetSQL("SELECT SUM(LINHAS) FROM QUODREL WHERE ANO = 2023");
    for (auto _ : st) {
        tr.SetActive(false);
        tr.SetActive(true);
        q.Open();
        // Reads the value as well, because ConsultarFloat also delivers a number and not just an
        // open query.
        benchmark::DoNotOptimize(q.Fields(0).AsFloat());
    }
}
BENCHMARK(BM_ConsultaNaConexaoMantida)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quodrel
