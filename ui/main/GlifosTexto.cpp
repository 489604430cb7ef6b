/*
 * Measures single lines with Qt's text layout and keeps a table of glyphs, advances and pair
 * kernings for one font, so that later texts are placed by addition. DefinirFonte must come first,
 * as nothing is encoded without a valid font. Codificar then turns a text into the table's
 * numbers, learning new characters through Aprender, and Avanco, Largura and Desenhar work from
 * those numbers alone. The numbers hold only until the font changes, when the table is emptied and
 * given out afresh.
 */
#include "GlifosTexto.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace quodrel {

namespace {

// A byte holds a character's number plus one, so 0 and 255 are free to serve as marks: 253
// characters store 1 to 253.
constexpr uint8_t kNaoVisto = 0, kRecusado = 255;
constexpr size_t kMaisNumeros = 253;

// Whether a character may be placed by its advance alone: left to right,
// of the Latin script or of none, no mark, no control, no surrogate half.
bool Simples(char16_t ch) {
    const QChar c(ch);
    if (c.isSurrogate() || c.isMark() || ch < 0x20 || c.category() == QChar::Other_Format) return false;
    if (c.script() != QChar::Script_Common && c.script() != QChar::Script_Latin) return false;
    switch (c.direction()) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirWS:
        case QChar::DirON: return true;
        default: return false;
    }
}

}  // namespace

LinhaDisposta DisporLinha(const QString& texto, const QFont& fonte, bool comGlifos) {
    QTextLayout leiaute(texto, fonte);
    QTextOption opcoes;
    opcoes.setWrapMode(QTextOption::ManualWrap);
    opcoes.setFlags(QTextOption::IncludeTrailingSpaces);
    leiaute.setTextOption(opcoes);
    leiaute.beginLayout();
    QTextLine linha = leiaute.createLine();
    // Far wider than a cell's text, so the line is not broken for lack of room.
    linha.setLineWidth(0x01000000);
    linha.setPosition(QPointF(0, 0));
    leiaute.endLayout();
    LinhaDisposta d;
    d.avanco = linha.horizontalAdvance();
    d.largura = linha.naturalTextWidth();
    d.ascendente = linha.ascent();
    d.descendente = linha.descent();
    if (!comGlifos) return d;
    const QList<QGlyphRun> corridas = leiaute.glyphRuns();
    // Several runs mean that the text was split, for instance between two fonts; umaCorrida then
    // stays false and the glyph lists empty.
    if (corridas.size() == 1) {
        d.umaCorrida = true;
        d.fonte = corridas.front().rawFont();
        d.glifos = corridas.front().glyphIndexes();
        d.posicoes = corridas.front().positions();
    }
    return d;
}

GlifosTexto::GlifosTexto() : numeros_(65536, kNaoVisto), kerning_(256 * 256, 0) {
    caracteres_.reserve(kMaisNumeros);
    glifos_.reserve(kMaisNumeros);
    avancos_.reserve(kMaisNumeros);
    excessos_.reserve(kMaisNumeros);
}

void GlifosTexto::DefinirFonte(const QFont& fonte) {
    // Glyph indexes, advances and kernings belong to one font, so all are dropped together. On the
    // first call valida_ is still false, which lets even a default font through.
    if (valida_ && fonte == fonte_) return;
    fonte_ = fonte;
    std::fill(numeros_.begin(), numeros_.end(), kNaoVisto);
    caracteres_.clear();
    glifos_.clear();
    avancos_.clear();
    excessos_.clear();
    std::fill(kerning_.begin(), kerning_.end(), int16_t{0});
    // The digit zero gives the raw font, ascent and descent that every learnt character must match
    // exactly. If it cannot be laid out as one run, valida_ stays false and Codificar refuses
    // every text.
    const LinhaDisposta zero = DisporLinha(QStringLiteral("0"), fonte_, true);
    valida_ = zero.umaCorrida && zero.fonte.isValid();
    bruta_ = zero.fonte;
    ascendente_ = zero.ascendente;
    descendente_ = zero.descendente;
    corrida_ = QGlyphRun();
    corrida_.setRawFont(bruta_);
}

int GlifosTexto::Numero(char16_t ch) {
    const uint8_t n = numeros_[ch];
    if (n == kRecusado) return -1;
    if (n != kNaoVisto) return n - 1;
    return Aprender(ch);
}

