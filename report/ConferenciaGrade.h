#pragma once
// What the check of the collected figures puts on a results grid cell: which
// flags it carries, and the small mark in its corner.
#include <QColor>
#include <QRect>
#include <string_view>
#include <vector>

#include "scoring/Catalogo.h"
#include "scoring/ConferenciaFiguras.h"

class QPainter;

namespace quodrel {

// The flags of a branch's cell in a column of the grid: an indicator's
// column carries those on its figure, whatever the view shows of it; the
// branch's name carries those on figures without a column of their own.
std::vector<const Sinalizacao*> SinalizacoesDaCelula(const ConferenciaTrimestre& c, std::string_view filial,
                                                     const ColunaGrade& coluna);

// A colour no band, award or observation cell has.
inline const QColor kCorMarcaConferencia{128, 0, 160};
// A small triangle in the cell's top left corner, over its background and
// under its text; every other pixel of the cell is left as it was.
void DesenharMarcaConferencia(QPainter& p, const QRect& celula);

}  // namespace quodrel
