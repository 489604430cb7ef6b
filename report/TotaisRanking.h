#pragma once
// The two rows under the ranking's rows, with the sums the summary panel
// makes: "Meta", the quarter's goal, and "Total", the quarter's sales, both
// under "Tri. Geral" (the overall sales' column); on "Total" also the awards
// due (those of the branches whose concept reached its blue, as the panel's
// Premiação counts them) under the three award columns. They are money in
// every view: in Índices and Pontos the column above holds an index or
// points, and the row's caption says what it holds.
#include <array>
#include <vector>

#include "TabelaRanking.h"

namespace quodrel {

// One cell per column given; the caption stands in the branch's column.
std::array<std::vector<CelulaRanking>, 2> LinhasTotais(const QuadroRanking& q, const std::vector<ColunaRanking>& colunas);

}  // namespace quodrel
