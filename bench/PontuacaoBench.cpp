// Opening and ranking a quarter of 200 branches end to end, the ranking
// against its own floor, and the calculation handler alone per row (with its
// allocations counted): as it is now with no steps kept, as it was before it
// could keep them (the baseline), and keeping every step of each row for its
// explanation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "CalculoAnterior.h"
#include "data/TVumoIBDatabase.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/LinhasTeste.h"

namespace {
std::atomic<long> gAlocacoes{0};
}

void* operator new(std::size_t n) {
    gAlocacoes.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace quodrel {
namespace {

const std::string& Banco200() {
    static const std::string banco = [] {
        const auto b = teste::NovoBancoCentral();
        for (const char* k : {"VENDAS_BIKE", "VENDAS_MOTO", "VENDAS_GERAL", "RENTABILIDADE", "CAPITAL_GIRO"})
            teste::InserirLimites(b, 1, 2024, k, 100, 90, 100, 80, 90, 80);
        for (const char* k : {"INADIMPLENCIA", "DESPESAS", "DEV_ITENS"}) teste::InserirLimites(b, 1, 2024, k, 2, 2, 5, 5, 10, 10);
        teste::Colunas pesos = {{"VARIACAO1", 25}, {"VARIACAO2", 50}, {"VARIACAO3", 75}, {"VARIACAO4", 100}};
        for (int i = 1; i <= 17; ++i) {
            pesos["PESO" + std::to_string(i)] = 5;
            pesos["SALARIO" + std::to_string(i)] = 100;
        }
        teste::InserirPesos(b, 1, 2024, pesos);
        for (int i = 0; i < 200; ++i) {
            const double f = 1 + (i % 37) / 40.0;
            teste::InserirResultado(
                b, "FILIAL " + std::to_string(1000 + i), 1, 2024,
                {{"TRIMESTRE_ATUAL_BIKE", 90000 * f}, {"META_VENDA_BIKE", 100000}, {"TRIMESTRE_ATUAL_MOTO", 50000 * f},
                 {"META_VENDA_MOTO", 60000}, {"TRIMESTRE_ATUAL_GERAL", 140000 * f}, {"META_VENDA", 160000},
                 {"TRIMESTRE_ATUAL_BALCAO", 9000}, {"META_VENDA_BALCAO", 10000}, {"RENTABILIDADE", 30000},
                 {"INADIMPLENCIA_TRIMESTRE", 2000 * f}, {"INADIMPLENCIA_ACUMULADA", 9000}, {"VENDA_TOTAL", 900000},
                 {"PERDIDOS", 300}, {"PERDIDOS_ANTERIOR", 280}, {"CAPITAL_GIRO", 70000}, {"CAPITAL_GIRO_ANTERIOR", 65000},
                 {"DESPESAS", 5000}, {"VARIEDADE", 300}, {"VARIEDADE_ANTERIOR", 290}, {"LINHAS", 900},
                 {"LINHAS_ANTERIOR", 850}, {"DEV_ITENS", 10}, {"DEV_PEDIDOS", 3}, {"DEV_TOTAL", 1200},
                 {"ENDIV_QUELVA", 140000 + i * 100}, {"TRIMESTRE_ANTERIOR_BIKE", 85000}, {"TRIMESTRE_ANO_ANTERIOR_BIKE", 80000},
                 {"TAAA_BIKE", 75000}, {"TRIMESTRE_ANTERIOR", 130000}, {"TRIMESTRE_ANO_ANTERIOR", 120000},
                 {"TAAA_GERAL", 110000}, {"EXPECTATIVA_BIKE", 10}, {"EXPECTATIVA_GERAL", 8}});
        }
        return b;
    }();
    return banco;
}

void BM_AbrirEClassificar200Filiais(benchmark::State& st) {
    SessaoTrimestre pr;
    teste::Configurar(pr, Banco200());
    for (auto _ : st) {
        pr.AbrirResultados(1, 2024);
        pr.Classificar("CONCEITO");
        benchmark::DoNotOptimize(pr.Resultados().RecordCount());
    }
}
BENCHMARK(BM_AbrirEClassificar200Filiais)->Unit(benchmark::kMillisecond);

double Segundos(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void MinEMediana(benchmark::internal::Benchmark* b) {
    b->Iterations(5)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

// The floor of a ranking that writes every row: the bare SELECT of the rows
// and one short transaction per row with its one-row UPDATE, nothing scored.
double SelectECommits(TVumoIBDatabase& db, double deslocamento) {
    return Segundos([&] {
        teste::ConsultaTeste c(db);
        c.q.SetSQL("SELECT FILIAL, IDX_GERAL FROM QUODREL WHERE (TRIMESTRE = 1) AND (ANO = 2024)");
        c.q.Open();
        std::vector<std::string> filiais;
        for (c.q.First(); !c.q.Eof(); c.q.Next()) filiais.push_back(c.q.Fields(0).AsString());
        teste::ConsultaTeste u(db);
        u.q.SetSQL("UPDATE QUODREL SET IDX_GERAL = :xGERAL WHERE (TRIMESTRE = 1) AND (ANO = 2024) AND (FILIAL = :xFILIAL)");
        for (size_t i = 0; i < filiais.size(); ++i) {
            u.tr.SetActive(false);
            u.tr.StartTransaction();
            u.q.ParamByName("xGERAL").AsFloat(deslocamento + static_cast<double>(i));
            u.q.ParamByName("xFILIAL").AsString(filiais[i]);
            u.q.ExecSQL();
            u.tr.Commit();
        }
    });
}

// A ranking that has every row to write (the stored values were changed)
// against the bare SELECT plus the same commits.
void BM_ClassificacaoQueGravaTudo(benchmark::State& st) {
    SessaoTrimestre pr;
    teste::Configurar(pr, Banco200());
    TVumoIBDatabase db;
    teste::Configurar(db, Banco200());
    double deslocamento = 1e6;
    for (auto _ : st) {
        const double piso = SelectECommits(db, deslocamento += 1000);
        pr.AbrirResultados(1, 2024);
        const double classificar = Segundos([&] { pr.Classificar("CONCEITO"); });
        st.SetIterationTime(classificar);
        st.counters["select_e_commits_ms"] = piso * 1000;
        st.counters["razao"] = classificar / piso;
    }
}
BENCHMARK(BM_ClassificacaoQueGravaTudo)->Apply(MinEMediana);

// Opening a quarter already ranked (the window's AbrirTrimestre: the open,
// the summary, the ranking that finds every value stored) against the open
// of its rows alone.
void BM_AberturaJaClassificadaContraAbertura(benchmark::State& st) {
    SessaoTrimestre pr;
    teste::Configurar(pr, Banco200());
    pr.AbrirTrimestre(1, 2024);
    for (auto _ : st) {
        const double abrir = Segundos([&] { pr.AbrirResultados(1, 2024); });
        const double abrirEClassificar = Segundos([&] { pr.AbrirTrimestre(1, 2024); });
        st.SetIterationTime(abrirEClassificar);
        st.counters["abertura_ms"] = abrir * 1000;
        st.counters["razao"] = abrirEClassificar / abrir;
    }
}
BENCHMARK(BM_AberturaJaClassificadaContraAbertura)->Apply(MinEMediana);

void BM_CalculoPorLinha(benchmark::State& st) {
    SessaoTrimestre pr;
    teste::Configurar(pr, Banco200());
    pr.DefinirModo(ModoVisualizacao::Indices);
    pr.AbrirResultados(1, 2024);
    auto& ds = pr.Resultados();
    long alocacoes = 0, linhas = 0;
    for (auto _ : st) {
        const long antes = gAlocacoes.load();
        ds.Recalcular();
        alocacoes += gAlocacoes.load() - antes;
        linhas += ds.RecordCount();
    }
    st.SetItemsProcessed(linhas);
    st.counters["alocacoes_por_linha"] = static_cast<double>(alocacoes) / static_cast<double>(linhas);
}
BENCHMARK(BM_CalculoPorLinha);

double Minimo(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The 200 rows calculated again in the "Índices" view, by the handler given.
template <class Calcular>
void Recalcular200(benchmark::State& st, Calcular calcular) {
    SessaoTrimestre pr;
    teste::Configurar(pr, Banco200());
    pr.DefinirModo(ModoVisualizacao::Indices);
    pr.AbrirResultados(1, 2024);
    auto& ds = pr.Resultados();
    calcular(pr, ds);
    long alocacoes = 0;
    for (auto _ : st) {
        const long antes = gAlocacoes.load();
        ds.Recalcular();
        alocacoes += gAlocacoes.load() - antes;
    }
    st.SetItemsProcessed(st.iterations() * ds.RecordCount());
    st.counters["alocacoes_por_linha"] =
        static_cast<double>(alocacoes) / static_cast<double>(st.iterations() * ds.RecordCount());
}

void BM_Calculo200SemRastro(benchmark::State& st) {
    Recalcular200(st, [](SessaoTrimestre&, TDataSetMemoria&) {});
}
BENCHMARK(BM_Calculo200SemRastro)->Repetitions(7)->ComputeStatistics("min", Minimo)->Unit(benchmark::kMicrosecond);

void BM_Calculo200Anterior(benchmark::State& st) {
    baseline::CalculadoraAnterior anterior;  // outlives the session whose rows it calculates
    Recalcular200(st, [&st, &anterior](SessaoTrimestre& pr, TDataSetMemoria& ds) {
        // The baseline must do the same work: every row's concept and award as now.
        std::vector<std::pair<Valor, Valor>> agora;
        for (ds.First(); !ds.Eof(); ds.Next())
            agora.emplace_back(ds.FieldByName("CONCEITO").Value(), ds.FieldByName("PREMIACAO_TOTAL").Value());
        ds.OnCalcFields = [&pr, &anterior](TDataSetMemoria& d) {
            anterior.Qry_PremiacaoCalcFields(d, EntradasCalculo{&pr.Parametros(), pr.Modo(), pr.ExpectativasAtuais()});
        };
        ds.Recalcular();
        size_t i = 0;
        for (ds.First(); !ds.Eof(); ds.Next(), ++i)
            if (agora[i] != std::make_pair(ds.FieldByName("CONCEITO").Value(), ds.FieldByName("PREMIACAO_TOTAL").Value()))
                st.SkipWithError("the baseline calculates other figures");
    });
}
BENCHMARK(BM_Calculo200Anterior)->Repetitions(7)->ComputeStatistics("min", Minimo)->Unit(benchmark::kMicrosecond);

// Every step of every row kept, one row at a time, as the explanation asks for them.
void BM_Explicar200(benchmark::State& st) {
    SessaoTrimestre pr;
    teste::Configurar(pr, Banco200());
    pr.AbrirResultados(1, 2024);
    const int n = pr.Resultados().RecordCount();
    for (auto _ : st)
        for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(pr.Explicar(i).conceito);
    st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_Explicar200)->Repetitions(3)->ComputeStatistics("min", Minimo)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quodrel
