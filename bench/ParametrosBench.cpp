// A save of one quarter's parameters (two deletions, a row per key and the weights row) and
// a copy of one quarter to the next, through the quarter session in the
// ordinary mode on an embedded database, against the same statements run
// bare through the client API in one transaction on a held attachment: what
// the components and the all-or-nothing handling cost on top of the database.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "data/Isc.h"
#include "data/Utilitarios.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ParametrosTeste.h"
#include "tests/support/SessaoTeste.h"

namespace quodrel {
namespace {


// The database is made on the first call and kept by the static for the rest of the run. Each
// benchmark calls this before its timed loop, so that the creation and the writing of quarter 1
// are never timed. All four share the one database, which is why the target quarter has to be
// emptied after each run.
const std::string& Banco() {
    static const std::string banco = [] {
        const std::string b = teste::NovoBancoCentral();
        SessaoTrimestre s;
        teste::Configurar(s, b);
        s.GravarParametros(1, 2024, teste::ParametrosDeExemplo());  // the copy's source
        return b;
    }();
    return banco;
}

// The work was done: quarter 2 has a row per key and the weights row.
void ConferirDestino(benchmark::State& st) {
    TVumoIBDatabase db;
    teste::Configurar(db, Banco());
    // The counts come back as floating point and so are compared as doubles, which is exact for
    // numbers this small.
    const double limites = ConsultarFloat(db, "SELECT COUNT(*) FROM CONFIG_QUODREL WHERE TRIMESTRE = 2 AND ANO = 2024");
    const double pesos = ConsultarFloat(db, "SELECT COUNT(*) FROM PESOS_QUODREL WHERE TRIMESTRE = 2 AND ANO = 2024");
    if (limites != static_cast<double>(kChavesLimites.size()) || pesos != 1) st.SkipWithError("the target quarter does not hold the rows written");
    // Emptied so that the next run starts without a target quarter and its own check cannot pass
    // on rows left from this one. Quarter 1, the copy's source, stays.
    teste::Executar(Banco(), "DELETE FROM CONFIG_QUODREL WHERE TRIMESTRE = 2");
    teste::Executar(Banco(), "DELETE FROM PESOS_QUODREL WHERE TRIMESTRE = 2");
}

// Each name comes with a comma before it, to be appended to a list already begun: Colunas("PESO",
// 3) gives ", PESO1, PESO2, PESO3". Numbering starts at 1, and n = 0 adds nothing.
std::string Colunas(const char* prefixo, size_t n) {
    std::string r;
    for (size_t i = 1; i <= n; ++i) r += ", " + std::string(prefixo) + std::to_string(i);
    return r;
}
// A whole list with no leading comma, unlike Colunas: Marcas(3) gives "?, ?, ?".
std::string Marcas(size_t n) {
    std::string r;
    for (size_t i = 0; i < n; ++i) r += i ? ", ?" : "?";
    return r;
}

void BM_GravarParametros(benchmark::State& st) {
    SessaoTrimestre s;
    teste::Configurar(s, Banco());
    const auto p = teste::ParametrosDeExemplo();
    // The same quarter is written at every iteration, so from the second one on the deletions have
    // rows to remove.
    for (auto _ : st) s.GravarParametros(2, 2024, p);
    ConferirDestino(st);
}

void BM_GravarComandosNus(benchmark::State& st) {
    auto c = isc::Conexao::Anexar(Banco(), teste::CredenciaisEmbarcado());
    const auto p = teste::ParametrosDeExemplo();
    // The values are bound by position: the three key columns, the limits in the order of
    // kColunasLimites, then the modifiers. The limit names written out here must match that table
    // in number and order.
    const std::string insLimites = "INSERT INTO CONFIG_QUODREL(TRIMESTRE, ANO, CAMPO, AZUL, VERDE1, VERDE2, AMARELO1, "
                                   "AMARELO2, VERMELHO" + Colunas("MODIFICADOR", kNumModificadores) + ") VALUES(" +
                                   Marcas(3 + kColunasLimites.size() + kNumModificadores) + ")";
    const size_t slots = static_cast<size_t>(kNumSlots);
    // Quarter and year, slots weights, four variations and slots salaries: with 10 slots that
    // would be 2 + 20 + 4 = 26 marks.
    const std::string insPesos = "INSERT INTO PESOS_QUODREL(TRIMESTRE, ANO" + Colunas("PESO", slots) +
                                 Colunas("VARIACAO", 4) + Colunas("SALARIO", slots) + ") VALUES(" +
                                 Marcas(2 + 2 * slots + 4) + ")";
    for (auto _ : st) {
        auto t = isc::Transacao::Iniciar(c);
        for (const char* tabela : {"CONFIG_QUODREL", "PESOS_QUODREL"})
            isc::Comando::Preparar(c, t, std::string("DELETE FROM ") + tabela + " WHERE (TRIMESTRE = ?) AND (ANO = ?)")
                .Executar(t, {Valor(2), Valor(2024)});
        // Prepared once per iteration and executed for each key with new values.
        auto cmd = isc::Comando::Preparar(c, t, insLimites);
        for (size_t k = 0; k < kChavesLimites.size(); ++k) {
            std::vector<Valor> v = {Valor(2), Valor(2024), Valor(std::string(kChavesLimites[k]))};
            // limites runs parallel to kChavesLimites, so k picks both the key and its limits;
            // membro is a pointer to the member that holds the column's value.
            for (const ColunaLimite& col : kColunasLimites) v.emplace_back(p.limites[k].*col.membro);
            const int m = IndiceModificadores(kChavesLimites[k]);
            // Every modifier column needs a value, since the statement has a mark for each. A key
            // without modifiers (negative m) and the positions from kNumModificadoresGuardados on
            // get 0. The test of m comes first, so a negative index is never converted to size_t.
            for (size_t i = 0; i < kNumModificadores; ++i)
                v.emplace_back(m >= 0 && i < kNumModificadoresGuardados ? p.modificadores[static_cast<size_t>(m)][i] : 0.0);
            cmd.Executar(t, v);
        }
        // The order must follow insPesos: weights, variations, salaries.
        std::vector<Valor> v = {Valor(2), Valor(2024)};
        for (const double x : p.peso) v.emplace_back(x);
        for (const double x : p.variacao) v.emplace_back(x);
        for (const double x : p.salario) v.emplace_back(x);
        isc::Comando::Preparar(c, t, insPesos).Executar(t, v);
        // Inside the loop, so that each iteration pays for its own commit.
        t.Confirmar();
    }
    c.Desanexar();
    ConferirDestino(st);
}

void BM_CopiarIndices(benchmark::State& st) {
    SessaoTrimestre s;
    teste::Configurar(s, Banco());
    // The quarter after 1/2024 is 2/2024, the one ConferirDestino counts and empties.
    for (auto _ : st) s.CopiarIndices(1, 2024, Sentido::Posterior);
    ConferirDestino(st);
}

void BM_CopiarComandosNus(benchmark::State& st) {
    auto c = isc::Conexao::Anexar(Banco(), teste::CredenciaisEmbarcado());
    for (auto _ : st) {
        auto t = isc::Transacao::Iniciar(c);
        for (const char* tabela : {"CONFIG_QUODREL", "PESOS_QUODREL"}) {
            isc::Comando::Preparar(c, t, std::string("DELETE FROM ") + tabela + " WHERE (TRIMESTRE = ?) AND (ANO = ?)")
                .Executar(t, {Valor(2), Valor(2024)});
            auto ler = isc::Comando::Preparar(c, t, std::string("SELECT * FROM ") + tabela +
                                                        " WHERE (TRIMESTRE = ?) AND (ANO = ?)");
            ler.Executar(t, {Valor(1), Valor(2024)});
            // The source rows are all held in memory, so that the cursor can be closed before
            // inserting into the table it reads.
            std::vector<std::vector<Valor>> linhas;
            std::vector<Valor> linha;
            while (ler.Buscar(linha)) linhas.push_back(linha);
            // The names come from the query's own description, so the insert's columns stand in
            // the same order as the fetched values.
            std::string colunas;
            for (const auto& col : ler.Colunas()) colunas += (colunas.empty() ? "" : ",") + col.nome;
            ler.FecharCursor();
            auto inserir = isc::Comando::Preparar(c, t, std::string("INSERT INTO ") + tabela + "(" + colunas +
                                                            ") VALUES(" + Marcas(static_cast<int>(ler.Colunas().size())) + ")");
            for (auto& l : linhas) {
                // Only the quarter and the year change: a row of 1/2024 goes back as 2/2024 with
                // its other values as read.
                for (size_t i = 0; i < ler.Colunas().size(); ++i) {
                    if (ler.Colunas()[i].nome == "TRIMESTRE") l[i] = Valor(2);
                    else if (ler.Colunas()[i].nome == "ANO") l[i] = Valor(2024);
                }
                inserir.Executar(t, l);
            }
        }
        t.Confirmar();
    }
    c.Desanexar();
    ConferirDestino(st);
}

// The result of min_element is dereferenced unchecked, so v must not be empty.
double Minimo(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Each pair in turn, five repetitions (min and median reported), so that the
// ratio compares runs made under the same load.
BENCHMARK(BM_GravarParametros)->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.5)->UseRealTime()->ComputeStatistics("min", Minimo);
// Wall-clock time is used because a commit may wait on the disk, which processor time would not
// show.
BENCHMARK(BM_GravarComandosNus)->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.5)->UseRealTime()->ComputeStatistics("min", Minimo);
BENCHMARK(BM_CopiarIndices)->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.5)->UseRealTime()->ComputeStatistics("min", Minimo);
BENCHMARK(BM_CopiarComandosNus)->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.5)->UseRealTime()->ComputeStatistics("min", Minimo);

}  // namespace
}  // namespace quodrel
