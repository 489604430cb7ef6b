#pragma once
// What the collection benchmarks share: the demo's branches, timing in min
// and median of three repetitions, and the floor of reading a branch (one
// attachment, the branch's one statement, its row), with which the
// collection is compared in the same run.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "collection/ColetarTrimestre.h"
#include "data/Isc.h"
#include "data/Valor.h"

namespace quodrel::bancada {

inline const Data kHoje = DataDe(2026, 11, 20);  // a constant expression inside: safe at static initialisation
inline constexpr int kTrimestre = 4, kAno = 2026;

struct OpcoesDemoBench {
    int anos = 3;
    int pedidosPorAno = 3000;
    bool crescimentoAteHoje = false;
};
// The demo's central database made once per set of options (with nothing
// collected); teste::FiliaisDe lists its branches.
const std::string& Demo(const OpcoesDemoBench& o);
// The branches' files copied under new names (pasta is made), so that
// several sets of the same data can differ (indexes, or simply count).
std::vector<FilialCadastro> Copias(const std::vector<FilialCadastro>& filiais, const std::string& pasta, int vezes);

double Segundos(const std::function<void()>& f);
// Three repetitions of one iteration each, manual time, min and median.
void MinEMediana(benchmark::internal::Benchmark* b);

// The collection's own statement for a branch and the quarter.
std::string ComandoDaFilial(const FilialCadastro& f);
// One attachment, the statement in a read-only snapshot, its one row fetched.
void LerComUmComando(const std::string& banco, const isc::Credenciais& c, const std::string& sql);
// f(0) .. f(total - 1) on leitores threads taking the next one as they
// finish, as the collection reads its branches.
void EmParalelo(size_t total, int leitores, const std::function<void(size_t)>& f);

OpcoesColeta OpcoesDaBancada();

}  // namespace quodrel::bancada
