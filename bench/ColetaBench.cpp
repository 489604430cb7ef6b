// The collection on the embedded engine, each figure a ratio between runs of
// the same moment (three repetitions, min and median):
//   - the run with branches side by side against the slowest branch run
//     alone (goal: at most 1.2);
//   - the slowest branch against its floor: one attachment and the branch's
//     one statement, nothing else (goal: at most 1.3);
//   - with the indexes of quodrel-cli filiais indices applied, the same
//     quarter's volume under 3, 6 and 12 years of history (goal: within 1.3
//     of each other), and without them for comparison;
//   - how long quodrel-cli collect takes to exit once it has said it is done.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "FilialBench.h"
#include "collection/IndicesFiliais.h"
#include "data/TVumoIBDatabase.h"
#include "session/SessaoTrimestre.h"
#include "tests/collection/DemoPequena.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"

namespace quodrel {
namespace {

using namespace bancada;

void BM_LadoALadoContraAMaisLentaSozinha(benchmark::State& st) {
    const std::string& central = Demo({});
    const auto cadastro = teste::FiliaisDe(central);
    TVumoIBDatabase banco;
    teste::Configurar(banco, central);
    SessaoTrimestre sessao([] { return kHoje; });
    teste::Configurar(sessao, central);
    for (auto _ : st) {
        double maisLenta = 0;
        for (const auto& f : cadastro) {
            TColeta coleta;
            maisLenta = std::max(maisLenta, Segundos([&] {
                                     coleta.LerFiliais(banco, {f}, kTrimestre, kAno, OpcoesDaBancada());
                                 }));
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

void BM_MaisLentaContraUmComando(benchmark::State& st) {
    const std::string& central = Demo({});
    const auto cadastro = teste::FiliaisDe(central);
    TVumoIBDatabase banco;
    teste::Configurar(banco, central);
    for (auto _ : st) {
        double maisLenta = 0, piso = 0;
        for (const auto& f : cadastro) {
            const std::string sql = ComandoDaFilial(f);
            // Each twice, taking turns, the faster of each: neither gains by
            // finding the pages the other read.
            double p = 1e30, c = 1e30;
            for (int vez = 0; vez < 2; ++vez) {
                p = std::min(p, Segundos([&] { EmParalelo(1, 1, [&](size_t) { LerComUmComando(f.db, teste::CredenciaisEmbarcado(), sql); }); }));
                TColeta coleta;
                c = std::min(c, Segundos([&] { coleta.LerFiliais(banco, {f}, kTrimestre, kAno, OpcoesDaBancada()); }));
            }
            if (c > maisLenta) {
                maisLenta = c;
                piso = p;
            }
        }
        st.SetIterationTime(maisLenta);
        st.counters["piso_s"] = piso;
        st.counters["razao"] = maisLenta / piso;
    }
}
BENCHMARK(BM_MaisLentaContraUmComando)->Apply(MinEMediana);

// The same quarters' volume under histories of different lengths: with the
// indexes the reading follows the quarter, without them the history.
void BM_HistoricoComIndices(benchmark::State& st) {
    const std::vector<int> anos = {3, 6, 12};
    struct Conjuntos {
        std::map<int, std::vector<FilialCadastro>> com, sem;
    };
    static const Conjuntos c = [&anos] {
        Conjuntos r;
        for (const int a : anos) {
            const auto cadastro = teste::FiliaisDe(Demo({a, 3000, true}));
            r.sem[a] = Copias(cadastro, teste::NovoCaminho("sem-indices"), 1);
            r.com[a] = Copias(cadastro, teste::NovoCaminho("com-indices"), 1);
            for (const auto& f : r.com[a]) {
                TVumoIBDatabase db;
                teste::Configurar(db, f.db);
                db.SetConnected(true);
                AplicarIndices(db, VerificarIndices(db));
                RecalcularEstatisticas(db);
            }
        }
        return r;
    }();
    const auto& com = c.com;
    const auto& sem = c.sem;
    TVumoIBDatabase banco;
    teste::Configurar(banco, Demo({3, 3000, true}));
    auto ler = [&](const std::vector<FilialCadastro>& filiais) {
        TColeta coleta;
        return Segundos([&] { coleta.LerFiliais(banco, filiais, kTrimestre, kAno, OpcoesDaBancada()); });
    };
    for (auto _ : st) {
        std::map<int, double> tCom, tSem;
        for (const int a : anos) {
            tCom[a] = ler(com.at(a));
            tSem[a] = ler(sem.at(a));
        }
        double maior = 0, menor = 1e30;
        for (const int a : anos) {
            maior = std::max(maior, tCom[a]);
            menor = std::min(menor, tCom[a]);
            st.counters["com_" + std::to_string(a) + "_anos_s"] = tCom[a];
            st.counters["sem_" + std::to_string(a) + "_anos_s"] = tSem[a];
        }
        st.SetIterationTime(tCom[12]);
        st.counters["razao_maior_menor_com"] = maior / menor;
        st.counters["razao_12_3_sem"] = tSem[12] / tSem[3];
        st.counters["razao_sem_com_12"] = tSem[12] / tCom[12];
    }
}
BENCHMARK(BM_HistoricoComIndices)->Apply(MinEMediana);

// From the line a quodrel-cli command says last to the process's end, in
// seconds; negative when it did not end well.
double EsperaAteSair(const std::vector<std::string>& argumentos, const std::string& ultimaLinha, std::string& saida) {
    int tubo[2];
    if (pipe(tubo) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(tubo[1], 2);
        close(tubo[0]);
        close(tubo[1]);
        std::vector<char*> argv{const_cast<char*>(QUODREL_CLI)};
        for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(QUODREL_CLI, argv.data());
        _exit(127);
    }
    close(tubo[1]);
    char buf[4096];
    ssize_t n;
    std::chrono::steady_clock::time_point fim{};
    while ((n = read(tubo[0], buf, sizeof buf)) > 0) {
        saida.append(buf, static_cast<size_t>(n));
        if (fim == std::chrono::steady_clock::time_point{} && saida.find(ultimaLinha) != std::string::npos)
            fim = std::chrono::steady_clock::now();
    }
    close(tubo[0]);
    int estado = 0;
    waitpid(pid, &estado, 0);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0 || fim == std::chrono::steady_clock::time_point{}) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - fim).count();
}

// How long collect takes to exit once it said the quarter is updated,
// against a command without the signal thread (esquema atualizar, on the
// same database): what is left is the process's own end.
void BM_CollectTerminaAoConcluir(benchmark::State& st) {
    const std::string central = [] {
        const auto cadastro = teste::FiliaisDe(Demo({2, 200, false}));
        const std::string c = teste::NovoBancoCentral();
        for (const auto& f : Copias(cadastro, teste::NovoCaminho("collect"), 1))
            teste::Executar(c, "INSERT INTO FILIAIS_PF (NOME, DB, RENT_CUSTO) VALUES ('" + f.nome + "', '" + f.db +
                                   "', '" + f.rentCusto + "')");
        return c;
    }();
    for (auto _ : st) {
        std::string saida;
        const double collect = EsperaAteSair(
            {"collect", "--database", central, "--quarter", "4", "--year", "2026", "--password", "x"}, " atualizado.\n",
            saida);
        const double piso = EsperaAteSair({"esquema", "atualizar", "--database", central, "--password", "x"},
                                          "O banco já está atualizado.\n", saida);
        if (collect < 0 || piso < 0) {
            st.SkipWithError(saida.c_str());
            break;
        }
        st.SetIterationTime(collect);
        st.counters["saida_ms"] = collect * 1000;
        st.counters["piso_ms"] = piso * 1000;
        st.counters["razao"] = collect / piso;
    }
}
BENCHMARK(BM_CollectTerminaAoConcluir)
    ->Iterations(1)
    ->Repetitions(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace
}  // namespace quodrel
