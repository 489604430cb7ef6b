/*
 * Lays a branch's quarterly statement out on A4 pages and draws it on a paged device or into PDF
 * bytes. The PaginasExtrato constructor turns the data into texts and a flat list of blocks, each
 * with a height and a drawing function, and Paginar then gives each block a page and a vertical
 * position. Drawing replays that plan page by page: stamp, header, blocks, footer. Heights must
 * therefore be right before pagination, and the block list must not change after it, since the
 * pages hold pointers into it. Coordinates are in points, and DesenharExtrato scales them to the
 * device.
 */
#include "ExtratoPdf.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "data/Erros.h"
#include "report/Cores.h"
#include "report/FormatoNumero.h"
#include "report/Legenda.h"
#include "report/Regua.h"
#include "scoring/CamposPremiacao.h"
#include "scoring/NomesCampos.h"

namespace quodrel {

namespace {

// A4 in points; the whole page is laid out in points.
constexpr double kLarguraPagina = 595.276, kAlturaPagina = 841.89;
constexpr double kMargem = 34;  // 12 mm
// 595.276 - 2 * 34 = 527.276 points, the width shared by the table, the boxes and the wrapped
// text.
constexpr double kLargura = kLarguraPagina - 2 * kMargem;
constexpr double kAlturaRodape = 16;
// 841.89 - 34 - 16 - 6 = 785.89. The footer's rule is at 791.89, so content that ends here stays 6
// points above it.
constexpr double kFimConteudo = kAlturaPagina - kMargem - kAlturaRodape - 6;
constexpr double kEspaco = 8;  // between sections
constexpr double kFolga = 3;   // inside a cell

// Sizes in points (the page is drawn in points), none under 8.
QFont Fonte(int pontos, bool negrito = false, bool italico = false) {
    QFont f(QStringLiteral("Arial"));
    // Pixels here are the painter's logical units, which the page scale turns into points. A point
    // size would be resolved against the device's resolution and then scaled a second time.
    f.setPixelSize(pontos);
    f.setBold(negrito);
    f.setItalic(italico);
    // The layout measures what the PDF will hold: outlines at their design widths.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

const QColor kCinza(90, 90, 90);
const QColor kLinhaClara(205, 205, 205);
const QColor kBorda(150, 150, 150);
const QColor kVermelhoTexto(176, 0, 0);
const QColor kVerdeTexto(0, 120, 0);

// A string_view need not end in a null character, so the size is passed along with the pointer.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

QString TextoTrimestre(int trimestre, int ano) { return QStringLiteral("%1º trimestre de %2").arg(trimestre).arg(ano); }
// The ordinal takes the feminine form because it is used for "posição".
QString Ordinal(int n) { return QStringLiteral("%1ª").arg(n); }

// The text in lines no wider than largura, each paragraph on lines of its own.
std::vector<QString> Quebrar(const QString& texto, const QFont& fonte, double largura) {
    // Blank paragraphs inside the text are kept as empty lines, but those at the end are dropped.
    // Empty or all-blank text therefore gives an empty vector, which the constructor uses to tell
    // that there is no observation. Each line is trimmed, so indentation is lost.
    std::vector<QString> linhas;
    QTextOption opcao;
    // Breaks between words where it can, and inside a word that is wider than the line on its own,
    // so a long unbroken string cannot run past the width.
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (QString paragrafo : texto.split(QLatin1Char('\n'))) {
        // Text with CR LF line ends leaves a CR after the split on LF; it must not reach the
        // layout as a character.
        paragrafo.remove(QLatin1Char('\r'));
        paragrafo.replace(QLatin1Char('\t'), QLatin1Char(' '));
        if (paragrafo.trimmed().isEmpty()) {
            // createLine is not needed for a blank paragraph; an empty string stands for its line
            // and still takes up a line's height when drawn.
            linhas.emplace_back();
            continue;
        }
        QTextLayout layout(paragrafo, fonte);
        layout.setTextOption(opcao);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(largura);
            // The layout only says where each line starts and how long it is, so the text is cut
            // out of the paragraph itself.
            linhas.push_back(paragrafo.mid(l.textStart(), l.textLength()).trimmed());
        }
        layout.endLayout();
    }
    while (!linhas.empty() && linhas.back().isEmpty()) linhas.pop_back();
    return linhas;
}

// Sets the font and pen on each call and does not restore them, so callers that draw lines or
// frames set their own pen first.
void Texto(QPainter& p, const QRectF& r, int alinhamento, const QString& t, const QFont& f,
           const QColor& cor = Qt::black) {
    p.setFont(f);
    p.setPen(cor);
    p.drawText(r, alinhamento, t);
}

// A colour swatch with a thin border, white when there is no band. The brush is cleared at the end
// because later drawRect calls, such as the frames of the summary boxes, would otherwise be filled
// with the swatch's colour.
void Amostra(QPainter& p, const QRectF& r, int faixa) {
    p.setPen(QPen(kBorda, 0.5));
    p.setBrush(faixa == SemFaixa ? QColor(Qt::white) : CorQt(CorDaFaixa(faixa)));
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
}

// Numbers in the locale, as the grid writes them.
class Formatos {
public:
    explicit Formatos(const QLocale& l) : locais_(l) {}

