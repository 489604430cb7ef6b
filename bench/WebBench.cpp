// A 10,000-row read over loopback through the web server against the
// database client.
#include <benchmark/benchmark.h>

#include "data/Isc.h"
#include "data/TKIVAppDataSet.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "tests/support/BancoTeste.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

const char* kSelect = "SELECT QUODREL.* FROM QUODREL ORDER BY QUODREL.FILIAL";

// The static local is built on the first call and kept until exit, so both benchmarks read the
// same database.
const std::string& Banco() {
    static const std::string banco = teste::NovoBancoCentralDezMilLinhas();
    return banco;
}

// The server is constructed in both modes, so the runs differ only in the ini given to the
// connection. It is declared before cx and therefore outlives it.
void Ler(benchmark::State& st, bool web) {
    ServidorWebKiv servidor({});
    teste::ConexaoTeste cx(Banco());
    if (web) cx.db.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=" + servidor.Url() + "\r\n");
    auto& q = cx.c.q;
    q.SetSQL(kSelect);
    for (auto _ : st) {
        q.Open();
        // Using the count here keeps the optimizer from discarding it as unused.
        benchmark::DoNotOptimize(q.RecordCount());
    }
}
void BM_Leitura10kPeloServidorWeb(benchmark::State& st) { Ler(st, true); }
void BM_Leitura10kPeloCliente(benchmark::State& st) { Ler(st, false); }
BENCHMARK(BM_Leitura10kPeloServidorWeb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Leitura10kPeloCliente)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quodrel
