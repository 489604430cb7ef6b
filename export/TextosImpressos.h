#pragma once
// Texts of printed pages drawn as glyph runs, the form a PDF writer takes
// cheapest: the texts that every page repeats laid out once (TextoFixo), and
// the many short texts of a grid put aside and drawn at once (TextosEmLote).
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

class QPainter;

namespace quodrel {

// A text laid out once in its box as QPainter::drawText(caixa, flags, texto)
// lays it (left, centre or right; top, centre or bottom; word wrap), in a
// colour, its characters [inicioNegrito, fimNegrito) in bold; drawn again on
// every page without shaping it again.
class TextoFixo {
public:
    TextoFixo(const QString& texto, const QFont& fonte, const QRectF& caixa, int flags, uint32_t cor,
              int inicioNegrito = 0, int fimNegrito = 0);
    void Desenhar(QPainter& p) const;
    // The height of its lines.
    double Altura() const { return altura_; }

private:
    QList<QGlyphRun> corridas_;
    QPointF origem_;
    QColor cor_;
    double altura_ = 0;
};

// The many short texts of a printed grid, put aside and drawn at once: each
// laid out from the font's own glyphs and advances (digits, separators and
// names in Latin letters need no shaping), then every text of a colour drawn
// as one glyph run, which a PDF writes as one text object instead of one per
// cell. A text with a character the font lacks, or one that needs shaping,
// is drawn as the painter draws any text.

class TextosEmLote {
public:
    explicit TextosEmLote(const QFont& fonte);

    // The text in the area from x, largura wide, on the baseline y, at the
    // left, the centre or the right as the Qt alignment flags say, and cut
    // with an ellipsis where it is wider than the area. cor: a Windows colour value.
    void Colocar(const QString& texto, double x, double largura, double y, int alinhamento, uint32_t cor);
    // Draws what was put aside with the painter (its font becomes this one) and forgets it.
    void Desenhar(QPainter& p);

private:
    // Lays the text out into glifos_ and avancos_; false where it must be shaped.
    bool Dispor(const QString& texto);
    double Largura() const;

    struct Corrida {
        uint32_t cor;
        std::vector<quint32> glifos;
        std::vector<QPointF> posicoes;
        std::vector<std::pair<QPointF, QString>> moldados;  // drawn by the painter
    };
    Corrida& DaCor(uint32_t cor);

    QFont fonte_;
    QFontMetricsF metrica_;
    QRawFont bruta_;
    std::vector<Corrida> corridas_;
    std::vector<quint32> glifos_;
    std::vector<QPointF> avancos_;
};

}  // namespace quodrel
