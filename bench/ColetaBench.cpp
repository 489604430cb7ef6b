// A collection run over the five demo branches at the default size, against
// the same statements executed on one held attachment per branch: the share
// of the private connection per statement.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "collection/ColetarTrimestre.h"
#include "session/SessaoTrimestre.h"
#include "collection/ConsultasFilial.h"
#include "collection/Periodo.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "tests/support/BancoTeste.h"
#include "tools/DadosDemo.h"

namespace quodrel {
namespace {

const Data kHoje = DataDe(2026, 11, 20);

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

void BM_ColetaCincoFiliais(benchmark::State& st) {
    SessaoTrimestre sessao([] { return kHoje; });
    teste::Configurar(sessao.AIBKIV, Central());
    for (auto _ : st) sessao.Coletar(4, 2026, {});
    st.counters["s_por_filial"] = benchmark::Counter(5, benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_ColetaCincoFiliais)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// The one-value statements of a run, in its order (the balance-sheet fallback
// and the per-order counts included once each).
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
            DevolucoesPorPedido(p.q, p.y), kPerdidos, Balancete("TOTAL_PERDIDOS", p.y - 1, p.q),
            VendasLinha(p.y - 1, p.q, Linha::Bike), VendasLinha(p.y - 1, p.q, Linha::Moto), VendasBalcao(p.y - 1, p.q),
            VendasLinha(p.ty, p.tq, Linha::Moto), VendasLinha(p.ty, p.tq, Linha::Bike), VendasBalcao(p.ty, p.tq),
            kEndividamento, kEndividamentoVencido};
}

void BM_ComandosNaConexaoMantida(benchmark::State& st) {
    const auto comandos = Comandos(CalcularPeriodo(4, 2026));
    std::vector<std::string> bancos;
    {
        teste::ConexaoTeste central(Central());
        auto& q = central.c.q;
        q.SetSQL("SELECT DB FROM FILIAIS_PF");
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) bancos.push_back(q.Fields(0).AsString());
    }
    for (auto _ : st) {
        for (const auto& banco : bancos) {
            teste::ConexaoTeste filial(banco);
            auto& tr = filial.c.tr;
            auto& q = filial.c.q;
            for (const auto& c : comandos) {
                tr.SetActive(false);
                tr.SetActive(true);
                q.SetSQL(c);
                q.Open();
                benchmark::DoNotOptimize(q.RecordCount());
            }
        }
    }
    st.counters["s_por_filial"] =
        benchmark::Counter(static_cast<double>(bancos.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComandosNaConexaoMantida)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

}  // namespace
}  // namespace quodrel
