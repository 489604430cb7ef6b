#pragma once
// The inserts of a quarter's parameters, their column lists taken from the
// parameter set's sizes, in the layout they have always had.
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "scoring/TParametrosTrimestre.h"

namespace quodrel::central {

// MODIFICADOR1..14 of a CONFIG_QUODREL row: every key has them, the set keeps
// the first ones of VARIEDADE and LINHAS, and the rest are written as 0.
inline constexpr size_t kColunasModificador = 14;
static_assert(std::tuple_size_v<std::tuple_element_t<0, decltype(TParametrosTrimestre::modificadores)>> <=
              kColunasModificador);

inline constexpr size_t kNumPesos = std::tuple_size_v<decltype(TParametrosTrimestre::peso)>;
inline constexpr size_t kNumVariacoes = std::tuple_size_v<decltype(TParametrosTrimestre::variacao)>;
inline constexpr size_t kNumSalarios = std::tuple_size_v<decltype(TParametrosTrimestre::salario)>;

// A column of a numbered family, counting from 0: PESO1 for ("PESO", 0).
std::string ColunaNumerada(const char* familia, size_t i);

// Built once: the sizes are the build's. One key's row: :xTRIMESTRE, :xANO, :xCAMPO, the six thresholds, the modifiers.
const std::vector<std::string>& LinhasInserirLimites();
// The weights row: :xTRIMESTRE, :xANO, the weights, band percentages, salaries.
const std::vector<std::string>& LinhasInserirPesos();

}  // namespace quodrel::central
