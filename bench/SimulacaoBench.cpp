// Trying a rulebook on a quarter of 500 branches: the simulation (every row
// scored under the set tried by the grid's own calculation, both sides
// ranked, the comparison with its changes of band and totals) against
// scoring the same 500 rows once as the grid does, in the same run; the same
// with the scores in force still to be taken (the first simulation after an
// opening); and the parameters dialog's foot line recomputed as the focus
// leaves a field, against one 16 ms frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <algorithm>
#include <chrono>
#include <functional>

#include "report/ComparacaoSimulacao.h"
#include "report/TabelaSimulacao.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/SessaoTeste.h"
#include "ui/TEditCurrencyXP.h"
#include "ui/parameters/TFormConfig.h"

namespace quodrel {
namespace {

constexpr int kFiliais = 500;

// The benchmarks' quarter, the concept's blue at 60.
const std::string& Banco() {
    static const std::string banco = [] {
        const auto b = teste::NovoBancoCentral();
        teste::InserirTrimestreCompleto(b, 1, 2024, kFiliais);
        teste::InserirLimites(b, 1, 2024, "CONCEITO", 60, 50, 60, 40, 50, 40);
        return b;
    }();
    return banco;
}

// The set tried: Vendas Bike's blue raised, one weight dropped, the concept's blue lowered.
TParametrosTrimestre Tentados(const TParametrosTrimestre& emVigor) {
    TParametrosTrimestre p = emVigor;
    auto& bike = p.limites[static_cast<size_t>(IndiceChave("VENDAS_BIKE"))];
    bike.AZUL = bike.VERDE2 = 115;
    p.peso[4] = 0;
    p.limites[static_cast<size_t>(kChaveConceito)].AZUL = 55;
    return p;
}

double Segundos(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void MinEMediana(benchmark::internal::Benchmark* b) {
    b->Iterations(20)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMicrosecond)->ReportAggregatesOnly(true);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

double Simular(SessaoTrimestre& s, const TParametrosTrimestre& p) {
    const ComparacaoSimulacao c = CompararSimulacao(s.Simular(p));
    benchmark::DoNotOptimize(c.totalSimulado);
    return c.totalSimulado;
}

// A simulation against scoring the same rows once. Again and again, as the
// dialog and the window run it (the scores in force known since the first),
// or as the first after an opening, which takes the scores in force as well.
void BM_SimulacaoContraCalculo(benchmark::State& st, bool primeira) {
    SessaoTrimestre s;
    teste::Configurar(s, Banco());
    s.AbrirTrimestre(1, 2024);
    if (s.Resultados().RecordCount() != kFiliais) st.SkipWithError("the quarter has not its 500 rows");
    const TParametrosTrimestre p = Tentados(s.Parametros());
    if (Simular(s, p) == s.Resumo().premiacao) st.SkipWithError("the set tried changes nothing");
    double simular = 0, calcular = 0;
    for (auto _ : st) {
        if (primeira) s.AbrirResultados(1, 2024);
        calcular += Segundos([&] { s.Recalcular(); });
        const double t = Segundos([&] { Simular(s, p); });
        simular += t;
        st.SetIterationTime(t);
    }
    st.counters["calculo_us"] = calcular / static_cast<double>(st.iterations()) * 1e6;
    st.counters["razao"] = simular / calcular;
}
BENCHMARK_CAPTURE(BM_SimulacaoContraCalculo, DeNovo, false)->Apply(MinEMediana);
BENCHMARK_CAPTURE(BM_SimulacaoContraCalculo, PrimeiraDepoisDaAbertura, true)->Apply(MinEMediana);

// The foot line of the parameters dialog, from a weight's edit losing the
// focus to the line's new text, against a 16 ms frame.
void BM_RodapeDoDialogo(benchmark::State& st) {
    SessaoTrimestre s;
    teste::Configurar(s, Banco());
    s.AbrirTrimestre(1, 2024);
    TFormConfig d;
    d.Preencher(s.Parametros());
    d.PermitirSimulacao(s);
    auto* peso = d.findChild<TEditCurrencyXP*>(QStringLiteral("EP1"));
    auto* rodape = d.findChild<QLabel*>(QStringLiteral("LSimulacao"));
    int n = 0;
    double maior = 0;
    for (auto _ : st) {
        const double t = Segundos([&] {
            peso->SetValorReal(++n % 2 ? 0 : 5);
            QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(peso, &entra);
            QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(peso, &sai);
        });
        maior = std::max(maior, t);
        st.SetIterationTime(t);
        benchmark::DoNotOptimize(rodape->text());
    }
    if (rodape->text().indexOf(QStringLiteral("Premiação do trimestre com estes valores")) != 0)
        st.SkipWithError("the foot line was not written");
    st.counters["maior_ms"] = maior * 1000;
    st.counters["fracao_de_16ms"] = maior / 0.016;
}
BENCHMARK(BM_RodapeDoDialogo)->Apply(MinEMediana);


}  // namespace
}  // namespace quodrel
