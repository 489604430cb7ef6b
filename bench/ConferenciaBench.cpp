// The check of a quarter's collected figures for 500 branches × 36 figures ×
// 9 quarters (the quarter and its eight predecessors), through the quarter
// session on an embedded database, against reading those same rows alone:
// the same statement opened through the query component, which is what the
// check cannot do without. The check's goal: at most twice the reading.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"

namespace quodrel {
namespace {

constexpr int kFiliais = 500;

// Nine quarters from 1/2022 to 1/2024 for every branch; each figure moves a
// little from quarter to quarter, and one branch in ten has a quarter out of
// its pattern, so that the flags are few but every median is taken.
const std::string& Banco() {
    static const std::string banco = [] {
        const std::string b = teste::NovoBancoCentral();
        std::string colunas, valores;
        for (size_t i = 0; i < kNumFigurasConferidas; ++i) {
            const RegraFigura& f = kRegrasFiguras[i];
            colunas += ", " + std::string(f.coluna);
            const std::string variacao = "MOD(:F * 7 + :K * 13 + " + std::to_string(i) + ", 97)";
            valores += f.contagem ? ", 300 + " + variacao
                                  : ", (100000 + " + variacao + " * 731.25) * IIF(:K = 8 AND MOD(:F, 10) = 0 AND " +
                                        std::to_string(i) + " = MOD(:F, 36), 5, 1)";
        }
        teste::Executar(b, "EXECUTE BLOCK AS DECLARE F INTEGER = 0; DECLARE K INTEGER; BEGIN "
                           "WHILE (F < " + std::to_string(kFiliais) + ") DO BEGIN K = 0; WHILE (K < 9) DO BEGIN "
                           "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, ATUALIZADO" + colunas + ") VALUES "
                           "('FILIAL ' || :F, MOD(:K, 4) + 1, 2022 + :K / 4, DATEADD(:K * 91 DAY TO DATE '2022-04-02')" +
                           valores + "); K = K + 1; END F = F + 1; END END");
        return b;
    }();
    return banco;
}

void BM_ConferirTrimestre(benchmark::State& st) {
    SessaoTrimestre s;
    teste::Configurar(s, Banco());
    s.Conectar();
    size_t sinalizacoes = 0;
    for (auto _ : st) sinalizacoes = s.Conferir(1, 2024).Sinalizacoes().size();
    st.counters["sinalizacoes"] = static_cast<double>(sinalizacoes);
    if (sinalizacoes == 0) st.SkipWithError("nothing was flagged: the rows are not what the check was meant to find");
}

void BM_LerAsMesmasLinhas(benchmark::State& st) {
    // The check's own statement, as its last run left it.
    SessaoTrimestre s;
    teste::Configurar(s, Banco());
    s.Conferir(1, 2024);
    std::string texto;
    for (const std::string& l : s.ComandoConferencia()) texto += l + "\n";
    s.Desconectar();
    teste::ConexaoTeste cx(Banco());
    cx.c.q.SetSQL(texto);
    const auto trimestres = TrimestresDaConferencia(1, 2024, {});
    for (size_t i = 0; i < trimestres.size(); ++i) {
        cx.c.q.ParamByName("xTRIMESTRE" + std::to_string(i)).AsInteger(trimestres[i].trimestre);
        cx.c.q.ParamByName("xANO" + std::to_string(i)).AsInteger(trimestres[i].ano);
    }
    int linhas = 0;
    for (auto _ : st) {
        cx.c.tr.SetActive(false);
        cx.c.tr.SetActive(true);
        cx.c.q.Close();
        cx.c.q.Open();
        linhas = cx.c.q.RecordCount();
    }
    st.counters["linhas"] = linhas;
    if (linhas != kFiliais * 9) st.SkipWithError("not every row was read");
}

double Minimo(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Interleaved repetitions (min and median reported), so that the ratio
// compares runs made under the same load.
BENCHMARK(BM_ConferirTrimestre)->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.5)->UseRealTime()->ComputeStatistics("min", Minimo);
BENCHMARK(BM_LerAsMesmasLinhas)->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.5)->UseRealTime()->ComputeStatistics("min", Minimo);

}  // namespace
}  // namespace quodrel
