#pragma once
// The explanation of a results cell in Portuguese, from the steps the
// calculation kept: the indicator's figures, formula, thresholds, band,
// weight, points and money, then the row's concept and awards.
#include <QLocale>
#include <QString>

#include "scoring/RastroCalculo.h"
#include "session/Historico.h"

namespace quodrel {

// indicador: position in kIndicadores of the cell's indicator; -1 for a cell
// of no indicator (every indicator of the row is then listed in short).
// alteracoes: when the goal and the thresholds were last changed, and by whom.
// regua: the address of the indicator's band ruler as a picture in the
// document, shown above its numbers; empty for none. Figures and fields are
// named in words, their column names in small under them.
QString TextoExplicacao(const RastroLinha& rastro, const QString& filial, int indicador,
                        const QLocale& local = QLocale(), const AlteracoesCelula& alteracoes = {},
                        const QString& regua = {});

}  // namespace quodrel
