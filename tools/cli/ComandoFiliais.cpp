// quodrel-cli filiais indices: the branch databases' indexes that the
// collection's statements use (see tools/ComandoFiliaisIndices.h).
#include <iostream>

#include "Argumentos.h"
#include "tools/ComandoFiliaisIndices.h"

namespace quodrel::cli {

int FiliaisIndices(const Argumentos& a) {
    return quodrel::FiliaisIndices({Texto(a, "database", nullptr, nullptr), Usuario(a), Senha(a), Bandeira(a, "aplicar")},
                                   std::cout, std::cerr);
}

}  // namespace quodrel::cli
