/*
 * Builds a fixed-size dialog that edits a TParametrosTrimestre: a page of band limits for each
 * entry of kPaginasLimites, then one page for weights, salaries and variations. Preencher copies
 * the parameters into the edits and Valores reads them back in the same loops, so the edits are
 * the working copy until OK passes Valores() to the Gravar callback. Once PermitirSimulacao
 * supplies a session, filling the dialog or leaving an edit recomputes a summary line from the
 * typed values, and a button opens the comparison window on them.
 */
#include "TFormConfig.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>
#include <cctype>
#include <string>

#include "data/Erros.h"
#include "scoring/Catalogo.h"
#include "ui/Cores.h"
#include "report/FormatoNumero.h"
#include "report/TabelaSimulacao.h"
#include "session/SessaoTrimestre.h"
#include "ui/TEditCurrencyXP.h"
#include "ui/TratadorErros.h"
#include "ui/simulation/TFormSimulacao.h"

namespace quodrel {

namespace {

constexpr std::string_view kFormatoValor = ",0.00";
// The first, third and fourth modifiers are whole numbers.
constexpr std::array<std::string_view, kNumModificadoresGuardados> kFormatosModificadores = {
    "0", kFormatoValor, "0", "0", kFormatoValor};
constexpr const char* kTotalInicial = "Peso Total: 100%";

// Passes the length explicitly because a string_view need not end in a null character.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// "AZUL" -> "Azul", "VERDE1" -> "Verde1": the edits are named after their column.
std::string SufixoDaColuna(std::string_view coluna) {
    // The loop starts at 1 to keep the capital. The cast to unsigned char is required: tolower is
    // undefined for a negative char.
    std::string s(coluna);
    for (size_t i = 1; i < s.size(); ++i) s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    return s;
}

TEditCurrencyXP* NovoEdit(QWidget* pai, const std::string& nome, std::string_view formato) {
    auto* e = new TEditCurrencyXP(pai);
    e->setObjectName(QString::fromStdString(nome));
    e->SetFormatoExibicao(std::string(formato));
    e->SetPositivoAzul(true);
    e->setFixedWidth(110);
    return e;
}

QLabel* NotaVermelha(QWidget* pai, std::string_view texto) {
    auto* l = new QLabel(Q(texto), pai);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    return l;
}

QFrame* Barra(QWidget* pai, uint32_t cor) {
    auto* f = new QFrame(pai);
    f->setFrameShape(QFrame::Box);
    f->setFixedSize(90, 22);
    // Without this the frame would not paint its palette's Window colour, and the bar would show
    // the page behind it.
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, CorQt(cor));
    f->setPalette(p);
    return f;
}

void Definir(TEditCurrencyXP* e, double v) { e->SetValorReal(v); }
// Goes through the edit's fixed-point amount, so what Valores returns is the amount the edit
// holds, not the double that Definir was given.
double Ler(const TEditCurrencyXP* e) { return RealDeMoeda(e->Valor()); }

}  // namespace

