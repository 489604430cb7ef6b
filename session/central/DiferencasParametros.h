#pragma once
// What a save or a copy of parameters changed, as the change history keeps it.
#include <string_view>
#include <vector>

#include "LinhasDoTrimestre.h"
#include "scoring/TParametrosTrimestre.h"
#include "session/Historico.h"

namespace quodrel::central {

// The rows a save of p writes, as they will read back.
ParametrosDoTrimestre LinhasGravadas(int trimestre, int ano, const TParametrosTrimestre& p);

// Key by key (the weights row is the key "PESOS"): the number of rows when it
// changed (a duplicate, or a key that came or went), and every value of the
// key's first row that differs, null where the key has no row any more.
std::vector<MudancaHistorico> Diferencas(std::string_view acao, int trimestre, int ano,
                                         const ParametrosDoTrimestre& antes, const ParametrosDoTrimestre& depois);

}  // namespace quodrel::central
