/*
 * Lays out one branch's figures in a single grid and lets each of its four goals be edited either
 * as an amount or as a percentage. The constructor fills the boxes from the FichaMetas it gets and
 * keeps only a copy of its bases, which the later conversions need. Leaving a goal box
 * recalculates the percentage beside it, and leaving a percentage box rewrites the goal, so the
 * goal boxes hold the result in both cases. OK reads just those boxes through Metas(), hands them
 * to Gravar and then accepts. The heading can be aligned only once the layout has given the labels
 * their places, so that waits for showEvent.
 */
#include "TFormDetalhar.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <iterator>

#include "scoring/Catalogo.h"
#include "scoring/MetasCrescimento.h"
#include "ui/FonteArial.h"
#include "report/FormatoNumero.h"
#include "CentralizarNaTela.h"
#include "ui/TEditCurrencyXP.h"
#include "ui/TratadorErros.h"

namespace quodrel {

namespace {

constexpr std::string_view kFormatoMeta = kFormatoMoeda;
constexpr const char* kFormatoPercentualMeta = "0.00 %";
// This order (bike, moto, balcão, geral) is the index shared by the captions, the boxes, bases_
// and the arrays of FichaMetas; changing it in one place alone would pair a line with another
// line's figures.
constexpr const char* kSufixos[4] = {"Bike", "Moto", "Balcao", "Geral"};
constexpr const char* kLegendasMeta[4] = {"Meta para o Trimestre(Bike):", "Meta para o Trimestre(Moto):",
                                          "Meta para o Trimestre(Balcão):", "Meta para o Trimestre(Geral):"};

// The heading spans the last three columns, which take 80 + 10 + 100 + 10 + 100 = 300 pixels as
// long as nothing wider stretches them.
constexpr int kEspaco = 10;             // between the grid's columns
constexpr int kLarguraPercentual = 80;  // the percentage boxes
constexpr int kLarguraAnterior = 100;   // the earlier goals

// Builds the object name of a line's widget: Nome("EMeta", 2) gives "EMetaBalcao". linha must be
// below 4, as it indexes kSufixos unchecked.
QString Nome(const char* prefixo, size_t linha) {
    return QString::fromUtf8(prefixo) + QString::fromUtf8(kSufixos[linha]);
}

}  // namespace

TFormDetalhar::TFormDetalhar(const FichaMetas& f, QWidget* pai) : QDialog(pai), bases_(f.bases) {
    setObjectName(QStringLiteral("FormDetalhar"));
    setWindowTitle(QStringLiteral("Detalhes da Filial"));
    setFont(Arial(11));
    setFixedSize(713, 355);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(16, 10, 16, 10);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(kEspaco);
    g->setVerticalSpacing(3);
    raiz->addLayout(g);

    auto valor = [this](const char* nome, double v) {
        auto* l = new QLabel(FormatarNumero(v, kFormatoMeta), this);
        l->setObjectName(QString::fromUtf8(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto legenda = [this](const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setFont(Arial(11, true));
        return l;
    };
    // The grid row being filled, carried through the whole constructor: the title takes row 0, the
    // general figures 1 to 5, the goals 6 to 9 and the total sales row 10.
    int linha = 0;
    auto* titulo = new QLabel(QStringLiteral("Índices Gerais"), this);
    titulo->setFont(Arial(13, true));
    g->addWidget(titulo, linha++, 0, 1, 5);
    // Read in step with valoresGerais by index, so both lists must keep the same order. The second
    // member is the address of the label field, through which the loop stores the label it
    // creates.
    const std::pair<const char*, QLabel**> gerais[] = {
        {"Trimestre Ano Anterior:", &LAnoAnt}, {"Trimestre Anterior:", &LAnt}, {"Trimestre Atual:", &LAtual},
        {"Média Ano Anterior:", &LMediaAnt},   {"Média Ano Atual:", &LMediaAtual}};
    const std::pair<const char*, double> valoresGerais[] = {
        {"LAnoAnt", f.trimestreAnoAnterior}, {"LAnt", f.trimestreAnterior}, {"LAtual", f.trimestreAtual},
        {"LMediaAnt", f.mediaAnoAnterior},   {"LMediaAtual", f.mediaAnoAtual}};
    for (size_t i = 0; i < std::size(gerais); ++i) {
        g->addWidget(legenda(QString::fromUtf8(gerais[i].first)), linha, 0);
        *gerais[i].second = valor(valoresGerais[i].first, valoresGerais[i].second);
        g->addWidget(*gerais[i].second, linha, 1);
        ++linha;
    }
    // The heading's words stand over the percentage and the two columns of
    // earlier goals: its blanks are widened until "T. Ant." ends where the
    // last column does.
    auto* cabecalho = new QLabel(QStringLiteral("    %            T. Ano Ant.         T. Ant."), this);
    cabecalho->setObjectName(QStringLiteral("LCabecalhoMetas"));
    cabecalho->setFont(Arial(11, true));
    LCabecalho = cabecalho;
    // linha is already 6 here, so the heading goes back to row 5, beside the last general figure
    // and right above the first goal.
    g->addWidget(cabecalho, linha - 1, 2, 1, 3);

    for (size_t i = 0; i < 4; ++i) {
        g->addWidget(legenda(QString::fromUtf8(kLegendasMeta[i])), linha, 0);
        auto* meta = new TEditCurrencyXP(this);
        meta->setObjectName(Nome("EMeta", i));
        meta->SetFormatoExibicao(std::string(kFormatoMeta));
        meta->setFixedWidth(130);
        auto* per = new TEditCurrencyXP(this);
        per->setObjectName(Nome("EPer", i));
        per->SetFormatoExibicao(kFormatoPercentualMeta);
        per->setFixedWidth(kLarguraPercentual);
        // Tab and Enter move between the goals only; a percentage is reached with the mouse.
        per->setFocusPolicy(Qt::ClickFocus);
        EMeta[i] = meta;
        EPer[i] = per;
        const double b = f.bases[i], m = f.metas[i];
        // Without a percentage for this goal and base the box is left unset. The goal itself comes
        // from the ficha and not from the percentage, so rounding in the percentage cannot alter
        // it.
        if (const auto p = PercentualDaMeta(m, b)) per->SetValorReal(*p);
        meta->SetValorReal(m);
        LMetaAno[i] = valor("", f.metasAnoAnterior[i]);
        LMetaAno[i]->setObjectName(Nome("LMetaAno", i));
        LMetaTrimestre[i] = valor("", f.metasTrimestreAnterior[i]);
        LMetaTrimestre[i]->setObjectName(Nome("LMetaTrimestre", i));
        g->addWidget(meta, linha, 1);
        g->addWidget(per, linha, 2);
        g->addWidget(LMetaAno[i], linha, 3);
        g->addWidget(LMetaTrimestre[i], linha, 4);
        // i is captured by value, so each connection keeps its own line after the loop has moved
        // on.
        ConectarProtegido(meta, &TEditCurrencyXP::Saida, this, [this, i] { EMetaExit(i); });
        ConectarProtegido(per, &TEditCurrencyXP::Saida, this, [this, i] { EPerExit(i); });
        ++linha;
    }
    g->addWidget(legenda(QStringLiteral("Venda Total(2 Anos):")), linha, 0);
    LVendaTotal = valor("LVendaTotal", f.vendaTotal);
    g->addWidget(LVendaTotal, linha, 1);
    // The empty sixth column takes the spare width, which keeps the other columns packed at the
    // left.
    g->setColumnStretch(5, 1);
    for (size_t i = 0; i < 4; ++i) {
        LMetaAno[i]->setFixedWidth(kLarguraAnterior);
        LMetaTrimestre[i]->setFixedWidth(kLarguraAnterior);
    }

    raiz->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtOk = new QPushButton(QStringLiteral("OK"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtFechar = new QPushButton(QStringLiteral("Fechar"), this);
    BtFechar->setObjectName(QStringLiteral("BtFechar"));
    // Enter in a box moves to the next one (the box keeps the key); on a
    // button it presses that button.
    botoes->addWidget(BtOk);
    botoes->addWidget(BtFechar);
    raiz->addLayout(botoes);
    ConectarProtegido(BtOk, &QPushButton::clicked, this, [this] { BtOkClick(); });
    connect(BtFechar, &QPushButton::clicked, this, &QDialog::reject);

    for (size_t i = 0; i + 1 < 4; ++i) setTabOrder(EMeta[i], EMeta[i + 1]);
    setTabOrder(EMeta[3], BtOk);
    setTabOrder(BtOk, BtFechar);
    setWindowTitle(QString::fromStdString(f.filial));
}

// The boxes can still be typed in and still convert into each other; with OK off, BtOkClick no
// longer runs, so none of it reaches Gravar.
void TFormDetalhar::SomenteLeitura(const QString& motivo) {
    BtOk->setEnabled(false);
    BtOk->setToolTip(motivo);
}

// Takes the goal boxes alone: a typed percentage counts only after EPerExit has turned it into a
// goal.
ValoresLinhas TFormDetalhar::Metas() const {
    ValoresLinhas m{};
    for (size_t i = 0; i < 4; ++i) m[i] = RealDeMoeda(EMeta[i]->Valor());
    return m;
}

void TFormDetalhar::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance when a minimized window is
    // restored. Skipping it keeps the dialog where the user moved it and leaves the focus and
    // selection alone.
    if (!e->spontaneous()) {
        AlinharCabecalho();
        CentralizarNaTela(this);
        EMeta[0]->setFocus(Qt::OtherFocusReason);
        EMeta[0]->selectAll();
    }
}

void TFormDetalhar::AlinharCabecalho() {
    // Forces the pending layout now; without it the geometries read below could still be those
    // from before the labels were placed.
    if (QLayout* l = layout()) l->activate();
    QFont f = LCabecalho->font();
    f.setWordSpacing(0);
    // The width the text may fill. Both labels are children of the dialog, so their positions are
    // in the same coordinates.
    const int fim = LMetaTrimestre[0]->geometry().right() - LCabecalho->geometry().left();
    // The text's width grows with the spacing, though not in proportion to
    // its blanks (a run of blanks is widened once): searched for.
    qreal baixo = 0, alto = 64;
    // Halves the interval at each pass: 32 is tried first, then 16 if that was too wide or 48 if
    // it fitted. After 20 passes the interval is 64 / 2^20, far below a pixel.
    for (int i = 0; i < 20; ++i) {
        const qreal meio = (baixo + alto) / 2;
        f.setWordSpacing(meio);
        (QFontMetrics(f).horizontalAdvance(LCabecalho->text()) < fim ? baixo : alto) = meio;
    }
    // baixo is the widest spacing found to fit. It stays 0 when every spacing tried was too wide,
    // so the heading then keeps its normal blanks.
    f.setWordSpacing(baixo);
    LCabecalho->setFont(f);
}

// When no percentage can be given for this base, the percentage box keeps what it showed.
void TFormDetalhar::EMetaExit(size_t i) {
    if (const auto p = PercentualDaMeta(RealDeMoeda(EMeta[i]->Valor()), bases_[i])) EPer[i]->SetValorReal(*p);
}

// Replaces whatever the goal box held, since the percentage was the last of the two to be left.
void TFormDetalhar::EPerExit(size_t i) {
    EMeta[i]->SetValorReal(MetaDoPercentual(bases_[i], RealDeMoeda(EPer[i]->Valor())));
}

void TFormDetalhar::BtOkClick() {
    // An exception from Gravar skips accept(), which is what keeps the dialog open. With no Gravar
    // set, OK simply closes it.
    if (Gravar) Gravar(Metas());
    accept();
}

}  // namespace quodrel
