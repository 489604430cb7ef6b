// What the web-server mode's writes cost, through the quarter session on the
// loopback web server, straight and over a link that holds every byte back
// 5 ms each way (a 10 ms round trip, as a far branch's): a save and a copy of
// a quarter's parameters, a branch's goals, the expectations of twenty
// branches, and a collection of twenty empty branches (reading them is a
// request each; the rest is the writing). Five repetitions, min and median;
// the requests each write sends are counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "ProxyAtraso.h"
#include "data/Utilitarios.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ParametrosTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

constexpr int kFiliais = 20;


// A central database with twenty empty branches, a collected quarter (4/2026)
// and parameters in 1/2026, made once.
const std::string& Banco() {
    static const std::string banco = [] {
        const std::string b = teste::NovoBancoCentral();
        std::vector<std::string> sql;
        for (int i = 0; i < kFiliais; ++i)
            sql.push_back("INSERT INTO FILIAIS_PF (NOME, DB, RENT_CUSTO) VALUES ('F" + std::to_string(i) + "', '" +
                          teste::NovoBancoFilial() + "', 'SIM')");
        teste::ExecutarTodos(b, sql);
        SessaoTrimestre s([] { return DataDe(2026, 11, 20); });
        teste::Configurar(s, b);
        s.GravarParametros(1, 2026, teste::ParametrosDeExemplo(0));
        s.Coletar(4, 2026, {});
        return b;
    }();
    return banco;
}

// The session on the web server, straight or through the delaying relay.
struct Ambiente {
    explicit Ambiente(bool longe) : servidor(ServidorWebKiv::Opcoes{}), sessao([] { return DataDe(2026, 11, 20); }) {
        std::string url = servidor.Url();
        if (longe) {
            proxy = std::make_unique<TProxyAtraso>("127.0.0.1", servidor.Porta(), std::chrono::milliseconds(5));
            url = "http://127.0.0.1:" + std::to_string(proxy->Porta());
        }
        teste::Configurar(sessao, Banco());
        sessao.DefinirIni(teste::IniServidorWeb(url));
        sessao.DefinirUsuario("BANCADA");
    }
    size_t Requisicoes() const { return servidor.Requisicoes().size(); }

    ServidorWebKiv servidor;
    std::unique_ptr<TProxyAtraso> proxy;
    SessaoTrimestre sessao;
};

// Each iteration changes what it writes, so that every save has work to do.
template <typename F>
void Medir(benchmark::State& st, F escrever) {
    Ambiente a(st.range(0) != 0);
    escrever(a.sessao, -1);  // connects, learns the database
    size_t requisicoes = 0;
    int vez = 0;
    for (auto _ : st) {
        const size_t antes = a.Requisicoes();
        escrever(a.sessao, vez++);
        requisicoes = a.Requisicoes() - antes;
    }
    st.counters["requisicoes"] = static_cast<double>(requisicoes);
}

void BM_GravarParametros(benchmark::State& st) {
    Medir(st, [](SessaoTrimestre& s, int vez) { s.GravarParametros(2, 2026, teste::ParametrosDeExemplo(vez)); });
}

void BM_CopiarIndices(benchmark::State& st) {
    Medir(st, [](SessaoTrimestre& s, int) { s.CopiarIndices(1, 2026, Sentido::Posterior); });
}

void BM_GravarMetas(benchmark::State& st) {
    Medir(st, [](SessaoTrimestre& s, int vez) {
        if (vez < 0) s.AbrirResultados(4, 2026);
        const double m = 1000 + vez;
        s.GravarMetas("F3", {m, m + 1, m + 2, m + 3});
    });
}

void BM_GravarExpectativas(benchmark::State& st) {
    Medir(st, [](SessaoTrimestre& s, int vez) {
        if (vez < 0) s.AbrirResultados(4, 2026);
        const double e = 1 + vez % 50;
        s.GravarExpectativas({e, e + 1, e + 2, e + 3});
    });
}

void BM_Coletar(benchmark::State& st) {
    Medir(st, [](SessaoTrimestre& s, int) { s.Coletar(4, 2026, {}); });
}

double Minimo(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void Configurar(benchmark::internal::Benchmark* b) {
    b->ArgName("longe")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.3)->UseRealTime()
        ->ComputeStatistics("min", Minimo)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_GravarParametros)->Apply(Configurar);
BENCHMARK(BM_CopiarIndices)->Apply(Configurar);
BENCHMARK(BM_GravarMetas)->Apply(Configurar);
BENCHMARK(BM_GravarExpectativas)->Apply(Configurar);
BENCHMARK(BM_Coletar)->Apply(Configurar);

}  // namespace
}  // namespace quodrel
