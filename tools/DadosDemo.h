#pragma once
// Demo databases: a central database with five branches and one branch
// database each, with several years of plausible business, deterministic for
// a seed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/Valor.h"

namespace quodrel::demo {

struct OpcoesDemo {
    std::string pasta;             // where the .fdb files go (created)
    uint64_t semente = 20240628;
    int pedidosPorAno = 3000;      // orders per branch and year (scaled per branch)
    int anos = 3;                  // the current year and the ones before
    int trimestresColetados = 8;   // quarters collected into QUODREL, ending with today's
    // The years grow towards today's, which has pedidosPorAno orders (scaled
    // per branch) however many years there are; otherwise the first year has
    // them. Histories of different lengths then share their recent quarters' volume.
    bool crescimentoAteHoje = false;
    Data hoje;                     // the demo's "today"
    std::function<void(const std::string&)> progresso;
};

inline const std::vector<std::string>& NomesFiliais() {
    static const std::vector<std::string> n = {"QUELVA", "VARZEL I", "BRUNELA", "CADORIM", "DRAVIA"};
    return n;
}

// Creates the files (failing if they exist) and returns the central database's path.
std::string GerarDadosDemo(const OpcoesDemo& o);

// Fills one branch database (already created with the branch schema) and
// computes the statistics of its indexes, as a database in use has them.
void PreencherFilial(const std::string& banco, const OpcoesDemo& o, int indiceFilial);

}  // namespace quodrel::demo