// The order of construction matters: the total label exists before MontarPaginaPesos adopts it,
// that method creates PageControl3, which FormShow uses, and the edits are connected last, once
// all the pages are in place.
TFormConfig::TFormConfig(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FormConfig"));
    setWindowTitle(QStringLiteral("Configurações"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    auto* raiz = new QVBoxLayout(this);
    // Ties the dialog to its layout's size hint, so the window grows by itself when
    // PermitirSimulacao reveals the summary line.
    raiz->setSizeConstraint(QLayout::SetFixedSize);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setUsesScrollButtons(true);
    PageControl1->setMinimumWidth(640);
    // Built before the pages: the weights page holds it.
    LTotalPerc = new QLabel(QString::fromUtf8(kTotalInicial));
    LTotalPerc->setObjectName(QStringLiteral("LTotalPerc"));
    QFont negrito = LTotalPerc->font();
    negrito.setBold(true);
    LTotalPerc->setFont(negrito);

    for (size_t k = 0; k < kPaginasLimites.size(); ++k) {
        const PaginaLimites& pg = kPaginasLimites[k];
        // A page without a caption of its own takes the name of the indicator its key belongs to.
        const std::string_view legenda = pg.legenda.empty() ? IndicadorDaChave(pg.chave).nome : pg.legenda;
        PageControl1->addTab(MontarPaginaLimites(k), Q(legenda));
    }
    PageControl1->addTab(MontarPaginaPesos(), QStringLiteral("Pesos/Salários"));
    raiz->addWidget(PageControl1);

    LSimulacao = new QLabel(this);
    LSimulacao->setObjectName(QStringLiteral("LSimulacao"));
    LSimulacao->setVisible(false);
    raiz->addWidget(LSimulacao);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtSimular = new QPushButton(QStringLiteral("Simular"), this);
    BtSimular->setObjectName(QStringLiteral("BtSimular"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit would
    // then press one; all three buttons turn this off.
    BtSimular->setAutoDefault(false);
    BtSimular->setToolTip(QStringLiteral("Compara o trimestre na tela com estes valores, filial por filial, sem gravar nada."));
    BtSimular->setVisible(false);
    botoes->addWidget(BtSimular);
    BtOk = new QPushButton(QStringLiteral("OK"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtOk->setAutoDefault(false);
    BtFecahr = new QPushButton(QStringLiteral("Fechar"), this);
    BtFecahr->setObjectName(QStringLiteral("BtFecahr"));
    BtFecahr->setAutoDefault(false);
    botoes->addWidget(BtOk);
    botoes->addWidget(BtFecahr);
    raiz->addLayout(botoes);
    // The values are handed over before accept(): if Gravar throws, accept() is not reached and
    // the dialog stays open with what was typed. With no Gravar set, OK just closes.
    ConectarProtegido(BtOk, &QPushButton::clicked, this, [this] {
        if (Gravar) Gravar(Valores());
        accept();
    });
    connect(BtFecahr, &QPushButton::clicked, this, &QDialog::reject);
    ConectarProtegido(BtSimular, &QPushButton::clicked, this, [this] { BtSimularClick(); });
    // The search is recursive and finds just the edits that exist now, so it must follow both page
    // builders: addTab has made the pages descendants of the dialog. An edit created later would
    // not refresh the simulation line.
    for (TEditCurrencyXP* e : findChildren<TEditCurrencyXP*>())
        ConectarProtegido(e, &TEditCurrencyXP::Saida, this, [this] { AtualizarSimulacao(); });
}

// The index k selects both the page's description and its row in limites_, which is how Preencher
// and Valores find these edits again. The page starts without a parent; the caller's addTab takes
// ownership.
QWidget* TFormConfig::MontarPaginaLimites(size_t k) {
    const PaginaLimites& pg = kPaginasLimites[k];
    const Indicador& ind = IndicadorDaChave(pg.chave);
    auto* pagina = new QWidget;
    pagina->setObjectName(QString::fromUtf8("Tab") + Q(pg.prefixo));
    auto* l = new QVBoxLayout(pagina);
    auto* g = new QGridLayout;
    l->addLayout(g);

    auto& edits = limites_[k];
    for (size_t c = 0; c < kColunasLimites.size(); ++c) {
        // The red column takes its name suffix from the page's own description; the others derive
        // theirs from the column, so "AZUL" gives the prefix followed by "Azul".
        const bool vermelho = kColunasLimites[c].coluna == "VERMELHO";
        const std::string nome =
            std::string(pg.prefixo) + (vermelho ? std::string(pg.vermelho) : SufixoDaColuna(kColunasLimites[c].coluna));
        edits[c] = NovoEdit(pagina, nome, kFormatoValor);
    }
    // The band rule's comparisons, top to bottom blue, green, yellow, red:
    // the outer bands turn round for a falling indicator.
    const bool crescente = ind.direcao == Direcao::Crescente;
    // One band's row: its colour, the sign before its first edit, and the positions of its edits
    // in kColunasLimites order. A second edit is an upper bound, shown after "<".
    struct Linha {
        uint32_t cor;
        const char* sinal;
        size_t primeira;
        int segunda;  // -1: none
    };
    // The positions 0 to 5 rely on the order of kColunasLimites; reordering that table would put
    // edits beside the wrong colour. For a rising indicator, green reads >= edits[1] and <
    // edits[2], blue >= edits[0] and red < edits[5]; for a falling one blue becomes < edits[0] and
    // red >= edits[5].
    const Linha linhas[] = {
        {kCorAzul, crescente ? ">=" : "<", 0, -1},
        {kCorVerde, ">=", 1, 2},
        {kCorAmarela, ">=", 3, 4},
        {kCorVermelha, crescente ? "<" : ">=", 5, -1},
    };
    int r = 0;
    for (const Linha& ln : linhas) {
        g->addWidget(Barra(pagina, ln.cor), r, 0);
        g->addWidget(new QLabel(QString::fromLatin1(ln.sinal), pagina), r, 1);
        g->addWidget(edits[ln.primeira], r, 2);
        if (ln.segunda >= 0) {
            g->addWidget(new QLabel(QStringLiteral("<"), pagina), r, 3);
            g->addWidget(edits[static_cast<size_t>(ln.segunda)], r, 4);
        }
        ++r;
    }
    // Columns 0 to 4 hold the widgets; the empty sixth takes the spare width, keeping them
    // together on the left.
    g->setColumnStretch(5, 1);
    if (!pg.nota.empty()) l->addWidget(NotaVermelha(pagina, pg.nota));

    // A key that keeps modifiers (VARIEDADE, LINHAS) has their edits: no
    // calculation uses them, so they are filled and saved with the rest,
    // never shown.
    if (const int m = IndiceModificadores(pg.chave); m >= 0) {
        auto* linha = new QHBoxLayout;
        for (int i = 0; i < 2; ++i) {
            auto* rotulo = new QLabel(QStringLiteral("Peso %1:").arg(i + 1), pagina);
            rotulo->setVisible(false);
            linha->addWidget(rotulo);
        }
        for (size_t i = 0; i < kNumModificadoresGuardados; ++i) {
            auto* e = NovoEdit(pagina, std::string(pg.prefixo) + "Mod" + std::to_string(i + 1), kFormatosModificadores[i]);
            // An explicit hide is needed: a child that was merely not shown yet would appear
            // together with its page.
            e->setVisible(false);
            // Stored under m, the key's position among those that keep modifiers, not under the
            // page index k.
            modificadores_[static_cast<size_t>(m)][i] = e;
            linha->addWidget(e);
        }
        l->addLayout(linha);
    }
    l->addStretch(1);
    return pagina;
}

// Needs LTotalPerc to exist already. Fills EV, EP and ES, which Preencher and Valores walk without
// a null check, so this must have run before either is called.
QWidget* TFormConfig::MontarPaginaPesos() {
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabPesos"));
    auto* l = new QVBoxLayout(pagina);
    LTotalPerc->setParent(pagina);
    l->addWidget(LTotalPerc);
    PageControl3 = new QTabWidget(pagina);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    PageControl3->setUsesScrollButtons(true);
    l->addWidget(PageControl3);

    auto* variacoes = new QWidget;
    auto* gv = new QGridLayout(variacoes);
    for (size_t i = 0; i < EV.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        EV[i] = NovoEdit(variacoes, "EV" + std::to_string(n), kFormatoValor);
        gv->addWidget(new QLabel(QStringLiteral("Variação %1:").arg(n), variacoes), static_cast<int>(i), 0);
        gv->addWidget(EV[i], static_cast<int>(i), 1);
    }
    gv->setColumnStretch(2, 1);
    gv->setRowStretch(static_cast<int>(EV.size()), 1);
    PageControl3->addTab(variacoes, QStringLiteral("Variações"));

    // Slots count from 1 and the arrays from 0: slot 1 is EP[0] and ES[0], with the edits named
    // "EP1" and "ES1".
    for (int slot = 1; slot <= kNumSlots; ++slot) {
        const Indicador& ind = IndicadorDoSlot(slot);
        const size_t i = static_cast<size_t>(slot - 1);
        auto* p = new QWidget;
        auto* g = new QGridLayout(p);
        EP[i] = NovoEdit(p, "EP" + std::to_string(slot), kFormatoValor);
        ES[i] = NovoEdit(p, "ES" + std::to_string(slot), FormatoSalario(ind.salario));
        g->addWidget(new QLabel(QStringLiteral("Peso:"), p), 0, 0);
        g->addWidget(EP[i], 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Salário:"), p), 1, 0);
        g->addWidget(ES[i], 1, 1);
        g->addWidget(NotaVermelha(p, NotaSalario(ind.salario)), 2, 0, 1, 3);
        g->setColumnStretch(2, 1);
        g->setRowStretch(3, 1);
        // Leaving any one weight sums them all again. The constructor connects the same signal to
        // the simulation refresh as well.
        connect(EP[i], &TEditCurrencyXP::Saida, this, &TFormConfig::EP1Exit);
        PageControl3->addTab(p, Q(ind.nome));
    }
    return pagina;
}

// Mirrors Valores loop for loop; a parameter added to one must be added to the other, or saving
// would lose it. The simulation line is refreshed once, after every edit is filled, so it does not
// reflect a half-loaded set.
void TFormConfig::Preencher(const TParametrosTrimestre& p) {
    for (size_t k = 0; k < limites_.size(); ++k)
        for (size_t c = 0; c < kColunasLimites.size(); ++c) Definir(limites_[k][c], p.limites[k].*kColunasLimites[c].membro);
    for (size_t m = 0; m < modificadores_.size(); ++m)
        for (size_t i = 0; i < kNumModificadoresGuardados; ++i) Definir(modificadores_[m][i], p.modificadores[m][i]);
    for (size_t i = 0; i < EP.size(); ++i) {
        Definir(EP[i], p.peso[i]);
        Definir(ES[i], p.salario[i]);
    }
    for (size_t i = 0; i < EV.size(); ++i) Definir(EV[i], p.variacao[i]);
    AtualizarSimulacao();
}

// Reads every edit, the hidden modifiers included, so that they go back with the rest. Nothing
// checks the values against each other, such as a band's lower limit against its upper one.
TParametrosTrimestre TFormConfig::Valores() const {
    TParametrosTrimestre p;
    for (size_t k = 0; k < limites_.size(); ++k)
        for (size_t c = 0; c < kColunasLimites.size(); ++c) p.limites[k].*kColunasLimites[c].membro = Ler(limites_[k][c]);
    for (size_t m = 0; m < modificadores_.size(); ++m)
        for (size_t i = 0; i < kNumModificadoresGuardados; ++i) p.modificadores[m][i] = Ler(modificadores_[m][i]);
    for (size_t i = 0; i < EP.size(); ++i) {
        p.peso[i] = Ler(EP[i]);
        p.salario[i] = Ler(ES[i]);
    }
    for (size_t i = 0; i < EV.size(); ++i) p.variacao[i] = Ler(EV[i]);
    return p;
}

// Blocks just the OK button and gives the reason as its tooltip. The edits stay open to typing, so
// values can still be simulated.
void TFormConfig::SomenteLeitura(const QString& motivo) {
    BtOk->setEnabled(false);
    BtOk->setToolTip(motivo);
}

// Keeps a plain pointer, so the session must outlive the dialog's use of it. May come before or
// after Preencher: each ends by refreshing the line.
void TFormConfig::PermitirSimulacao(SessaoTrimestre& sessao) {
    sessao_ = &sessao;
    BtSimular->setVisible(true);
    LSimulacao->setVisible(true);
    AtualizarSimulacao();
}

// Does nothing until a session has been supplied, which lets Preencher and the edits' signals call
// it unconditionally. It runs a whole simulation each time, hence on leaving an edit and not on
// each keystroke.
void TFormConfig::AtualizarSimulacao() {
    if (!sessao_) return;
    LSimulacao->setText(LinhaPremiacaoSimulada(CompararSimulacao(sessao_->Simular(Valores()))));
}

void TFormConfig::BtSimularClick() {
    if (!sessao_) return;
    // Brings the line up to date first, so that it agrees with the window about to open on the
    // same values.
    AtualizarSimulacao();
    TFormSimulacao janela(*sessao_, Valores(), QStringLiteral("os valores digitados na janela Configurações, ainda não gravados"),
                          this);
    janela.exec();
}

// The base class handles the event first; the tabs and position are then reset at each showing,
// while the edits keep their contents.
void TFormConfig::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TFormConfig::FormShow() {
    PageControl1->setCurrentIndex(0);
    PageControl3->setCurrentIndex(0);
    // Centres within the area left free by the taskbar. With 1920 by 1040 available at the origin
    // and a 660 by 500 dialog, (959, 519) minus (329, 249) places it at (630, 270). The frame is
    // not counted, and without a screen the position is left alone.
    if (const QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
}

void TFormConfig::EP1Exit() {
    // Summed as ten-thousandths, so that every slot's large weight together cannot overflow.
    __int128 soma = 0;
    // Adds the scaled integers, so fractions do not gather rounding error: 60.5 and 40 give 605000
    // + 400000 = 1005000, which is divided back to 100.5.
    for (const TEditCurrencyXP* e : EP) soma += e->Valor().escalado;
    const double total = static_cast<double>(soma) / static_cast<double>(kEscalaMoeda);
    LTotalPerc->setText(QStringLiteral("Peso Total: ") + FormatarNumero(total, "0.00 %"));
    QPalette p = LTotalPerc->palette();
    // Just a total above 100 turns red; exactly 100 and anything less stay black. The colour is a
    // warning and does not stop OK.
    p.setColor(QPalette::WindowText, total > 100 ? QColor(255, 0, 0) : QColor(0, 0, 0));
    LTotalPerc->setPalette(p);
}

}  // namespace quodrel
