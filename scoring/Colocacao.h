#pragma once
// A branch's standing in its quarter: its position in the ranking by concept
// and what it earned, as the statements and their comparison with the
// previous quarter say them.
#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace quodrel {

struct ColocacaoFilial {
    std::string filial;
    int posicao = 0;                  // 1 for the highest concept
    std::optional<double> conceito;   // none where the row's calculation stopped
    std::optional<double> premiacao;  // PREMIACAO_TOTAL; none where it stopped
    bool premioDevido = false;        // the concept reached the concept's blue threshold
};

// The positions the opening's ranking gives the rows (in load order): by
// concept, highest first, an empty concept ranked as the 0 it stores, equal
// concepts in load order, which is by branch name.
inline std::vector<int> PosicoesPorConceito(const std::vector<std::optional<double>>& conceitos) {
    std::vector<size_t> ordem(conceitos.size());
    std::iota(ordem.begin(), ordem.end(), size_t{0});
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](size_t a, size_t b) { return conceitos[a].value_or(0) > conceitos[b].value_or(0); });
    std::vector<int> posicao(conceitos.size());
    for (size_t i = 0; i < ordem.size(); ++i) posicao[ordem[i]] = static_cast<int>(i) + 1;
    return posicao;
}

}  // namespace quodrel
