#pragma once
// A simulation read as a decision: branch by branch today against the
// rulebook tried (position, concept and its band, award, the indicators whose
// band changes with their points and money), the quarter's totals, who gains
// and who loses, and how a budget would be met. One pure function; the
// comparison window, the command line and the exports all read its result.
#include <optional>
#include <string>
#include <vector>

#include "session/Simulacao.h"

namespace quodrel {

// An indicator of a branch whose band differs between the two sets.
struct MudancaFaixa {
    int indicador;  // position in kIndicadores
    IndicadorPontuado hoje, simulado;
};

struct LinhaComparacao {
    std::string filial;
    ResumoPontuacao hoje, simulado;
    std::vector<MudancaFaixa> mudancas;  // in the catalogue's order

    // Places climbed (negative: fallen).
    int Lugares() const { return hoje.posicao - simulado.posicao; }
    // What the branch would be paid more (negative: less).
    double Diferenca() const { return simulado.Premiacao() - hoje.Premiacao(); }
};

struct ComparacaoSimulacao {
    int trimestre = 0, ano = 0;
    std::vector<LinhaComparacao> linhas;  // in today's order
    // What the quarter pays: the summary panel's award total under each set.
    double totalHoje = 0, totalSimulado = 0;
    int ganham = 0, perdem = 0;  // branches paid more, paid less
    std::optional<double> orcamento;
    // The one share of every award that keeps the simulated total within the
    // budget (1 when it fits whole); none without a budget. It changes no award.
    std::optional<double> fracaoNoOrcamento;

    double Diferenca() const { return totalSimulado - totalHoje; }
    // The difference against today's total, in percent; none when today pays nothing.
    std::optional<double> DiferencaPercentual() const;
    bool CabeNoOrcamento() const { return orcamento && totalSimulado <= *orcamento; }
};

// orcamento: what the programme may cost, at least 0 (EErroValor otherwise).
ComparacaoSimulacao CompararSimulacao(const Simulacao& s, std::optional<double> orcamento = std::nullopt);

}  // namespace quodrel
