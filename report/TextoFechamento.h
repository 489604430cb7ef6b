#pragma once
// What the closing of a quarter says to the manager, wherever it is shown:
// the question before closing, the quarter's state at a glance, the warning
// when its rows no longer make the closing's signature, and the stamp of a
// branch's statement.
#include <QLocale>
#include <QString>

#include "scoring/ConferenciaFiguras.h"
#include "scoring/ResumoTrimestre.h"
#include "session/central/FechamentoCentral.h"

namespace quodrel {

// What the check of the figures flagged (the first eight, one a line), then
// "Fechar o 4º Trimestre de 2026 com premiação total de R$ 213.437,64 para 5
// filiais? Depois de fechado, nada do trimestre muda até ser reaberto."
QString PerguntaFechamento(int trimestre, int ano, const ResumoTrimestre& r, const ConferenciaTrimestre& c,
                           const QLocale& local = QLocale());
// "R$ 213.437,64"
QString PremiacaoFechada(double valor, const QLocale& local = QLocale());

// "Fechado em 25/12/2026 por ANA", and that its data changed when they did;
// empty for an open quarter.
QString RotuloFechamento(const SituacaoFechamento& s);
// For a closed quarter whose signature no longer matches: what changed
// (branches, tables) and that the screen is not what was closed.
QString AvisoAssinaturaNaoConfere(const SituacaoFechamento& s);

// A branch's statement: "PRÉVIA" while the quarter is open, "Trimestre
// fechado em 25/12/2026 por ANA" once closed.
QString CarimboPrevia();
QString CarimboDoTrimestre(const SituacaoFechamento& s);

}  // namespace quodrel
