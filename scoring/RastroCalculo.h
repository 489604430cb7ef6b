#pragma once
// What the calculation of one row did, step by step, when asked to keep it:
// the figures each indicator read, its index, band, weight, points and money,
// the concept, the awards and where the row stopped. It is filled by the
// calculation that fills the results' fields, never computed again elsewhere.
#include <array>
#include <optional>
#include <string>

#include "CorCelula.h"
#include "IndiceIndicador.h"
#include "TParametrosTrimestre.h"

namespace quodrel {

struct RastroIndicador {
    double a = 0, b = 0;  // the stored figures (colunaA, colunaB), nulls read as 0
    // The scoring reached this indicator and read its figures.
    bool lido = false;
    ResultadoIndice resultado = ResultadoIndice::Calculado;
    std::optional<double> indice;  // none without an index, or where the row stopped
    // Band, points and money: set once the indicator was scored.
    bool pontuado = false;
    int faixa = SemFaixa;
    double pontos = 0, valor = 0;
    std::optional<double> peso;                  // the weight in force; none for the penalty
    std::optional<TLimitesIndicador> limites;    // the thresholds in force; none for the penalty
};

struct RastroLinha {
    std::array<RastroIndicador, kNumIndicadores> indicadores{};
    // What the grid's colours read from the same run.
    ResultadoLinha cores{};
    std::optional<double> conceito;
    std::optional<double> financeiro, administrador, total;
    TLimitesIndicador limitesConceito{};
    int indicadorFalha = -1;  // position in kIndicadores of the indicator that stopped the row
    std::string falha;        // empty when the row was calculated to the end
};

// Names of the bands as the thresholds call them; empty for none.
constexpr std::string_view NomeFaixa(int faixa) {
    switch (faixa) {
        case Vermelha: return "VERMELHO";
        case Amarela: return "AMARELO";
        case Verde: return "VERDE";
        case Azul: return "AZUL";
        default: return "";
    }
}

}  // namespace quodrel
