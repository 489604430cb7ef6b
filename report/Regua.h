#pragma once
// An indicator's band ruler as a small picture: the index's axis coloured by
// the band each value would fall in under the quarter's thresholds (gaps left
// white, overlaps as the band rule settles them), a tick at each threshold and
// a marker where the branch's index falls. Drawn with QPainter alone, so the
// explanation panel, the PDF statements and anything else draw the same one.
#include <QLocale>
#include <QRectF>
#include <optional>
#include <vector>

#include "scoring/Catalogo.h"
#include "scoring/TParametrosTrimestre.h"

class QPainter;

namespace quodrel {

struct RastroIndicador;

struct Regua {
    TLimitesIndicador limites{};
    Direcao direcao = Direcao::Crescente;
    bool penalidade = false;      // two bands: red above 0, blue otherwise
    std::optional<double> indice;  // the marker; none draws no marker

    // The band a value falls in under this ruler's rule.
    int Faixa(double x) const;
    // The values the ruler spans: every threshold and the index, with a margin.
    std::pair<double, double> Extensao() const;
    // The distinct thresholds, in increasing order (the ticks).
    std::vector<double> Marcas() const;
    // Where a value lies along the ruler, from 0 (its left end) to 1. Every
    // stretch between two thresholds gets the same width (the margins past
    // the first and the last, half of it), values inside a stretch lie in
    // proportion: thresholds far apart (a band that is never reached, at
    // 1e9) leave every band in sight.
    double Fracao(double valor) const;
    // The value at a place along the ruler (0 to 1): the inverse of Fracao.
    double Valor(double fracao) const;

private:
    // The ends of the ruler's stretches, in increasing order, and each stretch's share of the width.
    void Trechos(std::vector<double>& pontos, std::vector<double>& pesos) const;
};

// The ruler of an indicator as the calculation scored it (its thresholds in
// force, its index); none where the calculation kept no thresholds for it.
std::optional<Regua> ReguaDoIndicador(const Indicador& ind, const RastroIndicador& r);

// Draws the ruler inside area: the coloured bar in its lower two thirds, the
// ticks across it and the marker (a dark triangle) above it.
void DesenharRegua(QPainter& p, const QRectF& area, const Regua& r);

// The ruler with its numbers, in the painter's font: the index's value over
// the marker, the ruler, and each threshold's value under its tick (a value
// that would overlap the one before it is left out: the ticks stay), in six
// significant digits at most. Every text stays inside area.
void DesenharReguaComValores(QPainter& p, const QRectF& area, const Regua& r, const QLocale& local);

}  // namespace quodrel