    QString Dinheiro(double v) const { return FormatarNumero(v, kFormatoMoeda, locais_); }
    // A stored figure in its field's format; a count without one as a whole number.
    QString Figura(std::string_view campo, double v) const {
        // The format comes from the field's label. When that is empty, 12 uses the whole-number
        // format, while 12.5 uses the money format so that its fraction is not lost.
        std::string_view formato = RotuloDoCampo(campo).formato;
        if (formato.empty()) formato = v == std::floor(v) ? "#,###,###,##0" : kFormatoMoeda;
        return FormatarNumero(v, formato, locais_);
    }
    // Two decimals, or as many more as it takes for the value shown to fall
    // in the band the value itself fell in (an index of 94.996 against a
    // threshold of 95 is not shown as 95,00).
    QString NaFaixa(double x, const std::function<int(double)>& faixa, const char* sufixo) const {
        // The band of the unrounded value is the reference. With a limit of 95 and x = 94.996, two
        // places round to 95.00, which falls in another band, so the loop goes on; three places
        // give 94.996, in the same band, and that precision is used.
        const int certa = faixa(x);
        for (int casas = 2; casas <= 8; ++casas) {
            const double p = std::pow(10.0, casas);
            if (faixa(std::round(x * p) / p) != certa) continue;
            const std::string formato = "#,###,###,##0." + std::string(static_cast<size_t>(casas), '0') + sufixo;
            return FormatarNumero(x, formato, locais_);
        }
        // Reached when even eight places land in another band: the value is then written with up
        // to 15 significant digits instead of a fixed number of decimals.
        return locais_.agrupado.toString(x, 'g', 15) + QString::fromUtf8(sufixo);
    }

private:
    LocaisNumero locais_;
};

// The statement's columns, left to right.
enum ColunaExtrato { cIndicador, cRealizado, cBase, cIndice, cFaixa, cRegua, cPeso, cPontos, cValor, kNumColunas };
struct Coluna {
    const char* titulo;
    double largura;
    int alinhamento;
};
constexpr Coluna kColunas[kNumColunas] = {
    {"Indicador", 118, Qt::AlignLeft}, {"Realizado", 60, Qt::AlignRight}, {"Meta ou base", 60, Qt::AlignRight},
    {"Índice", 50, Qt::AlignRight},    {"Faixa", 56, Qt::AlignLeft},      {"Régua", 56, Qt::AlignHCenter},
    {"Peso", 32, Qt::AlignRight},      {"Pontos", 36, Qt::AlignRight},    {"Valor (R$)", 59, Qt::AlignRight},
};
// The widths add up to 527 against a page width of 527.276; the half point of tolerance on each
// side allows whole numbers in the table.
constexpr bool ColunasNaLargura() {
    double soma = 0;
    for (const Coluna& c : kColunas) soma += c.largura;
    return soma > kLargura - 0.5 && soma < kLargura + 0.5;
}
static_assert(ColunasNaLargura(), "the statement's columns fill the page's width");

// The left margin plus the widths of the columns before c: for cBase, 34 + 118 + 60 = 212.
double InicioDaColuna(int c) {
    double x = kMargem;
    for (int i = 0; i < c; ++i) x += kColunas[i].largura;
    return x;
}
// The column's area less kFolga on both sides. The cBase cell runs from x = 215 and is 54 wide.
QRectF Celula(int c, double y, double altura) {
    return QRectF(InicioDaColuna(c) + kFolga, y, kColunas[c].largura - 2 * kFolga, altura);
}

// What a row of the table shows of one indicator.
struct LinhaIndicador {
    QString nome;
    std::array<QString, kNumColunas> textos;
    bool pontuado = false;
    int faixa = SemFaixa;
    std::optional<Regua> regua;
    std::vector<std::pair<QString, QColor>> notas;  // lines under it, each with its colour
};

constexpr double kAlturaLinha1 = 12.5;
constexpr double kAlturaNota = 9.5;

}  // namespace

// Blocks point to each other and the pages point to blocks, all inside this one object. It is held
// through a unique_ptr, so those addresses stay put if the pointer is handed on; a copy would
// still point into the original.
struct PaginasExtrato::Composicao {
    struct Bloco {
        double altura = 0;
        // Called with the block's top as y. It must draw within altura, because the next block is
        // placed right after that height.
        std::function<void(QPainter&, double)> desenhar;
        // Drawn first when this block opens a page (the table's titles).
        const Bloco* continuacao = nullptr;
        // Looks one block ahead only, which is enough for a heading and the first block under it.
        bool comOProximo = false;  // on the same page as the block after it
    };

