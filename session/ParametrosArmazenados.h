#pragma once
// A quarter's parameters as they are stored, row by row: a key without a row
// and a quarter without a weights row are told apart from zeros.
#include <array>
#include <optional>

#include "scoring/TParametrosTrimestre.h"

namespace quodrel {

struct LimitesArmazenados {
    TLimitesIndicador limites;
    std::array<double, kNumModificadoresGuardados> modificadores{};  // MODIFICADOR1..5 of the row
};

struct PesosArmazenados {
    std::array<double, kNumSlots> peso{};
    std::array<double, 4> variacao{};
    std::array<double, kNumSlots> salario{};
};

struct ParametrosArmazenados {
    // By position in kChavesLimites: the key's first row, nulls read as 0.
    std::array<std::optional<LimitesArmazenados>, kChavesLimites.size()> limites;
    std::optional<PesosArmazenados> pesos;
};

}  // namespace quodrel
