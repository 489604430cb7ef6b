#pragma once
// The colour of every cell of the results grid: the band of the branch's
// index for indicator cells, whether the award is due for award cells,
// whether an observation exists, and the selected cell. Reads the row and
// the thresholds only, allocates nothing and never raises.
#include <array>
#include <cstdint>
#include <string_view>

#include "scoring/TParametrosTrimestre.h"

namespace quodrel {

class TDataSetMemoria;

inline constexpr uint32_t kCorPremioDevido = 15461355;
inline constexpr uint32_t kCorPremioNaoDevido = 15138815;
inline constexpr uint32_t kCorComObservacao = 65280;
inline constexpr uint32_t kCorBranca = 16777215;
inline constexpr uint32_t kCorPreta = 0;

class CoresGrade1 {
public:
    // Grade1GetCellParams for the cell of field `campo` in the dataset's row
    // `linhaFisica` (in load order): background and fonte come in as the
    // grid chose them and go out as they are to be painted.
    void Grade1GetCellParams(const TDataSetMemoria& ds, int linhaFisica, std::string_view campo, bool destaque,
                             const TParametrosTrimestre& p, uint32_t& fundo, uint32_t& fonte);

private:
    void Vincular(const TDataSetMemoria& ds);
    const TDataSetMemoria* ds_ = nullptr;
    unsigned estrutura_ = ~0u;
    std::array<int, 64> indice_{};
};

}  // namespace quodrel
