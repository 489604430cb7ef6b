// The collection over the five demo branches at the default size, in one
// measurement per repetition so that every ratio compares runs of the same
// moment:
//   - the run with branches side by side against the slowest branch run
//     alone (goal: at most 1.2);
//   - the run one branch at a time against the same statements executed on
//     one held attachment per branch, the per-order count statements of the
//     returns included (the share of the private connection per statement).
// Run with --benchmark_repetitions is not needed: each benchmark repeats
// itself three times and reports min and median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "collection/ColetarTrimestre.h"
#include "collection/ConsultasFilial.h"
#include "collection/Periodo.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tools/DadosDemo.h"

namespace quodrel {
namespace {

const Data kHoje = DataDe(2026, 11, 20);
constexpr int kTrimestre = 4, kAno = 2026;

const std::string& Central() {
    static const std::string central = [] {
        demo::OpcoesDemo o;
        o.pasta = teste::NovoCaminho("demo");
        o.hoje = kHoje;
        o.trimestresColetados = 0;
        return demo::GerarDadosDemo(o);
    }();
    return central;
}

std::vector<FilialCadastro> Cadastro() {
    TVumoIBDatabase db;
    teste::Configurar(db, Central());
    HistoricoCentral historico(db);
    return ColetaCentral(db, historico).LerCadastroFiliais();
}

double Segundos(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void MinEMediana(benchmark::internal::Benchmark* b) {
    b->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond)->ReportAggregatesOnly(true);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

// The one-value statements of a branch, in the run's order (the balance-sheet
// fallback once each).
std::vector<std::string> Comandos(const ValoresPeriodo& p) {
    using namespace consulta;
    const Data a = DataDe(p.y - 2, p.pm1, DiasNoMes(p.y - 2, p.pm1));
    const Data b = DataDe(p.py, p.pm2, DiasNoMes(p.py, p.pm2));
    return {VendasLinha(p.y, p.q, Linha::Moto), VendasLinha(p.y, p.q, Linha::Bike), VendasBalcao(p.y, p.q),
            VendasLinha(p.py, p.pq, Linha::Moto), VendasLinha(p.py, p.pq, Linha::Bike), VendasBalcao(p.py, p.pq),
            VendasTrimestreAnoAnterior(p.y - 1, p.q), VendasAno(p.y - 1), VendasAnoAtual(p.y), kVendaTotal,
            Rentabilidade("NÃO", p.y, p.q), InadimplenciaTrimestre(p.S, Data{p.E.serial - 2}),
            InadimplenciaD2AU(a, b), InadimplenciaDPPR(a, b), kEstoque, kReceber, kPedidosAbertos, kCaixaCreditos,
            kCaixaDebitos, kAntecipados, kPagar, Balancete("SALDO", p.y - 1, p.q), Despesas(p.q, p.y),
            Variedade(p.q, p.y), Variedade(p.pq, p.py), Linhas(p.q, p.y), Linhas(p.pq, p.py), Devolucoes(p.q, p.y),
            kPerdidos, Balancete("TOTAL_PERDIDOS", p.y - 1, p.q), VendasLinha(p.y - 1, p.q, Linha::Bike),
            VendasLinha(p.y - 1, p.q, Linha::Moto), VendasBalcao(p.y - 1, p.q), VendasLinha(p.ty, p.tq, Linha::Moto),
            VendasLinha(p.ty, p.tq, Linha::Bike), VendasBalcao(p.ty, p.tq), kEndividamento, kEndividamentoVencido};
}

// Every statement of the run for one branch on one attachment that stays
// open, each in a fresh transaction, the per-order counts included; returns
// the number of statements run.
int ComandosNaConexaoMantida(const std::string& banco, const std::vector<std::string>& comandos,
                             const ValoresPeriodo& p) {
    teste::ConexaoTeste filial(banco);
    auto& tr = filial.c.tr;
    auto& q = filial.c.q;
    int n = 0;
    auto abrir = [&](TVumoIBQuery& consulta, const std::string& sql) {
        tr.SetActive(false);
        tr.SetActive(true);
        consulta.SetSQL(sql);
        consulta.Open();
        benchmark::DoNotOptimize(consulta.RecordCount());
        ++n;
    };
    for (const auto& c : comandos) abrir(q, c);
    TVumoIBQuery contagem;
    contagem.SetDatabase(&filial.db);
    contagem.SetTransaction(&tr);
    abrir(q, consulta::DevolucoesPorPedido(p.q, p.y));
    for (q.First(); !q.Eof(); q.Next()) abrir(contagem, consulta::QuantidadePedido(q.FieldByName("PEDIDO").Value()));
    return n;
}

void BM_LadoALadoContraAMaisLentaSozinha(benchmark::State& st) {
    const auto cadastro = Cadastro();
    TVumoIBDatabase central;
    teste::Configurar(central, Central());
    SessaoTrimestre sessao([] { return kHoje; });
    teste::Configurar(sessao, Central());
    for (auto _ : st) {
        double maisLenta = 0;
        for (const auto& f : cadastro) {
            TColeta coleta;
            OpcoesColeta o;
            o.hoje = [] { return kHoje; };
            maisLenta = std::max(maisLenta, Segundos([&] { coleta.LerFiliais(central, {f}, kTrimestre, kAno, o); }));
        }
        const double run = Segundos([&] { sessao.Coletar(kTrimestre, kAno, {}); });
        st.SetIterationTime(run);
        st.counters["mais_lenta_sozinha_s"] = maisLenta;
        st.counters["razao"] = run / maisLenta;
    }
    st.counters["filiais"] = static_cast<double>(cadastro.size());
    st.counters["leitores"] = FiliaisAoMesmoTempo(0, static_cast<int>(cadastro.size()));
}
BENCHMARK(BM_LadoALadoContraAMaisLentaSozinha)->Apply(MinEMediana);

void BM_UmaPorVezContraConexaoMantida(benchmark::State& st) {
    const auto cadastro = Cadastro();
    const ValoresPeriodo p = CalcularPeriodo(kTrimestre, kAno);
    const auto comandos = Comandos(p);
    SessaoTrimestre sessao([] { return kHoje; });
    teste::Configurar(sessao, Central());
    for (auto _ : st) {
        int n = 0;
        const double base = Segundos([&] {
            for (const auto& f : cadastro) n += ComandosNaConexaoMantida(f.db, comandos, p);
        });
        OpcoesColeta o;
        o.paralelo = 1;
        const double run = Segundos([&] { sessao.Coletar(kTrimestre, kAno, o); });
        st.SetIterationTime(run);
        st.counters["conexao_mantida_s"] = base;
        st.counters["comandos"] = n;
        st.counters["razao"] = run / base;
    }
}
BENCHMARK(BM_UmaPorVezContraConexaoMantida)->Apply(MinEMediana);

}  // namespace
}  // namespace quodrel
