/*
 * Prepares text as positioned glyphs so that painting has little left to do. TextoFixo does all
 * its layout in the constructor and only replays the result. TextosEmLote gathers texts through
 * Colocar, grouped by colour, until Desenhar paints and empties the groups; a text that Dispor
 * cannot turn into glyphs is kept as a string in the same group.
 */
#include "TextosImpressos.h"

#include <QPainter>
#include <QTextLayout>

#include "report/Cores.h"

namespace quodrel {

TextoFixo::TextoFixo(const QString& texto, const QFont& fonte, const QRectF& caixa, int flags, uint32_t cor,
                     int inicioNegrito, int fimNegrito)
    : cor_(CorQt(cor)) {
    QTextLayout layout(texto, fonte);
    if (fimNegrito > inicioNegrito) {
        QTextLayout::FormatRange negrito;
        negrito.start = inicioNegrito;
        negrito.length = fimNegrito - inicioNegrito;
        negrito.format.setFontWeight(QFont::Bold);
        layout.setFormats({negrito});
    }
    QTextOption opcao;
    opcao.setWrapMode(flags & Qt::TextWordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(opcao);
    layout.beginLayout();
    for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
        linha.setLineWidth(caixa.width());
        const double sobra = caixa.width() - linha.naturalTextWidth();
        const double x = flags & Qt::AlignRight ? sobra : flags & Qt::AlignHCenter ? sobra / 2 : 0;
        // altura_ is the running top of the next line and ends as the height of the whole text;
        // the box's own position comes in only through origem_.
        linha.setPosition(QPointF(x, altura_));
        altura_ += linha.height();
    }
    layout.endLayout();
    // Negative when the text is taller than its box: centred text then overflows evenly above and
    // below, bottom-aligned text only above.
    const double sobra = caixa.height() - altura_;
    origem_ = caixa.topLeft() + QPointF(0, flags & Qt::AlignBottom ? sobra : flags & Qt::AlignVCenter ? sobra / 2 : 0);
    corridas_ = layout.glyphRuns();
}

void TextoFixo::Desenhar(QPainter& p) const {
    p.setPen(cor_);
    for (const QGlyphRun& corrida : corridas_) p.drawGlyphRun(origem_, corrida);
}

TextosEmLote::TextosEmLote(const QFont& fonte)
    : fonte_(fonte), metrica_(fonte), bruta_(QRawFont::fromFont(fonte)) {}

// Overwrites glifos_ and avancos_ on every call, so a result must be used before the next text is
// laid out. After false their contents mean nothing.
bool TextosEmLote::Dispor(const QString& texto) {
    const auto n = static_cast<size_t>(texto.size());
    // Letters before the combining marks (U+0300) take no shaping: one glyph
    // each, in order, moved only by the font's kerning.
    for (const QChar c : texto)
        if (c.unicode() >= 0x0300) return false;
    glifos_.resize(n);
    avancos_.resize(n);
    int glifos = static_cast<int>(n);
    if (!bruta_.isValid() || !bruta_.glyphIndexesForChars(texto.constData(), static_cast<int>(n), glifos_.data(), &glifos) ||
        glifos != static_cast<int>(n))
        return false;
    for (const quint32 g : glifos_)
        if (g == 0) return false;  // a character the font lacks: another font must stand in
    return bruta_.advancesForGlyphIndexes(glifos_.data(), avancos_.data(), glifos, QRawFont::KernedAdvances);
}

double TextosEmLote::Largura() const {
    double w = 0;
    for (const QPointF& a : avancos_) w += a.x();
    return w;
}

// The reference holds only until the next new colour, since push_back may move the runs. The
// search is linear, which suits a handful of colours.
TextosEmLote::Corrida& TextosEmLote::DaCor(uint32_t cor) {
    for (Corrida& c : corridas_)
        if (c.cor == cor) return c;
    corridas_.push_back({cor, {}, {}, {}});
    return corridas_.back();
}

void TextosEmLote::Colocar(const QString& texto, double x, double largura, double y, int alinhamento, uint32_t cor) {
    if (texto.isEmpty()) return;
    auto inicio = [&](double w) {
        if (alinhamento & Qt::AlignRight) return x + largura - w;
        if (alinhamento & Qt::AlignHCenter) return x + (largura - w) / 2;
        return x;
    };
    bool disposto = Dispor(texto);
    double w = disposto ? Largura() : metrica_.horizontalAdvance(texto);
    // The cut text is laid out afresh, because the ellipsis may itself need the painter, and is
    // aligned by its own width rather than by the area's.
    if (w > largura) {
        const QString cortado = metrica_.elidedText(texto, Qt::ElideRight, largura);
        disposto = Dispor(cortado);
        if (!disposto) {
            DaCor(cor).moldados.emplace_back(QPointF(inicio(metrica_.horizontalAdvance(cortado)), y), cortado);
            return;
        }
        w = Largura();
    }
    Corrida& c = DaCor(cor);
    if (!disposto) {
        c.moldados.emplace_back(QPointF(inicio(w), y), texto);
        return;
    }
    // A right-aligned text 30 wide in an area from 100, 50 wide, starts at 120; each advance then
    // moves the next glyph along the baseline.
    double gx = inicio(w);
    for (size_t i = 0; i < glifos_.size(); ++i) {
        c.glifos.push_back(glifos_[i]);
        c.posicoes.emplace_back(gx, y);
        gx += avancos_[i].x();
    }
}

void TextosEmLote::Desenhar(QPainter& p) {
    p.setFont(fonte_);
    for (Corrida& c : corridas_) {
        if (c.glifos.empty() && c.moldados.empty()) continue;
        p.setPen(CorQt(c.cor));
        if (!c.glifos.empty()) {
            QGlyphRun corrida;
            corrida.setRawFont(bruta_);
            // setRawData does not copy: the run points into these vectors, so they are cleared
            // only after it is drawn.
            corrida.setRawData(c.glifos.data(), c.posicoes.data(), static_cast<int>(c.glifos.size()));
            p.drawGlyphRun(QPointF(0, 0), corrida);
        }
        for (const auto& [ponto, texto] : c.moldados) p.drawText(ponto, texto);
        // The colour's entry stays with its vectors' capacity, ready for the next page; while
        // empty it is skipped above.
        c.glifos.clear();
        c.posicoes.clear();
        c.moldados.clear();
    }
}

}  // namespace quodrel
