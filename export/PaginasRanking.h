#pragma once
// How the ranking's grid is cut into printed pages: its columns into parts
// that each fit across a page (the first columns, "Pos." and "Loja", starting
// every part), its rows into blocks that each fit down one.
#include <utility>
#include <vector>

namespace quodrel {

// The columns (by position) of each part, left to right: every part begins
// with the first fixas columns, then as many of the others, in order, as the
// width takes; a column wider than what is left goes alone into its part.
std::vector<std::vector<int>> DividirColunas(const std::vector<int>& larguras, int fixas, double largura);

// The rows [inicio, fim) of each block of at most cabem rows; the last block
// also holds the linhasFinais rows that follow the grid's (its totals), so
// they go into a block of their own when they do not fit under its rows.
// There is always one block, empty for no rows.
std::vector<std::pair<int, int>> DividirLinhas(int linhas, int cabem, int linhasFinais);

}  // namespace quodrel