int GlifosTexto::Aprender(char16_t ch) {
    // Marked as refused before the checks, so that each early return leaves it so and the
    // character is not laid out again until the font changes.
    numeros_[ch] = kRecusado;
    if (!valida_ || !Simples(ch) || caracteres_.size() >= kMaisNumeros) return -1;
    const QString so(QChar{ch});
    const LinhaDisposta d = DisporLinha(so, fonte_, true);
    // One glyph of the font itself, on the common baseline. Its width may
    // pass its advance (a glyph whose ink reaches past it): as the last of a
    // line it makes the line's width pass the line's advance as much.
    const qreal excesso = d.largura - d.avanco;
    if (!d.umaCorrida || d.fonte != bruta_ || d.glifos.size() != 1 || d.posicoes.front() != QPointF(0, ascendente_) ||
        d.ascendente != ascendente_ || d.descendente != descendente_ || excesso < 0 || excesso > d.avanco)
        return -1;
    const int k = static_cast<int>(caracteres_.size());
    caracteres_.push_back(ch);
    glifos_.push_back(d.glifos.front());
    avancos_.push_back(d.avanco);
    excessos_.push_back(excesso);
    numeros_[ch] = static_cast<uint8_t>(k + 1);
    // Next to every character met so far, itself included, both ways round:
    // the second glyph one advance and a kerning after the first, the pair's
    // advance both advances and the kerning.
    for (int j = 0; j <= k; ++j)
        for (const bool antes : {true, false}) {
            const auto a = static_cast<size_t>(antes ? j : k), b = static_cast<size_t>(antes ? k : j);
            const LinhaDisposta p = DisporLinha(QString(QChar{caracteres_[a]}) + QChar{caracteres_[b]}, fonte_, true);
            int16_t& kerning = kerning_[a * 256 + b];
            // Each pair counts as not addable until its layout passes both checks below.
            kerning = kParSemSoma;
            if (!p.umaCorrida || p.fonte != bruta_ || p.glifos != QList<quint32>{glifos_[a], glifos_[b]} ||
                p.posicoes.size() != 2 || p.posicoes[0] != QPointF(0, ascendente_) || p.posicoes[1].y() != ascendente_)
                continue;
            const qreal ajuste = p.posicoes[1].x() - avancos_[a];
            // Kept only if it is a whole number of 64ths and the sums come out exact. With a first
            // advance of 7 and the second glyph at 6.5, ajuste is -0.5 and em64 is -32, which
            // Kerning turns back into -0.5. The limit of 4096, or 64 pixels, fits an int16_t and
            // stays clear of kParSemSoma.
            const qreal em64 = std::round(ajuste * 64);
            if (em64 != ajuste * 64 || std::abs(em64) > 4096 || p.avanco != avancos_[a] + ajuste + avancos_[b] ||
                p.largura != p.avanco + excessos_[b])
                continue;
            kerning = static_cast<int16_t>(em64);
        }
    return k;
}

bool GlifosTexto::Codificar(QStringView texto, Codigos& codigos) {
    // The size check also keeps the writes within the fixed array of Codigos. On a false return
    // the codes may be partly written and must not be used.
    if (!valida_ || texto.size() > kMaximo) return false;
    codigos.n = static_cast<uint8_t>(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const int n = Numero(texto[i].unicode());
        if (n < 0) return false;
        codigos.c[i] = static_cast<uint8_t>(n);
        // Both characters are learnt by now, and the later of the two measured this pair in
        // Aprender, so the entry is filled in.
        if (i > 0 && kerning_[codigos.c[i - 1] * 256u + codigos.c[i]] == kParSemSoma) return false;
    }
    return true;
}

qreal GlifosTexto::Avanco(const Codigos& c) const {
    qreal x = 0;
    // Kerning counts only between neighbours: advances of 7 and 7 with a kerning of -0.5 make
    // 13.5.
    for (int i = 0; i < c.n; ++i) x += avancos_[c.c[i]] + (i + 1 < c.n ? Kerning(c.c[i], c.c[i + 1]) : 0);
    return x;
}

qreal GlifosTexto::Largura(const Codigos& c) const {
    // Only the last glyph's excess widens the line; an inner one's reaches over its neighbour.
    return c.n ? Avanco(c) + excessos_[c.c[c.n - 1]] : 0;
}

void GlifosTexto::Desenhar(QPainter* p, const QPointF& origem, const Codigos& c) const {
    qreal x = 0;
    for (int i = 0; i < c.n; ++i) {
        glifosDesenho_[i] = glifos_[c.c[i]];
        posicoesDesenho_[i] = QPointF(x, 0);
        x += avancos_[c.c[i]] + (i + 1 < c.n ? Kerning(c.c[i], c.c[i + 1]) : 0);
    }
    // setRawData does not copy the arrays, so they are members that outlive the call, and they are
    // filled again before each drawing.
    corrida_.setRawData(glifosDesenho_, posicoesDesenho_, c.n);
    p->drawGlyphRun(origem, corrida_);
}

}  // namespace quodrel
