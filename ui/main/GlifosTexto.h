#pragma once
// Lines of a grid's text placed as the painter's own text drawing places
// them, without laying each one out: each character's glyph and advance in
// the font, and each pair's kerning, learnt once from the text layout
// itself. A text whose every neighbouring pair the layout places as its two
// glyphs of the font itself, one advance (and the pair's kerning) apart, is
// placed by adding them and drawn as a glyph run; any other (a ligature,
// another font's glyph, a script that is shaped) goes the long way (the
// caller's).
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QStringView>
#include <climits>
#include <cstdint>
#include <vector>

class QPainter;

namespace quodrel {

// A single line of text as the painter's own text drawing lays it out: its
// advance (trailing blanks included), width and metrics, and, when asked
// and it is one, its glyph run.
struct LinhaDisposta {
    qreal avanco = 0, largura = 0, ascendente = 0, descendente = 0;
    bool umaCorrida = false;
    QRawFont fonte;
    QList<quint32> glifos;
    QList<QPointF> posicoes;
};
LinhaDisposta DisporLinha(const QString& texto, const QFont& fonte, bool comGlifos = false);

class GlifosTexto {
public:
    // The most characters a text placed here has.
    static constexpr int kMaximo = 32;
    // A text as the table's own numbers for its characters.
    struct Codigos {
        uint8_t n = 0;
        uint8_t c[kMaximo];
    };

    GlifosTexto();
    // The font the texts are drawn in; a new one starts the table again.
    void DefinirFonte(const QFont& fonte);
    // The text in the table's numbers, learning the characters it has not met
    // (a few layouts, once per character and font); false for a text that
    // cannot be placed by adding advances.
    bool Codificar(QStringView texto, Codigos& codigos);
    // The advance of the whole text (trailing blanks included, as the grid
    // measures), and its width, which passes the advance where the last
    // glyph's ink does.
    qreal Avanco(const Codigos& c) const;
    qreal Largura(const Codigos& c) const;
    // The line's height (ascent and descent) and its ascent, as a layout gives them.
    qreal Altura() const { return ascendente_ + descendente_; }
    qreal Ascendente() const { return ascendente_; }
    // Draws the text with its baseline starting at origem, in the painter's pen.
    void Desenhar(QPainter* p, const QPointF& origem, const Codigos& c) const;

private:
    // The number of a character, learnt if new; -1 for one that cannot be placed here.
    int Numero(char16_t ch);
    int Aprender(char16_t ch);

    QFont fonte_;
    QRawFont bruta_;
    bool valida_ = false;
    qreal ascendente_ = 0, descendente_ = 0;
    // Per UTF-16 unit: 0 not met yet, 255 cannot be placed, else its number + 1.
    std::vector<uint8_t> numeros_;
    std::vector<char16_t> caracteres_;
    std::vector<quint32> glifos_;
    std::vector<qreal> avancos_;
    std::vector<qreal> excessos_;
    // Each pair's kerning (a then b, by the characters' numbers), in 64ths
    // of a pixel as the layout keeps positions; kParSemSoma for a pair that
    // cannot be placed by adding.
    static constexpr int16_t kParSemSoma = INT16_MIN;
    std::vector<int16_t> kerning_;
    qreal Kerning(uint8_t a, uint8_t b) const { return kerning_[a * 256u + b] / 64.0; }
    // Filled for each drawing, never grown past kMaximo.
    mutable quint32 glifosDesenho_[kMaximo];
    mutable QPointF posicoesDesenho_[kMaximo];
    mutable QGlyphRun corrida_;
};

}  // namespace quodrel
