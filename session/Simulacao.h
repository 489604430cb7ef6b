#pragma once
// A quarter's rows scored under a second parameter set beside the scores the
// grid shows, for a rulebook to be tried before it is saved: what every branch
// came to under each set, taken from the calculation's own steps, and its
// place in a ranking by concept as the grid ranks.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scoring/CalculoPremiacao.h"
#include "scoring/RastroCalculo.h"

namespace quodrel {

// One indicator of one branch as the calculation scored it.
struct IndicadorPontuado {
    int faixa = SemFaixa;  // also where the row stopped before the indicator
    double pontos = 0, valor = 0;
};

// Where one branch stands under one parameter set.
struct ResumoPontuacao {
    std::optional<double> conceito;        // none where the row's calculation stopped
    int faixaConceito = SemFaixa;          // the band the grid colours the concept with
    std::optional<double> premiacaoTotal;  // PREMIACAO_TOTAL; none where the row stopped
    bool premioDevido = false;             // the concept reaches the concept's blue threshold
    int posicao = 0;                       // 1 for the highest concept

    // What the quarter pays the branch: its total award when its concept
    // reaches the concept's blue threshold (as the summary panel counts it),
    // otherwise nothing.
    double Premiacao() const { return premioDevido ? premiacaoTotal.value_or(0) : 0; }
};

// What one branch came to under one parameter set, indicator by indicator.
struct PontuacaoFilial : ResumoPontuacao {
    std::array<IndicadorPontuado, kNumIndicadores> indicadores{};
};

PontuacaoFilial PontuacaoDoRastro(const RastroLinha& rastro);
// The same from what the grid's own run of the calculation kept of the row:
// each indicator's score, the colours' results, and the concept and the total
// award it wrote (none where the row stopped before them).
PontuacaoFilial PontuacaoDaGrade(const PontosLinha& pontos, const ResultadoLinha& cores,
                                 std::optional<double> conceito, std::optional<double> total);

// Numbers the branches by concept, highest first, as the grid's ranking does:
// an empty concept counts as 0, and ties keep the order given (the rows' load
// order, by branch name).
void NumerarPorConceito(std::vector<PontuacaoFilial>& filiais);

// The rows' branches, in load order, and their scores in force: the same for
// every simulation of the same rows.
struct PontuacaoEmVigor {
    std::vector<std::string> filiais;
    std::vector<PontuacaoFilial> hoje;
};

struct Simulacao {
    int trimestre = 0, ano = 0;
    std::shared_ptr<const PontuacaoEmVigor> emVigor;  // none: no rows
    std::vector<PontuacaoFilial> simulado;            // under the parameters tried, in load order

    const std::vector<std::string>& Filiais() const;
    const std::vector<PontuacaoFilial>& Hoje() const;
};

}  // namespace quodrel
