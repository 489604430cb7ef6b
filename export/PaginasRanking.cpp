/*
 * Works out page cuts as plain arithmetic on widths and row counts, without drawing.
 */
#include "PaginasRanking.h"

#include <algorithm>

namespace quodrel {

std::vector<std::vector<int>> DividirColunas(const std::vector<int>& larguras, int fixas, double largura) {
    const int n = static_cast<int>(larguras.size());
    fixas = std::clamp(fixas, 0, n);
    std::vector<int> inicio;
    double fixa = 0;
    for (int c = 0; c < fixas; ++c) {
        inicio.push_back(c);
        fixa += larguras[static_cast<size_t>(c)];
    }
    std::vector<std::vector<int>> partes;
    double ocupada = 0;
    for (int c = fixas; c < n; ++c) {
        const double w = larguras[static_cast<size_t>(c)];
        // A part is closed only once it holds a column beyond the fixed ones, so none repeats them
        // alone. Widths 40, 100, 80, 80, 200 with two fixed and 300 available give {0,1,2,3} and
        // {0,1,4}, the last one 340 wide.
        if (partes.empty() || (ocupada + w > largura && ocupada > fixa)) {
            partes.push_back(inicio);
            ocupada = fixa;
        }
        partes.back().push_back(c);
        ocupada += w;
    }
    if (partes.empty()) partes.push_back(inicio);
    return partes;
}

std::vector<std::pair<int, int>> DividirLinhas(int linhas, int cabem, int linhasFinais) {
    cabem = std::max(cabem, 1);
    std::vector<std::pair<int, int>> blocos;
    for (int inicio = 0; inicio < linhas; inicio += cabem) blocos.emplace_back(inicio, std::min(linhas, inicio + cabem));
    if (blocos.empty()) blocos.emplace_back(0, 0);
    const auto [inicio, fim] = blocos.back();
    // With 20 rows to a block and 3 final rows, 50 rows end in [40,50), which has room; 58 end in
    // [40,58), and 18 + 3 passes 20, so the empty block [58,58) is added.
    if (fim > inicio && fim - inicio + linhasFinais > cabem) blocos.emplace_back(linhas, linhas);
    return blocos;
}

}  // namespace quodrel
