#pragma once
// What the goals dialog shows of one branch of the quarter on screen.
#include <array>
#include <string>

namespace quodrel {

// Per product line: bike, moto, balcão, geral (the order of kLinhasProduto).
using ValoresLinhas = std::array<double, 4>;

struct FichaMetas {
    std::string filial;
    double trimestreAnoAnterior = 0;  // TRIMESTRE_ANO_ANTERIOR
    double trimestreAnterior = 0;     // TRIMESTRE_ANTERIOR
    double trimestreAtual = 0;        // TRIMESTRE_ATUAL_GERAL
    double mediaAnoAnterior = 0;
    double mediaAnoAtual = 0;
    double vendaTotal = 0;
    ValoresLinhas bases{};            // the same quarter one year back: what growth is measured over
    ValoresLinhas metas{};            // the quarter's goals
    ValoresLinhas metasAnoAnterior{};        // goals of the same quarter one year back
    ValoresLinhas metasTrimestreAnterior{};  // goals of the previous quarter
};

}  // namespace quodrel
