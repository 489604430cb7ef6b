// Opening and ranking a quarter of 200 branches end to end, the ranking
// against its own floor, and the calculation handler alone per row (with its
// allocations counted): with no steps kept, against the same pass over the
// rows that only reads their figures and writes back what the calculation
// found (its floor), and keeping every step of each row for its explanation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "data/TDataSetMemoria.h"
#include "data/TVumoIBDatabase.h"
#include "scoring/Catalogo.h"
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
        teste::InserirTrimestreCompleto(b, 1, 2024, 200);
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

// The 200 branches in the "Índices" view, where the calculation fills the most fields.
void AbrirEmIndices(SessaoTrimestre& pr) {
    teste::Configurar(pr, Banco200());
    pr.DefinirModo(ModoVisualizacao::Indices);
    pr.AbrirResultados(1, 2024);
}

void BM_CalculoPorLinha(benchmark::State& st) {
    SessaoTrimestre pr;
    AbrirEmIndices(pr);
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
    AbrirEmIndices(pr);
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

// The calculation's pass over the rows without the calculation: every figure
// it reads is read, Posicao is set, every other field it wrote is written
// again with the value it found (recorded once from the calculation itself),
// and each row's colours are kept as it keeps them.
class PisoDoCalculo {
public:
    PisoDoCalculo(TDataSetMemoria& ds, const SessaoTrimestre& pr) {
        for (size_t i = 0; i < kNumIndicadores; ++i) {
            const Indicador& ind = kIndicadores[i];
            lidos_.push_back(&ds.FieldByName(ind.colunaA));
            if (!ind.colunaB.empty()) lidos_.push_back(&ds.FieldByName(ind.colunaB));
        }
        for (const LinhaProduto& l : kLinhasProduto)
            for (std::string_view c : {l.anterior, l.anoAnterior, l.doisAnosAntes}) lidos_.push_back(&ds.FieldByName(c));
        posicao_ = &ds.FieldByName("Posicao");
        escritas_.resize(static_cast<size_t>(ds.RecordCount()));
        cores_.resize(escritas_.size());
        guardadas_.resize(escritas_.size());
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const auto fisica = static_cast<size_t>(ds.LinhaAtual());
            cores_[fisica] = *pr.Resultado(ds.LinhaAtual());
            for (size_t c = 0; c < ds.FieldCount(); ++c) {
                TCampo& f = ds.Fields(c);
                if (f.Calculated() && &f != posicao_ && !f.IsNull()) escritas_[fisica].push_back({&f, f.AsFloat()});
            }
        }
        esperado_ = Calculados(ds);
    }

    void Qry_PremiacaoCalcFields(TDataSetMemoria& ds) {
        posicao_->SetAsInteger(ds.RecNo());
        double soma = 0;
        for (const TCampo* c : lidos_) soma += c->AsFloat();
        benchmark::DoNotOptimize(soma);
        const auto fisica = static_cast<size_t>(ds.LinhaAtual());
        for (const Escrita& e : escritas_[fisica]) e.campo->SetAsFloat(e.valor);
        guardadas_[fisica] = cores_[fisica];
    }

    // Whether the dataset's calculated fields hold what the calculation left.
    bool ComoOCalculo(TDataSetMemoria& ds) const { return Calculados(ds) == esperado_; }

private:
    static std::vector<Valor> Calculados(TDataSetMemoria& ds) {
        std::vector<Valor> r;
        for (ds.First(); !ds.Eof(); ds.Next())
            for (size_t c = 0; c < ds.FieldCount(); ++c)
                if (ds.Fields(c).Calculated()) r.push_back(ds.Fields(c).Value());
        return r;
    }

    struct Escrita {
        TCampo* campo;
        double valor;
    };
    std::vector<const TCampo*> lidos_;
    TCampo* posicao_ = nullptr;
    std::vector<std::vector<Escrita>> escritas_;  // by row in load order
    std::vector<ResultadoLinha> cores_, guardadas_;
    std::vector<Valor> esperado_;
};

// The 200 rows calculated again in the "Índices" view against the floor of
// that pass, one after the other in every iteration.
void BM_Calculo200ContraPiso(benchmark::State& st) {
    SessaoTrimestre pr;
    AbrirEmIndices(pr);
    auto& ds = pr.Resultados();
    const auto calculo = ds.OnCalcFields;
    PisoDoCalculo piso(ds, pr);
    const auto pisoNoDataSet = [&piso](TDataSetMemoria& d) { piso.Qry_PremiacaoCalcFields(d); };
    // The floor must leave the same figures as the calculation.
    ds.OnCalcFields = pisoNoDataSet;
    ds.Recalcular();
    if (!piso.ComoOCalculo(ds)) st.SkipWithError("the floor writes other figures than the calculation");
    double calcular = 0, semCalcular = 0;
    for (auto _ : st) {
        ds.OnCalcFields = pisoNoDataSet;
        semCalcular += Segundos([&] { ds.Recalcular(); });
        ds.OnCalcFields = calculo;
        const double t = Segundos([&] { ds.Recalcular(); });
        calcular += t;
        st.SetIterationTime(t);
    }
    st.SetItemsProcessed(st.iterations() * ds.RecordCount());
    st.counters["piso_us"] = semCalcular / static_cast<double>(st.iterations()) * 1e6;
    st.counters["razao"] = calcular / semCalcular;
}
BENCHMARK(BM_Calculo200ContraPiso)
    ->UseManualTime()
    ->Repetitions(7)
    ->ComputeStatistics("min", Minimo)
    ->Unit(benchmark::kMicrosecond);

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
