#pragma once
// A simulation's comparison as the user reads it, in the locale: the table of
// branches (today against the rulebook tried), the indicators of a branch
// whose band changes, the totals, the gains and losses, the budget and the
// parameters dialog's foot line. The comparison window shows these tables,
// its exports write them, the dialog shows the line.
#include <QLocale>
#include <QString>

#include "ComparacaoSimulacao.h"
#include "TabelaRanking.h"

namespace quodrel {

// "Simulação da premiação — 1º Trimestre de 2026"
QString TituloSimulacao(int trimestre, int ano);

// One row per branch in today's order: position today and simulated, the
// places climbed or fallen, the concept on its band's colour today and
// simulated, the award today and simulated on the grid's award colours (due
// or not), the difference, and how many indicators change band (the tooltip
// names them).
TabelaRanking TabelaDaComparacao(const ComparacaoSimulacao& c, const QLocale& local = QLocale());
// The indicators of one branch whose band changes: band today and simulated
// (on its colour), points and money of each.
TabelaRanking TabelaDasMudancas(const LinhaComparacao& linha, const QLocale& local = QLocale());

// "Premiação do trimestre: hoje R$ 1.000,00; simulada R$ 1.100,00; diferença +R$ 100,00 (+10,0 %)"
QString TextoTotais(const ComparacaoSimulacao& c, const QLocale& local = QLocale());
// "2 filiais ganham, 1 filial perde e 2 filiais ficam como estão"
QString TextoGanhos(const ComparacaoSimulacao& c);
// Whether the simulated total fits the budget and, when it does not, the one
// share of every award that would ("cabe com 87,3 % de cada premiação");
// empty without a budget.
QString TextoOrcamento(const ComparacaoSimulacao& c, const QLocale& local = QLocale());
// "Premiação do trimestre com estes valores: R$ 1.100,00 (hoje R$ 1.000,00; +10,0 %)"
QString LinhaPremiacaoSimulada(const ComparacaoSimulacao& c, const QLocale& local = QLocale());

}  // namespace quodrel