    std::function<void(QPainter&)> cabecalho;
    double fimCabecalho = 0;
    QString rodapeEsquerda;
    QString carimbo;
    std::vector<Bloco> blocos;
    // Kept outside blocos because the same block may be drawn at the top of several pages, and
    // because its address must not move while blocos grows.
    Bloco titulosTabela, obsContinua;
    // For each page, the blocks to draw and the top of each. The pointers refer to blocos,
    // titulosTabela and obsContinua, so they last only as long as blocos is not resized.
    std::vector<std::vector<std::pair<const Bloco*, double>>> paginas;

    void Paginar();
    void Rodape(QPainter& p, int pagina) const;
    void Carimbo(QPainter& p) const;
};

namespace {

using Bloco = PaginasExtrato::Composicao::Bloco;

// One block for all the lines, which therefore never split between pages. Text that may run over a
// page has to be passed one line at a time, as the constructor does with the observation.
Bloco BlocoLinhas(std::vector<QString> linhas, const QFont& fonte, double alturaLinha, const QColor& cor,
                  double recuo = 0) {
    Bloco b;
    // The height is taken before the lines are moved into the drawing function, which leaves the
    // vector here with nothing to count.
    b.altura = alturaLinha * static_cast<double>(linhas.size());
    b.desenhar = [linhas = std::move(linhas), fonte, alturaLinha, cor, recuo](QPainter& p, double y) {
        for (const QString& l : linhas) {
            Texto(p, QRectF(kMargem + recuo, y, kLargura - recuo, alturaLinha), Qt::AlignLeft | Qt::AlignVCenter, l,
                  fonte, cor);
            y += alturaLinha;
        }
    };
    return b;
}

Bloco Espaco(double altura) {
    Bloco b;
    b.altura = altura;
    b.desenhar = [](QPainter&, double) {};
    return b;
}

// Why the row has no concept, in words.
QString MotivoDaParada(const RastroLinha& r) {
    if (r.indicadorFalha >= 0)
        return QStringLiteral("o cálculo parou no indicador %1")
            .arg(Q(kIndicadores[static_cast<size_t>(r.indicadorFalha)].nome));
    return QStringLiteral("o cálculo parou: %1").arg(Q(r.falha));
}

// Fills the row in stages, as far as the calculation got. An indicator not read keeps dashes and a
// note with the reason; one that was read gets its figures, ruler and formula; one that was scored
// also gets band, weight, points and value. Observations come last, whichever stage was reached.
LinhaIndicador MontarLinha(const Extrato& e, size_t i, const Formatos& f) {
    const Indicador& ind = kIndicadores[i];
    const RastroIndicador& t = e.rastro.indicadores[i];
    const RastroLinha& r = e.rastro;
    LinhaIndicador l;
    l.nome = Q(ind.nome);
    const QString nada = QStringLiteral("—");
    // Every column starts as a dash, so a figure that is missing further down, such as a base the
    // indicator does not use or an absent weight, needs no case of its own.
    l.textos.fill(nada);
    l.textos[cIndicador] = l.nome;
    if (!t.lido) {
        l.notas.push_back({QStringLiteral("Não calculado: %1.").arg(MotivoDaParada(r)), kCinza});
    } else {
        const NomesFiguras nomes = NomesDasFiguras(ind);
        l.textos[cRealizado] = f.Figura(ind.colunaA, t.a);
        if (!ind.colunaB.empty()) l.textos[cBase] = f.Figura(ind.colunaB, t.b);
        l.regua = ReguaDoIndicador(ind, t);
        if (t.indice) {
            const bool emReais = ind.formula == Formula::Endividamento || ind.formula == Formula::Penalidade;
            // The index is rounded against the ruler's own bands, so number and ruler agree.
            // Without a ruler the function answers 0 for any value, which means two decimals are
            // always accepted.
            const std::optional<Regua>& g = l.regua;
            l.textos[cIndice] = f.NaFaixa(
                *t.indice, [&g](double x) { return g ? g->Faixa(x) : 0; }, emReais ? "" : " %");
        }
        // The indicator that stopped the calculation was read but has no valid formula text to
        // show, so the description of the failure takes its place.
        if (r.indicadorFalha == static_cast<int>(i)) {
            l.notas.push_back({QStringLiteral("O cálculo parou aqui: %1.").arg(Q(DescreverFalha(ind, t.a, t.b, nomes))),
                               kVermelhoTexto});
        } else {
            QString formula = Q(TextoFormula(ind, t.a, t.b, nomes));
            if (ind.formula != Formula::Penalidade)
                formula += ind.direcao == Direcao::Crescente ? QStringLiteral(" · maior é melhor")
                                                             : QStringLiteral(" · menor é melhor");
            l.notas.push_back({formula, kCinza});
        }
    }
    if (t.pontuado) {
        l.pontuado = true;
        l.faixa = t.faixa;
        l.textos[cFaixa] = NomeDaFaixa(t.faixa);
        if (t.peso) l.textos[cPeso] = f.Dinheiro(*t.peso);
        l.textos[cPontos] = f.Dinheiro(t.pontos);
        l.textos[cValor] = f.Dinheiro(t.valor);
    }
    for (const QString& o : e.observacoes[i]) l.notas.push_back({o, kVermelhoTexto});
    return l;
}

// A row of the table: the first line of figures, then its notes, wrapped.
Bloco BlocoIndicador(LinhaIndicador l) {
    const QFont fNota = Fonte(8);
    // Must equal the width of the rectangle the notes are drawn in below: 527.276 - 6 - 8 =
    // 513.276. If only one of them changes, lines get cut or break too early.
    const double larguraNota = kLargura - 2 * kFolga - 8;
    std::vector<std::pair<QString, QColor>> notas;
    for (const auto& [texto, cor] : l.notas)
        for (const QString& linha : Quebrar(texto, fNota, larguraNota)) notas.push_back({linha, cor});
    // From here each note is one printed line, so the count of notes gives the height directly.
    l.notas = std::move(notas);
    Bloco b;
    // A row with two note lines takes 12.5 + 2 * 9.5 + 1.5 = 33 points. It is worked out before l
    // is moved into the drawing function, which captures the height for the rule at the bottom.
    b.altura = kAlturaLinha1 + kAlturaNota * static_cast<double>(l.notas.size()) + 1.5;
    b.desenhar = [l = std::move(l), fNota, altura = b.altura](QPainter& p, double y) {
        const QFont fNome = Fonte(9, true), fNumero = Fonte(8);
        for (int c = 0; c < kNumColunas; ++c) {
            // The ruler's column holds a drawing, not text; it is drawn after the loop, and only
            // if the indicator has one.
            if (c == cRegua) continue;
            QRectF r = Celula(c, y, kAlturaLinha1);
            if (c == cFaixa && l.pontuado) {
                Amostra(p, QRectF(r.left(), r.center().y() - 3.5, 7, 7), l.faixa);
                // Moves the band's name past the 7-point swatch, with 3 points between them.
                r.setLeft(r.left() + 10);
            }
            Texto(p, r, kColunas[c].alinhamento | Qt::AlignVCenter, l.textos[static_cast<size_t>(c)],
                  c == cIndicador ? fNome : fNumero);
        }
        if (l.regua) DesenharRegua(p, Celula(cRegua, y + 1.5, kAlturaLinha1 - 2.5), *l.regua);
        double yn = y + kAlturaLinha1;
        for (const auto& [texto, cor] : l.notas) {
            Texto(p, QRectF(kMargem + kFolga + 8, yn, kLargura - 2 * kFolga - 8, kAlturaNota),
                  Qt::AlignLeft | Qt::AlignVCenter, texto, fNota, cor);
            yn += kAlturaNota;
        }
        p.setPen(QPen(kLinhaClara, 0.5));
        p.drawLine(QPointF(kMargem, y + altura), QPointF(kMargem + kLargura, y + altura));
    };
    return b;
}

Bloco BlocoTitulosTabela() {
    Bloco b;
    // A 15-point bar and 2 points of air before the first row.
    b.altura = 17;
    // Keeps the titles with the first indicator, so they cannot be left alone at the foot of a
    // page.
    b.comOProximo = true;
    b.desenhar = [](QPainter& p, double y) {
        p.fillRect(QRectF(kMargem, y, kLargura, 15), CorQt(kCorTitulo));
        const QFont f = Fonte(8, true);
        for (int c = 0; c < kNumColunas; ++c)
            Texto(p, Celula(c, y, 15), kColunas[c].alinhamento | Qt::AlignVCenter,
                  QString::fromUtf8(kColunas[c].titulo), f, Qt::white);
    };
    return b;
}

// The concept, the three awards, and whether the award is due.
std::vector<Bloco> BlocosResumo(const Extrato& e, const Formatos& f) {
    const RastroLinha& r = e.rastro;
    const TLimitesIndicador lc = r.limitesConceito;
    // The same function picks the decimals, the band's name and the box's colour, so the three
    // cannot disagree. The limits are copied into it.
    const auto faixaConceito = [lc](double x) { return ClassificarFaixa(x, lc, Direcao::Crescente); };
    const QString nada = QStringLiteral("—");
    struct Caixa {
        QString titulo, valor, abaixo;
        int faixa;
    };
    std::array<Caixa, 4> caixas = {{
        {QStringLiteral("Conceito"), r.conceito ? f.NaFaixa(*r.conceito, faixaConceito, "") : nada,
         r.conceito ? NomeDaFaixa(faixaConceito(*r.conceito)) : QString(),
         r.conceito ? faixaConceito(*r.conceito) : -1},
        {QStringLiteral("Financeiro (25 %)"), r.financeiro ? f.Dinheiro(*r.financeiro) : nada, QString(), -1},
        {QStringLiteral("Administrador (75 %)"), r.administrador ? f.Dinheiro(*r.administrador) : nada, QString(), -1},
        {QStringLiteral("Total"), r.total ? f.Dinheiro(*r.total) : nada, QStringLiteral("premiação da filial (R$)"),
         -1},
    }};
    std::vector<Bloco> blocos;
    Bloco b;
    b.altura = 46;
    b.desenhar = [caixas](QPainter& p, double y) {
        const double w = kLargura / 4;
        for (size_t i = 0; i < caixas.size(); ++i) {
            const Caixa& c = caixas[i];
            const QRectF r(kMargem + w * static_cast<double>(i), y, w, 44);
            // Only the concept can have a band; the other boxes carry -1 and stay white, as does
            // the concept's box when there is no concept.
            p.fillRect(r, c.faixa > SemFaixa ? CorQt(CorDaFaixa(c.faixa)) : QColor(Qt::white));
            p.setPen(QPen(kBorda, 0.5));
            p.drawRect(r);
            Texto(p, QRectF(r.left(), y + 2, w, 10), Qt::AlignHCenter | Qt::AlignVCenter, c.titulo, Fonte(8), kCinza);
            Texto(p, QRectF(r.left(), y + 12, w, 20), Qt::AlignHCenter | Qt::AlignVCenter, c.valor, Fonte(14, true));
            Texto(p, QRectF(r.left(), y + 32, w, 10), Qt::AlignHCenter | Qt::AlignVCenter, c.abaixo, Fonte(8), kCinza);
        }
    };
    blocos.push_back(std::move(b));

    QString frase;
    QColor cor = Qt::black;
    // Tested first because the other two sentences quote the concept. They reuse the text of the
    // first box, so that the reader sees the same digits in both places, even when extra decimals
    // were needed to keep it below the limit.
    if (!r.conceito) {
        frase = QStringLiteral("Premiação não apurada: %1; o conceito e a premiação ficam sem valor.")
                    .arg(MotivoDaParada(r));
        cor = kVermelhoTexto;
    } else if (r.cores.premioDevido) {
        frase = QStringLiteral("Premiação devida: o conceito %1 alcançou o limite azul do conceito (%2).")
                    .arg(caixas[0].valor, f.Dinheiro(lc.AZUL));
        cor = kVerdeTexto;
    } else {
        frase = QStringLiteral("Premiação não devida: o conceito %1 ficou abaixo do limite azul do conceito (%2).")
                    .arg(caixas[0].valor, f.Dinheiro(lc.AZUL));
        cor = kVermelhoTexto;
    }
    const QFont fFrase = Fonte(10, true);
    blocos.push_back(BlocoLinhas(Quebrar(frase, fFrase, kLargura), fFrase, 14, cor));
    blocos.push_back(Espaco(kEspaco - 2));
    return blocos;
}

// ▲ better than the quarter before, ▼ worse, = the same.
struct Mudanca {
    QString texto, seta;
    QColor cor;
};
// The arrow follows the values, not the texts, so two amounts that print alike can still show ▲ or
// ▼. With menorEMelhor, going from position 5 to 3 gives ▲. If either value is missing there is no
// arrow, only the two texts.
Mudanca Comparar(const QString& antes, const QString& agora, std::optional<double> vAntes, std::optional<double> vAgora,
                 bool menorEMelhor) {
    Mudanca m{antes + QStringLiteral(" → ") + agora, QString(), kCinza};
    if (!vAntes || !vAgora) return m;
    const bool melhor = menorEMelhor ? *vAgora < *vAntes : *vAgora > *vAntes;
    const bool pior = menorEMelhor ? *vAgora > *vAntes : *vAgora < *vAntes;
    if (melhor)
        m = {m.texto, QStringLiteral("▲"), kVerdeTexto};
    else if (pior)
        m = {m.texto, QStringLiteral("▼"), kVermelhoTexto};
    else
        m = {m.texto, QStringLiteral("="), kCinza};
    return m;
}

std::vector<Bloco> BlocosComparacao(const Extrato& e, const Formatos& f) {
    std::vector<Bloco> blocos;
    const QFont fTitulo = Fonte(9, true);
    const QString titulo =
        QStringLiteral("Comparação com o %1").arg(TextoTrimestre(e.trimestreAnterior, e.anoAnterior));
    blocos.push_back(BlocoLinhas({titulo}, fTitulo, 12, Qt::black));
    blocos.back().comOProximo = true;
    // Without results for the quarter before, a sentence replaces the three comparisons, and the
    // heading and the gap after it stay the same.
    if (!e.anterior) {
        blocos.push_back(BlocoLinhas({QStringLiteral("A filial não tem resultados no %1.")
                                          .arg(TextoTrimestre(e.trimestreAnterior, e.anoAnterior))},
                                     Fonte(9), 13, kCinza));
        blocos.push_back(Espaco(kEspaco));
        return blocos;
    }
    const ColocacaoFilial& a = *e.anterior;
    const RastroLinha& r = e.rastro;
    const QString nada = QStringLiteral("—");
    auto dinheiro = [&](std::optional<double> v) { return v ? f.Dinheiro(*v) : nada; };
    const TLimitesIndicador lc = r.limitesConceito;
    // Position is the one item where a smaller number is better. The texts are built now and
    // captured by value in the drawing function.
    const std::array<std::pair<QString, Mudanca>, 3> itens = {{
        {QStringLiteral("Posição"), Comparar(QStringLiteral("%1 de %2").arg(Ordinal(a.posicao)).arg(e.filiaisAnterior),
                                             QStringLiteral("%1 de %2").arg(Ordinal(e.posicao)).arg(e.filiais),
                                             double(a.posicao), double(e.posicao), true)},
        {QStringLiteral("Conceito"),
         Comparar(dinheiro(a.conceito),
                  r.conceito
                      ? f.NaFaixa(
                            *r.conceito, [lc](double x) { return ClassificarFaixa(x, lc, Direcao::Crescente); }, "")
                      : nada,
                  a.conceito, r.conceito, false)},
        {QStringLiteral("Premiação total (R$)"),
         Comparar(dinheiro(a.premiacao), dinheiro(r.total), a.premiacao, r.total, false)},
    }};
    Bloco b;
    b.altura = 26;
    b.desenhar = [itens](QPainter& p, double y) {
        const double w = kLargura / 3;
        for (size_t i = 0; i < itens.size(); ++i) {
            const double x = kMargem + w * static_cast<double>(i);
            Texto(p, QRectF(x + kFolga, y, w, 10), Qt::AlignLeft | Qt::AlignVCenter, itens[i].first, Fonte(8), kCinza);
            const QFont fv = Fonte(11, true);
            const Mudanca& m = itens[i].second;
            Texto(p, QRectF(x + kFolga, y + 10, w, 14), Qt::AlignLeft | Qt::AlignVCenter, m.texto, fv);
            // Measured in the font it was drawn with, so that the arrow starts 5 points after the
            // text, whatever its length.
            const double largura = QFontMetricsF(fv).horizontalAdvance(m.texto);
            Texto(p, QRectF(x + kFolga + largura + 5, y + 10, 20, 14), Qt::AlignLeft | Qt::AlignVCenter, m.seta, fv,
                  m.cor);
        }
    };
    blocos.push_back(std::move(b));
    blocos.push_back(Espaco(kEspaco - 2));
    return blocos;
}

std::vector<Bloco> BlocosLegenda(const Extrato& e, const QLocale& local) {
    std::vector<Bloco> blocos;
    blocos.push_back(BlocoLinhas({QStringLiteral("Faixas do trimestre")}, Fonte(9, true), 12, Qt::black));
    blocos.back().comOProximo = true;
    const std::vector<ItemLegenda> itens = LegendaDasFaixas(e.parametros, local);
    Bloco b;
    // Two items to a line, an odd one taking a line to itself: 5 items make 3 lines, so 11 * 3 + 2
    // = 35 points.
    b.altura = 11 * std::ceil(static_cast<double>(itens.size()) / 2) + 2;
    b.desenhar = [itens](QPainter& p, double y) {
        const double w = kLargura / 2;
        for (size_t i = 0; i < itens.size(); ++i) {
            // Fills across, then down: item 3 goes to the right column (3 % 2 = 1) of the second
            // line (3 / 2 = 1).
            const double x = kMargem + w * static_cast<double>(i % 2), yi = y + 11 * static_cast<double>(i / 2);
            Amostra(p, QRectF(x + kFolga, yi + 2, 7, 7), itens[i].faixa);
            const QFont fTitulo = Fonte(8, true);
            // The bold title's width sets where the plain text begins, since the two are drawn as
            // separate strings on one line.
            const double lt = QFontMetricsF(fTitulo).horizontalAdvance(itens[i].titulo);
            Texto(p, QRectF(x + kFolga + 11, yi, lt + 1, 11), Qt::AlignLeft | Qt::AlignVCenter, itens[i].titulo,
                  fTitulo);
            Texto(p, QRectF(x + kFolga + 11 + lt + 4, yi, w - lt - 20, 11), Qt::AlignLeft | Qt::AlignVCenter,
                  QStringLiteral("— ") + itens[i].texto, Fonte(8));
        }
    };
    blocos.push_back(std::move(b));
    blocos.push_back(Espaco(kEspaco - 2));
    return blocos;
}

}  // namespace

// Goes through the blocks once, from the top down, and needs fimCabecalho and the complete list.
// There is always at least one page.
void PaginasExtrato::Composicao::Paginar() {
    paginas.assign(1, {});
    double y = fimCabecalho;
    for (size_t k = 0; k < blocos.size(); ++k) {
        const Bloco& b = blocos[k];
        // A block tied to the next one asks for room for both. Titles (17) at y = 760 would fit
        // alone, ending at 777, but with a first row of 23.5 they reach 800.5, past 785.89, so
        // both go to the next page.
        const double preciso = b.altura + (b.comOProximo && k + 1 < blocos.size() ? blocos[k + 1].altura : 0);
        // A page with nothing on it takes the block even if it is too tall; starting another page
        // would give it no more room.
        if (y + preciso > kFimConteudo && !paginas.back().empty()) {
            paginas.emplace_back();
            y = fimCabecalho;
            // Repeats the heading only when the break falls on a block that has one. When the
            // table's titles themselves open the page, the rows follow them and nothing is
            // repeated.
            if (b.continuacao) {
                paginas.back().push_back({b.continuacao, y});
                y += b.continuacao->altura;
            }
        }
        paginas.back().push_back({&b, y});
        y += b.altura;
    }
}

// The page index counts from 0 and is printed from 1. The total is the number of pages, so this is
// right only after Paginar has run.
void PaginasExtrato::Composicao::Rodape(QPainter& p, int pagina) const {
    const double y = kAlturaPagina - kMargem - kAlturaRodape;
    p.setPen(QPen(kBorda, 0.5));
    p.drawLine(QPointF(kMargem, y), QPointF(kMargem + kLargura, y));
    const QRectF r(kMargem, y + 2, kLargura, kAlturaRodape - 2);
    Texto(p, r, Qt::AlignLeft | Qt::AlignVCenter, rodapeEsquerda, Fonte(8), kCinza);
    Texto(p, r, Qt::AlignRight | Qt::AlignVCenter,
          QStringLiteral("Página %1 de %2").arg(pagina + 1).arg(static_cast<int>(paginas.size())), Fonte(8), kCinza);
}

void PaginasExtrato::Composicao::Carimbo(QPainter& p) const {
    if (carimbo.isEmpty()) return;
    // As large as fits across the page's diagonal, up to a size that stays a stamp.
    QFont f = Fonte(100, true);
    const double diagonal = std::hypot(kLarguraPagina, kAlturaPagina);
    const double largura100 = QFontMetricsF(f).horizontalAdvance(carimbo);
    f.setPixelSize(std::max(8, std::min(130, static_cast<int>(100 * diagonal * 0.6 / std::max(largura100, 1.0)))));
    p.save();
    // The origin moves to the middle of the page before the turn, so the text rotates about the
    // centre. The negative angle, about 55 degrees, makes it rise from bottom left to top right.
    p.translate(kLarguraPagina / 2, kAlturaPagina / 2);
    p.rotate(-std::atan(kAlturaPagina / kLarguraPagina) * 180 / std::numbers::pi);
    Texto(p, QRectF(-diagonal / 2, -100, diagonal, 200), Qt::AlignCenter, carimbo, f, QColor(200, 0, 0, 56));
    p.restore();
}

// All texts are formatted and measured here, and the drawing functions capture the results, not
// references to e or o. Blocks are added in reading order, and Paginar comes last, once the list
// has stopped growing.
PaginasExtrato::PaginasExtrato(const Extrato& e, const OpcoesExtrato& o) : c_(std::make_unique<Composicao>()) {
    const Formatos f(o.local);
    Composicao& c = *c_;
    c.carimbo = o.carimbo;

    // The header, on every page.
    const QString empresa = e.empresa.trimmed();
    const QString titulo = QStringLiteral("Extrato da filial %1").arg(e.filial);
    const QString trimestre = TextoTrimestre(e.trimestre, e.ano);
    const QString posicao =
        QStringLiteral("Posição no trimestre: %1 de %2 filiais, pelo conceito").arg(Ordinal(e.posicao)).arg(e.filiais);
    // Must match what the header function below uses: 14 for the company if there is one, 22 for
    // the title, 14 for the position and 8 around the rule. With a company it comes to 92, without
    // one to 78.
    c.fimCabecalho = kMargem + (empresa.isEmpty() ? 0 : 14) + 22 + 14 + 8;
    c.cabecalho = [empresa, titulo, trimestre, posicao](QPainter& p) {
        double y = kMargem;
        if (!empresa.isEmpty()) {
            Texto(p, QRectF(kMargem, y, kLargura, 14), Qt::AlignLeft | Qt::AlignVCenter, empresa, Fonte(10, true),
                  CorQt(kCorTitulo));
            y += 14;
        }
        Texto(p, QRectF(kMargem, y, kLargura, 22), Qt::AlignLeft | Qt::AlignVCenter, titulo, Fonte(16, true));
        Texto(p, QRectF(kMargem, y, kLargura, 22), Qt::AlignRight | Qt::AlignVCenter, trimestre, Fonte(12, true));
        y += 22;
        Texto(p, QRectF(kMargem, y, kLargura, 14), Qt::AlignLeft | Qt::AlignVCenter, posicao, Fonte(9));
        y += 14;
        p.setPen(QPen(CorQt(kCorTitulo), 1));
        p.drawLine(QPointF(kMargem, y + 3), QPointF(kMargem + kLargura, y + 3));
    };
    const QString quando = o.local.toString(e.emitidoEm, QLocale::ShortFormat);
    // Both values go into one arg call, so a % sequence in the user's name is printed as it is and
    // not taken for a placeholder.
    c.rodapeEsquerda = e.usuario.isEmpty() ? QStringLiteral("Emitido em %1").arg(quando)
                                           : QStringLiteral("Emitido em %1 por %2").arg(quando, e.usuario);

    auto juntar = [&c](std::vector<Bloco> v) {
        for (Bloco& b : v) c.blocos.push_back(std::move(b));
    };
    juntar(BlocosResumo(e, f));
    juntar(BlocosComparacao(e, f));
    c.titulosTabela = BlocoTitulosTabela();
    // This copy is drawn at the top of later pages, where Paginar places the row right after it.
    c.titulosTabela.comOProximo = false;
    c.blocos.push_back(BlocoTitulosTabela());
    for (size_t i = 0; i < kNumIndicadores; ++i) {
        c.blocos.push_back(BlocoIndicador(MontarLinha(e, i, f)));
        // Points to the member of Composicao, not to an element of blocos, so it stays valid when
        // the vector reallocates.
        c.blocos.back().continuacao = &c.titulosTabela;
    }
    c.blocos.push_back(Espaco(kEspaco - 2));
    juntar(BlocosLegenda(e, o.local));

    const QFont fObs = Fonte(9);
    c.blocos.push_back(BlocoLinhas({QStringLiteral("Observação")}, Fonte(9, true), 12, Qt::black));
    c.blocos.back().comOProximo = true;
    c.obsContinua = BlocoLinhas({QStringLiteral("Observação (continuação)")}, Fonte(9, true), 12, Qt::black);
    const std::vector<QString> linhas = Quebrar(e.obs, fObs, kLargura);
    if (linhas.empty()) {
        c.blocos.push_back(
            BlocoLinhas({QStringLiteral("Nenhuma observação neste trimestre.")}, Fonte(9, false, true), 12, kCinza));
    } else {
        for (const QString& l : linhas) {
            // One block per line lets a long observation run over to the next page at any line,
            // under the "continuação" heading.
            c.blocos.push_back(BlocoLinhas({l}, fObs, 11.5, Qt::black));
            c.blocos.back().continuacao = &c.obsContinua;
        }
    }
    c.Paginar();
}

// Defined here, where Composicao is a complete type, because unique_ptr needs the whole type to
// delete it.
PaginasExtrato::~PaginasExtrato() = default;

int PaginasExtrato::Total() const { return static_cast<int>(c_->paginas.size()); }

// Expects a painter already scaled so that one unit is a point. The page counts from 0, and at()
// throws for one outside the range. The painter's state is saved and restored, so the caller gets
// back its own pen, font and hints.
void PaginasExtrato::Desenhar(QPainter& p, int pagina) const {
    const Composicao& c = *c_;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Under everything: the colours of the bands stay as the legend shows them.
    c.Carimbo(p);
    c.cabecalho(p);
    for (const auto& [bloco, y] : c.paginas.at(static_cast<size_t>(pagina))) bloco->desenhar(p, y);
    c.Rodape(p, pagina);
    p.restore();
}

void DesenharExtrato(const Extrato& e, QPagedPaintDevice& dispositivo, const OpcoesExtrato& o) {
    const PaginasExtrato paginas(e, o);
    QPainter p;
    if (!p.begin(&dispositivo)) throw EErroArquivo("Não foi possível começar a desenhar o extrato");
    // Device units per point; at 1200 dots per inch, about 1200 / 72 = 16.67. Taking the smaller
    // ratio keeps the proportions and fits the whole page on paper of another shape.
    const double escala = std::min(dispositivo.width() / kLarguraPagina, dispositivo.height() / kAlturaPagina);
    for (int n = 0; n < paginas.Total(); ++n) {
        // begin already opened the first page, so a new one is asked for only from the second on.
        if (n > 0 && !dispositivo.newPage()) throw EErroArquivo("Não foi possível começar uma nova página do extrato");
        // Undone after each page; otherwise the next scale would multiply the one before it.
        p.save();
        p.scale(escala, escala);
        paginas.Desenhar(p, n);
        p.restore();
    }
    // Ended explicitly, because the painter's destructor would end the drawing without reporting a
    // failure.
    if (!p.end()) throw EErroArquivo("Não foi possível concluir o desenho do extrato");
}

QByteArray PdfDoExtrato(const Extrato& e, const OpcoesExtrato& o) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the bytes are returned, so nothing is still
        // writing to the buffer by then.
        QPdfWriter pdf(&buffer);
        pdf.setTitle(QStringLiteral("Extrato %1-%2 %3").arg(e.trimestre).arg(e.ano).arg(e.filial));
        pdf.setCreator(QStringLiteral("Quodrel"));
        pdf.setResolution(1200);
        // No margins on the device, since kMargem is already part of the layout. Margins here
        // would reduce the device's width and height and so shrink the whole page.
        pdf.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        DesenharExtrato(e, pdf, o);
    }
    return bytes;
}

}  // namespace quodrel
