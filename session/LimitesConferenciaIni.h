#pragma once
// The numbers of the check of the collected figures as the host's ini sets
// them ([Quodrel] keys of kChavesConferencia); a key that is missing, or
// whose value is no number within its bounds, keeps the default.
#include <string>

#include "scoring/RegrasConferencia.h"

namespace quodrel {

LimitesConferencia LerLimitesConferencia(const std::string& caminhoIni);

}  // namespace quodrel
