/*
 * Runs the main window of the quarterly ranking: the quarter and year boxes, the pages with the
 * results grid, the chart and the growth figures, the summary bar and the progress bar. The
 * widgets work on one SessaoTrimestre, which holds the results and does the scoring and the
 * writing. AbrirTrimestre is the common way back to the screen: the view, a finished run and the
 * accepted dialogs that save go through it. SincronizarEntradas first hands the session what
 * stands in the widgets, since the session does not read them itself. A collection keeps the
 * window answering while it runs, so coletando_ bars the actions that must not start in the middle
 * of it. Exceptions from slots and events end in TratarExcecao.
 */
#include "TFormPrincipal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QDate>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

#include "ColunasFixas.h"
#include "DelegadoGrade1.h"
#include "EstiloGrade1.h"
#include "FaixaConferencia.h"
#include "FundoGrade1.h"
#include "ModeloPremiacao.h"
#include "PainelLegenda.h"
#include "TShape.h"
#include "data/Erros.h"
#include "data/FechamentoTrimestre.h"
#include "data/NomeTrimestre.h"
#include "data/Texto.h"
#include "data/TDataSetMemoria.h"
#include "data/Mensageiro.h"
#include "data/Url.h"
#include "data/Utilitarios.h"
#include "platform/LogErros.h"
#include "report/FormatoNumero.h"
#include "report/Legenda.h"
#include "report/TabelaRanking.h"
#include "report/TextoConferencia.h"
#include "report/TextoFechamento.h"
#include "scoring/Aritmetica.h"
#include "scoring/Catalogo.h"
#include "scoring/CorCelula.h"
#include "scoring/ResumoTrimestre.h"
#include "ui/FonteArial.h"
#include "ui/Cores.h"
#include "ui/FormatarTitulosGrade.h"
#include "ui/JanelaEsperaWeb.h"
#include "ui/PainelGradiente.h"
#include "ui/TratadorErros.h"
#include "ui/chart/TPaginaGrafico.h"
#include "ui/FaixaColunas.h"
#include "ui/goals/TFormDetalhar.h"
#include "ui/goals/TFormObs.h"
#include "ui/explain/TPainelExplicacao.h"
#include "ui/growth/TPaginaEstatistica.h"
#include "ui/history/TFormHistorico.h"
#include "ui/parameters/TFormConfig.h"
#include "ui/quality/TFormConferencia.h"

namespace quodrel {

namespace {

// Errors of the grid's own event handling reach the window's handler too.
class TGrade : public QTableView {
public:
    using QTableView::QTableView;
    // Around the columns kept in sight at its edges.
    void scrollTo(const QModelIndex& indice, ScrollHint dica = EnsureVisible) override {
        // The bar's value is taken before the base class scrolls, because afterwards the starting
        // point is gone and DepoisDeRolar needs it to correct the move.
        const int antes = horizontalScrollBar()->value();
        QTableView::scrollTo(indice, dica);
        ColunasFixas::DepoisDeRolar(this, indice, antes);
    }

protected:
    bool event(QEvent* e) override {
        // r stays false when QTableView::event throws before giving a result, so an event that
        // failed counts as not handled. The guard is needed because Qt does not support exceptions
        // passing through its event loop.
        bool r = false;
        Protegido([&] { r = QTableView::event(e); });
        return r;
    }
};

}  // namespace

// Builds the widgets from top to bottom, then connects them. No quarter is opened here: the grid
// stays without results until AbrirTrimestreAtual or another call to AbrirTrimestre.
TFormPrincipal::TFormPrincipal(QWidget* pai, std::unique_ptr<SessaoTrimestre> sessao,
                               std::unique_ptr<IMensageiro> mensageiro)
    : QWidget(pai), sessao_(std::move(sessao)), mensageiro_(std::move(mensageiro)) {
    setObjectName(QStringLiteral("FormPrincipal"));
    setWindowTitle(QStringLiteral("Formulário Padrão"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // An accepted close deletes the window, so it has to be created with new, and a plain pointer
    // to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(Arial(11));
    setAutoFillBackground(true);

    // The session gets a plain pointer; the messenger still belongs to the window, so the session
    // must not send a notice once the window is gone.
    sessao_->Avisos = mensageiro_.get();

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    PVendedores = new PainelGradiente(this);
    PVendedores->setObjectName(QStringLiteral("PVendedores"));
    PVendedores->setFixedHeight(30);
    MontarBarraSuperior(PVendedores);
    raiz->addWidget(PVendedores);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* analise = new QWidget;
    analise->setObjectName(QStringLiteral("TabAnalise"));
    auto* la = new QVBoxLayout(analise);
    la->setContentsMargins(0, 0, 0, 0);
    Grade1 = new TGrade(analise);
    Grade1->setObjectName(QStringLiteral("Grade1"));
    Modelo = new ModeloPremiacao(sessao_->Resultados(), this);
    Modelo->DefinirSessao(sessao_.get());
    // Both grids share this model. Grade1 takes the columns from 0 to ColunasPrimarias() - 1 and
    // the growth page those after them, so the border between the two is asked of the model and
    // not written as a number.
    Modelo->DefinirCampos(CamposGrade1(0));
    Modelo->DefinirCamposSecundarios(TPaginaEstatistica::CamposGrade2());
    Grade1->setModel(Modelo);
    MostrarFaixaColunas(Grade1, 0, Modelo->ColunasPrimarias());
    Delegado = new DelegadoGrade1(*Modelo, *sessao_, this);
    Grade1->setItemDelegate(Delegado);
    // The style outlives the grid: the window deletes it after its pages.
    if (EstiloGrade1* estilo = EstiloGrade1::DaAplicacao()) {
        // QWidget::setStyle does not take ownership of the style, so it needs a parent to delete
        // it.
        estilo->setParent(this);
        Grade1->setStyle(estilo);
    }
    new FundoGrade1(Grade1);
    Grade1->setFont(Arial(9));
    Grade1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade1->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grade1->verticalHeader()->hide();
    Grade1->verticalHeader()->setDefaultSectionSize(17);
    Grade1->horizontalHeader()->setSectionsClickable(true);
    Grade1->horizontalHeader()->setHighlightSections(false);
    // Fitting a column to its contents (a double click on a title's border)
    // looks at every row, not only the ones in sight.
    Grade1->horizontalHeader()->setResizeContentsPrecision(-1);
    Grade1->horizontalHeader()->setFont(Arial(11, true));
    Grade1->setShowGrid(true);
    // The catalogue's widths are applied once, here. Later changes of view carry over the widths
    // on screen, with what the user changed in them (ConfigurarColunas).
    for (int i = 0; i < Modelo->ColunasPrimarias(); ++i) Grade1->setColumnWidth(i, Modelo->Leitor().Largura(i));
    la->addWidget(Grade1);
    PConferencia = new FaixaConferencia(analise);
    la->addWidget(PConferencia);
    // The model is given the address of the session's own check, still without a quarter behind
    // it. ConferirTrimestre passes it again after each check, which is what makes the cells show
    // the new flags.
    Modelo->DefinirConferencia(&sessao_->Conferencia());
    MenuGrade1 = new QMenu(Grade1);
    MenuGrade1->setObjectName(QStringLiteral("MenuGrade1"));
    HistoricoAlteracoes = MenuGrade1->addAction(QStringLiteral("Histórico de alterações…"));
    HistoricoAlteracoes->setObjectName(QStringLiteral("HistoricoAlteracoes"));
    Grade1->setContextMenuPolicy(Qt::CustomContextMenu);
    PageControl1->addTab(analise, QStringLiteral("Análise"));
    Grafico = new TPaginaGrafico(*sessao_);
    PageControl1->addTab(Grafico, QStringLiteral("Gráfico"));
    Estatistica = new TPaginaEstatistica;
    // The growth page also gets Grade1's selection model, so a cell selected in one grid is
    // selected in the other and the two stay on the same row.
    Estatistica->VincularResultados(Modelo, Grade1->selectionModel(), Modelo->ColunasPrimarias());
    PageControl1->addTab(Estatistica, QStringLiteral("Estatística"));
    raiz->addWidget(PageControl1, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(24);
    Panel1->setAutoFillBackground(true);
    QPalette branca = Panel1->palette();
    branca.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(branca);
    MontarBarraInferior(Panel1);
    MontarLegenda();
    raiz->addWidget(Panel1);

    P1 = new QProgressBar(this);
    P1->setObjectName(QStringLiteral("P1"));
    P1->setFixedHeight(17);
    P1->setTextVisible(false);
    P1->setRange(0, 1);
    P1->setValue(0);
    raiz->addWidget(P1);

    // This goes before FormCreate because both connect to Grade1's context menu signal and Qt
    // calls slots in the order of connection: PrepararMenuGrade1 must note the cell and enable the
    // actions before FormCreate's slot opens the menu.
    MontarExplicacaoEExportacao();
    FormCreate();
    // Maximized and styled from the start: the opening's first message must
    // not stand over a small window in the host's corner.
    FormatarTitulosGrade(Grade1);
    // With a parent the window is a child widget that fills its host, so it takes the host's
    // rectangle; without one it is a window of its own and the system maximizes it.
    if (pai) MostrarMaximizado();
    else showMaximized();
}

void TFormPrincipal::MontarBarraSuperior(QWidget* barra) {
    auto* l = new QHBoxLayout(barra);
    l->setContentsMargins(8, 2, 8, 2);
    l->setSpacing(6);
    FCaption = new QLabel(barra);
    FCaption->setObjectName(QStringLiteral("FCaption"));
    FCaption->setFont(Arial(16, true));
    FCaption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    l->addWidget(FCaption);
    l->addStretch(1);
    auto* ref = new QLabel(QStringLiteral("Referência:"), barra);
    ref->setFont(Arial(13, true));
    ref->setStyleSheet(QStringLiteral("color: navy; background: transparent;"));
    l->addWidget(ref);
    CTrimestre = new QComboBox(barra);
    CTrimestre->setObjectName(QStringLiteral("CTrimestre"));
    CTrimestre->setEditable(false);
    // The order of the items is the quarter's number: TrimestreSelecionado takes the index plus 1
    // and SelecionarTrimestreAtual sets it by arithmetic. The texts themselves are not read.
    CTrimestre->addItems({QStringLiteral("1º Trimestre"), QStringLiteral("2º Trimestre"),
                          QStringLiteral("3º Trimestre"), QStringLiteral("4º Trimestre")});
    l->addWidget(CTrimestre);
    SAno = new QSpinBox(barra);
    SAno->setObjectName(QStringLiteral("SAno"));
    SAno->setRange(INT_MIN, INT_MAX);
    SAno->setMinimumWidth(70);
    l->addWidget(SAno);
    BtAtualizar = new QPushButton(QStringLiteral("Atualizar"), barra);
    BtAtualizar->setObjectName(QStringLiteral("BtAtualizar"));
    BtConfig = new QPushButton(QStringLiteral("Configurações"), barra);
    BtConfig->setObjectName(QStringLiteral("BtConfig"));
    BtCopiar = new QPushButton(QStringLiteral("Copiar Índices do Trimestre Atual para..."), barra);
    BtCopiar->setObjectName(QStringLiteral("BtCopiar"));
    PopupMenu2 = new QMenu(BtCopiar);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Anterior1 = PopupMenu2->addAction(QStringLiteral("Anterior"));
    Anterior1->setObjectName(QStringLiteral("Anterior1"));
    Posterior1 = PopupMenu2->addAction(QStringLiteral("Posterior"));
    Posterior1->setObjectName(QStringLiteral("Posterior1"));
    BtFechar = new QPushButton(QStringLiteral("Fechar trimestre…"), barra);
    BtFechar->setObjectName(QStringLiteral("BtFechar"));
    BtReabrir = new QPushButton(QStringLiteral("Reabrir trimestre…"), barra);
    BtReabrir->setObjectName(QStringLiteral("BtReabrir"));
    // One of the two stands, as the quarter on screen is open or closed.
    BtReabrir->setEnabled(false);
    BtReabrir->setVisible(false);
    for (auto* b : {BtAtualizar, BtConfig, BtCopiar, BtFechar, BtReabrir}) l->addWidget(b);
}

void TFormPrincipal::MontarBarraInferior(QWidget* barra) {
    auto* l = new QHBoxLayout(barra);
    l->setContentsMargins(2, 1, 2, 1);
    l->setSpacing(4);
    BtVisualizacao = new QToolButton(barra);
    BtVisualizacao->setObjectName(QStringLiteral("BtVisualizacao"));
    // This text is state as well as a caption: SincronizarEntradas turns it into the session's
    // mode through ModoDaLegenda. It starts at, and VisualizacaoClick sets it to, the text of one
    // of the menu's three actions, so a reworded action must still be known to ModoDaLegenda.
    BtVisualizacao->setText(QStringLiteral("Normal"));
    BtVisualizacao->setMinimumWidth(80);
    PopupMenu1 = new QMenu(BtVisualizacao);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Normal1 = PopupMenu1->addAction(QStringLiteral("Normal"));
    Normal1->setObjectName(QStringLiteral("Normal1"));
    ndices1 = PopupMenu1->addAction(QStringLiteral("Índices"));
    ndices1->setObjectName(QStringLiteral("ndices1"));
    Pontos1 = PopupMenu1->addAction(QStringLiteral("Pontos"));
    Pontos1->setObjectName(QStringLiteral("Pontos1"));
    ConectarProtegido(BtVisualizacao, &QToolButton::clicked, this,
                      [this] { PopupMenu1->popup(BtVisualizacao->mapToGlobal(QPoint(BtVisualizacao->width(), 0))); });
    for (QAction* a : {Normal1, ndices1, Pontos1})
        ConectarProtegido(a, &QAction::triggered, this, [this, a] { VisualizacaoClick(a); });
    l->addWidget(BtVisualizacao);
    // A closed quarter says so beside the view, in sight whatever the page.
    LFechamento = new QLabel(barra);
    LFechamento->setObjectName(QStringLiteral("LFechamento"));
    LFechamento->setFont(Arial(12, true));
    LFechamento->setStyleSheet(QStringLiteral("color: white; background: #8B0000; padding: 2px 8px;"));
    LFechamento->setVisible(false);
    l->addWidget(LFechamento);
    l->addStretch(1);

    // Makes one caption with its rectangle and adds both at the end of the bar, so the order of
    // the calls below is the order on screen. The two names are handed to TShape for the rectangle
    // and for its value label.
    auto resumo = [&](std::string_view legenda, const char* shape, const char* valor, bool destaque) {
        auto* c = new QLabel(QString::fromUtf8(legenda.data(), static_cast<int>(legenda.size())), barra);
        c->setFont(Arial(12, true));
        l->addWidget(c);
        auto* s = new TShape(QString::fromUtf8(shape), QString::fromUtf8(valor), barra);
        if (destaque) {
            s->Valor()->setFont(Arial(12, true));
            s->Valor()->setStyleSheet(QStringLiteral("color: blue;"));
        }
        l->addWidget(s);
        return s;
    };
    Shape3 = resumo(kLegendasResumo[0], "Shape3", "LMeta", false);
    Shape1 = resumo(kLegendasResumo[1], "Shape1", "LTrimestre", false);
    Shape4 = resumo(kLegendasResumo[2], "Shape4", "LConceito", true);
    Shape2 = resumo(kLegendasResumo[3], "Shape2", "LPremiacao", true);
    LMeta = Shape3->Valor();
    LTrimestre = Shape1->Valor();
    LConceito = Shape4->Valor();
    LPremiacao = Shape2->Valor();
    // The order is that of PainelResumo's entries, since MostrarResumo pairs them by position:
    // entry 1 goes to Shape1, the second rectangle. A rectangle moved here without its entry would
    // show another's figure.
    retangulosResumo_ = {Shape3, Shape1, Shape4, Shape2};
}

// Runs after MontarBarraInferior, which gives Panel1 its layout; the button then lands at the
// right end, after the four rectangles. Without that layout the button would exist but not be
// placed.
void TFormPrincipal::MontarLegenda() {
    BtLegenda = new QToolButton(Panel1);
    BtLegenda->setObjectName(QStringLiteral("BtLegenda"));
    BtLegenda->setText(QStringLiteral("Legenda"));
    BtLegenda->setToolTip(QStringLiteral("O que cada cor da grade quer dizer neste trimestre"));
    BtLegenda->setMinimumWidth(70);
    Legenda1 = new PainelLegenda(this);
    ConectarProtegido(BtLegenda, &QToolButton::clicked, this, [this] { BtLegendaClick(); });
    if (auto* l = qobject_cast<QHBoxLayout*>(Panel1->layout())) l->addWidget(BtLegenda);
}

void TFormPrincipal::BtLegendaClick() {
    // The quarter on screen's band percentages and concept threshold, read now.
    Legenda1->Preencher(Legenda(sessao_->Parametros()));
    Legenda1->AbrirSobre(BtLegenda);
}

void TFormPrincipal::FormCreate() {
    // The handler captures this, so the destructor takes it out before anything else is torn down.
    InstalarTratador(this, [this](const std::exception& e) { TratarExcecao(e); });
    // The factory captures nothing of this window, so it can be called whatever has become of the
    // window.
    DefinirFabricaJanelaEspera([] { return std::make_unique<JanelaEsperaWeb>(); });
    // activated comes from the user's choice and not from setCurrentIndex, so
    // SelecionarTrimestreAtual can set the box without opening a quarter. The year box has no
    // connection here: a new year counts from the next action that reads it.
    ConectarProtegido(CTrimestre, &QComboBox::activated, this, [this](int) { CTrimestreClick(); });
    ConectarProtegido(BtAtualizar, &QPushButton::clicked, this, [this] { BtAtualizarClick(); });
    ConectarProtegido(BtConfig, &QPushButton::clicked, this, [this] { BtConfigClick(); });
    ConectarProtegido(BtCopiar, &QPushButton::clicked, this, [this] { BtCopiarClick(); });
    ConectarProtegido(BtFechar, &QPushButton::clicked, this, [this] { FecharTrimestre(); });
    ConectarProtegido(BtReabrir, &QPushButton::clicked, this, [this] { ReabrirTrimestre(); });
    ConectarProtegido(Anterior1, &QAction::triggered, this, [this] { Anterior1Click(); });
    ConectarProtegido(Posterior1, &QAction::triggered, this, [this] { Posterior1Click(); });
    ConectarProtegido(Grade1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                      [this](int coluna) { Grade1TitleBtnClick(coluna); });
    ConectarProtegido(Grade1, &QWidget::customContextMenuRequested, this,
                      [this](const QPoint& p) { MenuGrade1->popup(Grade1->viewport()->mapToGlobal(p)); });
    ConectarProtegido(HistoricoAlteracoes, &QAction::triggered, this, [this] { AbrirHistorico(); });
    ConectarProtegido(PConferencia, &FaixaConferencia::Ver, this, [this] { AbrirConferencia(); });
    ConectarProtegido(Grade1, &QTableView::clicked, this,
                      [this](const QModelIndex& indice) { Grade1CellClick(indice); });
    ConectarProtegido(Estatistica, &TPaginaEstatistica::ExpectativasAlteradas, this, [this] { ECrescimentoExit(); });
    ConectarProtegido(Estatistica, &TPaginaEstatistica::PedidoSalvar, this, [this] { Button2Click(); });
}

// sessao_ is a member, destroyed as soon as this body ends, while child widgets and objects wait
// for the QWidget base destructor. Left to that, the model and the delegate would outlive the
// dataset they refer to, so they are detached from both grids and deleted by hand here.
TFormPrincipal::~TFormPrincipal() {
    RemoverTratador(this);
    // The model and the delegate read the results dataset: they go before it does.
    Estatistica->Grade()->setModel(nullptr);
    Grade1->setModel(nullptr);
    Grade1->setItemDelegate(nullptr);
    delete Modelo;
    delete Delegado;
}

// The window is frameless, so the system draws no title for it: FCaption shows the text, while the
// window title serves the system and the error log (TratarExcecao).
void TFormPrincipal::SetCaption(const QString& legenda) {
    setWindowTitle(legenda);
    FCaption->setText(legenda);
}

int TFormPrincipal::TrimestreSelecionado() const { return CTrimestre->currentIndex() + 1; }
int TFormPrincipal::AnoSelecionado() const { return SAno->value(); }

void TFormPrincipal::AbrirTrimestreAtual() {
    SelecionarTrimestreAtual();
    AbrirTrimestre(TrimestreSelecionado(), AnoSelecionado());
}

// Brings the window back on its first page, with the quarter already loaded; nothing is read
// again. The titles of both grids are formatted anew before it shows.
void TFormPrincipal::Exibir() {
    PageControl1->setCurrentIndex(0);
    FormatarTitulosGrade(Grade1);
    FormatarTitulosGrade(Estatistica->Grade());
    MostrarMaximizado();
    activateWindow();
}

void TFormPrincipal::SelecionarTrimestreAtual() {
    const auto c = Civil(sessao_->Hoje());
    // Integer division turns the month into the item's index: April gives (4 - 1) / 3 = 1, the
    // second quarter, and December 11 / 3 = 3, the fourth.
    CTrimestre->setCurrentIndex((c.mes - 1) / 3);
    SAno->setValue(c.ano);
}

// Copies the view's mode and the expectation boxes into the session. It has to come before a step
// whose result depends on them (opening, ranking, recalculating, exporting, explaining), or that
// step would work with the values of the last copy.
void TFormPrincipal::SincronizarEntradas() {
    sessao_->DefinirModo(ModoDaLegenda(BtVisualizacao->text().toStdString()));
    sessao_->DefinirExpectativas(Estatistica->Valores());
}

// Opens the quarter and brings the window in line with it. The order matters: the closing state is
// shown before the empty quarter leaves early, so the buttons are right for it too, and the
// summary, the boxes and the check follow once there is something to show.
void TFormPrincipal::AbrirTrimestre(int trimestre, int ano) {
    SincronizarEntradas();
    // What was found in the quarter shown before is no longer in sight.
    PConferencia->Mostrar({});
    const SessaoTrimestre::Abertura a = sessao_->AbrirTrimestre(trimestre, ano);
    const ResumoTrimestre& r = a.resumo;
    MostrarFechamento();
    if (a.vazio) {
        MostrarTrimestreVazio(trimestre, ano);
        return;
    }
    // A quarter with something to show ends the memory of the empty one, so going back to that one
    // later tells the user again.
    vazioAvisado_.reset();
    // A quarter without rows or without goals has nothing to average or to
    // compare: its figures show 0 and the rectangles keep their colours.
    MostrarResumo(r, ColorirResumo(CoresDoResumo(), r, sessao_->Parametros()));
    // Now the other way round: the boxes take the expectations the session holds for the quarter
    // just opened, replacing those that SincronizarEntradas sent from the quarter before.
    Estatistica->DefinirValores(sessao_->ExpectativasAtuais());
    ConferirTrimestre();
    if (a.desatualizado) mensageiro_->Informacao("Já faz 30(trinta) ou mais dias que a lista não foi atualizada.");
    Grade1->viewport()->update();
}

// Fills the rectangles by position. PainelResumo must give no more entries than the four that
// retangulosResumo_ received in MontarBarraInferior.
void TFormPrincipal::MostrarResumo(const ResumoTrimestre& r, const CoresResumo& cores) {
    const auto painel = PainelResumo(r, cores);
    for (size_t i = 0; i < painel.size(); ++i) {
        retangulosResumo_[i]->Valor()->setText(painel[i].texto);
        retangulosResumo_[i]->SetCor(painel[i].cor);
    }
}

void TFormPrincipal::MostrarTrimestreVazio(int trimestre, int ano) {
    // Nothing was scored: no colour of another quarter may stand beside these zeros.
    MostrarResumo({}, {kCorBranca, kCorBranca});
    Grade1->viewport()->update();
    // Said once for the quarter, not again on every change of view.
    if (vazioAvisado_ == std::pair{trimestre, ano}) return;
    // One quarter is remembered, the last one announced. Switching from Normal to Pontos on an
    // empty quarter stays silent, but after another empty quarter has been announced the first one
    // is announced again.
    vazioAvisado_ = {trimestre, ano};
    mensageiro_->Informacao("Trimestre sem dados. Clique em Atualizar para coletar.");
}

// The check is made first and its address handed to the model, which tells the cells; the strip
// under the grid then takes its message from the same result, so both speak of the same check.
void TFormPrincipal::ConferirTrimestre() {
    Modelo->DefinirConferencia(&sessao_->ConferirTrimestreAberto());
    PConferencia->Mostrar(MensagemConferencia(sessao_->Conferencia()));
}

void TFormPrincipal::AbrirConferencia() {
    if (coletando_) return;
    TFormConferencia lista(*sessao_, this);
    lista.exec();
}

void TFormPrincipal::CTrimestreClick() { AbrirTrimestre(TrimestreSelecionado(), AnoSelecionado()); }

// The text changes first because ConfigurarColunas ends in AbrirTrimestre, which reads the mode
// from it. Índices and Pontos share column set 1, so between those two the mode is what differs,
// not the columns.
void TFormPrincipal::VisualizacaoClick(QAction* item) {
    BtVisualizacao->setText(item->text());
    ConfigurarColunas(item == Normal1 ? 0 : 1);
}

void TFormPrincipal::ConfigurarColunas(int modo) {
    if (modo == 0 || modo == 1) {
        std::vector<int> larguras;
        // DefinirCampos resets the model, and with it the header's widths would be lost, so they
        // are noted first and put back by position. The loop covers the columns of both grids,
        // since Grade1 holds the second grid's as well.
        for (int i = 0; i < Modelo->columnCount(); ++i) larguras.push_back(Grade1->columnWidth(i));
        Modelo->DefinirCampos(CamposGrade1(modo));
        for (int i = 0; i < static_cast<int>(larguras.size()); ++i) Grade1->setColumnWidth(i, larguras[static_cast<size_t>(i)]);
    }
    AbrirTrimestre(TrimestreSelecionado(), AnoSelecionado());
}

void TFormPrincipal::Grade1TitleBtnClick(int coluna) {
    if (coletando_) return;  // the ranking writes IDX_GERAL: never in the middle of a run
    if (coluna < 0 || coluna >= Modelo->columnCount()) return;
    // The mode and the expectations go in first, so the ranking works on the figures as the
    // screen's entries ask for them.
    SincronizarEntradas();
    // A column's number is also its place in Campos(). The columns fixed at the edges send their
    // clicks here too, with the same numbers.
    sessao_->Classificar(Modelo->Campos()[static_cast<size_t>(coluna)]);
}

// Calls go in pairs, false and then true. A second false in between would note the controls as
// disabled, and the release would then leave them so.
void TFormPrincipal::HabilitarControles(bool sim) {
    // During a run only BtAtualizar (then "Cancelar") answers; the others get
    // back the state they had.
    if (!sim) {
        travados_.clear();
        for (QWidget* w : std::initializer_list<QWidget*>{CTrimestre, SAno, BtVisualizacao, BtConfig, BtCopiar,
                                                          BtFechar, BtReabrir, BtExportar, BtHistorico,
                                                          PageControl1}) {
            // The state is kept and not assumed to be enabled: on an open quarter BtReabrir is
            // disabled before the run and must still be after it. Disabling PageControl1 also
            // stops the grids and the check strip inside it.
            travados_.emplace_back(w, w->isEnabled());
            w->setEnabled(false);
        }
        Grade1->horizontalHeader()->setSectionsClickable(false);
        return;
    }
    for (const auto& [w, habilitado] : travados_) w->setEnabled(habilitado);
    travados_.clear();
    Grade1->horizontalHeader()->setSectionsClickable(true);
}

// Puts a run's progress into words. With "A" and "B" being read and 3 of 10 done it gives "Lendo
// A, B (3 de 10 filiais lidas)"; with no name yet it speaks of the branches in general.
QString TextoProgresso(const ProgressoColeta& p) {
    QString t;
    if (p.gravando) {
        t = QStringLiteral("Gravando o trimestre");
    } else {
        QStringList nomes;
        for (const auto& n : p.emLeitura) nomes << QString::fromStdString(n);
        t = nomes.isEmpty() ? QStringLiteral("Lendo as filiais") : QStringLiteral("Lendo ") + nomes.join(QStringLiteral(", "));
    }
    // arg applies to the literal alone, before it is joined to t, so a branch name with a %1 in it
    // is not taken for a placeholder.
    return t + QStringLiteral(" (%1 de %2 filiais lidas)").arg(p.concluidas).arg(p.total);
}

void TFormPrincipal::MostrarProgresso(const ProgressoColeta& p) {
    if (p.encerrada) {
        P1->setTextVisible(false);
        P1->setValue(0);
        P1->repaint();
        return;
    }
    // The maximum is at least 1 because a QProgressBar with both ends at 0 shows a busy indicator;
    // a run that does not know its total yet shows an empty bar instead.
    P1->setMaximum(std::max(p.total, 1));
    P1->setValue(p.concluidas);
    // The bar's format reads % as a placeholder; a branch name may carry one.
    P1->setFormat(TextoProgresso(p).replace(QLatin1Char('%'), QStringLiteral("%%")));
    P1->setTextVisible(true);
    // repaint draws at once, where update would wait for the event loop, which the run holds up
    // between its calls to processarMensagens.
    P1->repaint();
}

// Puts the window back as it was before the run, whichever way that ended. cancelamento_ is
// cleared because it points to a local variable of BtAtualizarClick. HabilitarControles brings
// back the states from before the run; the AbrirTrimestre that follows a complete run then sets
// the buttons for the quarter's new state.
void TFormPrincipal::EncerrarColeta() {
    cancelamento_ = nullptr;
    coletando_ = false;
    BtAtualizar->setText(QStringLiteral("Atualizar"));
    P1->setTextVisible(false);
    HabilitarControles(true);
}

// One button with two roles: it starts a run and, during that run, asks to cancel it. The second
// role is reached from inside the first, while Coletar is still on the stack and lets events
// through.
void TFormPrincipal::BtAtualizarClick() {
    if (coletando_) {
        // The button reads "Cancelar" during a run.
        if (!cancelamento_ || cancelamento_->Cancelado()) return;
        // The pointer is tested again because time passes between the first test and the user's
        // answer. Cancelar just marks the request: the run ends when Coletar throws
        // EErroCancelado.
        if (mensageiro_->Confirmacao("Deseja cancelar a coleta?") && cancelamento_) cancelamento_->Cancelar();
        return;
    }
    if (!mensageiro_->Confirmacao("Deseja realmente atualizar? Isso tomará algum tempo.")) return;
    // Read once, so the quarter collected and the one opened at the end are the same.
    const int q = TrimestreSelecionado(), y = AnoSelecionado();
    // No second run, no other quarter and no close while the window answers
    // during the run; only the cancel.
    TCancelamento cancelamento;
    // The address of a local: it is valid while this call lasts, and EncerrarColeta clears it on
    // each way out.
    cancelamento_ = &cancelamento;
    coletando_ = true;
    HabilitarControles(false);
    BtAtualizar->setText(QStringLiteral("Cancelar"));
    // Covers the ways out that are not handled below, such as a network or database error leaving
    // Coletar: without it the window would stay locked with a button reading "Cancelar". The test
    // of coletando_ keeps EncerrarColeta from running twice after a normal end or a cancel.
    struct Religar {
        TFormPrincipal* f;
        ~Religar() {
            if (f->coletando_) f->EncerrarColeta();
        }
    } religar{this};
    OpcoesColeta o;
    o.progresso = [this](const ProgressoColeta& p) { MostrarProgresso(p); };
    // This is what lets clicks, repaints and a close come in during the run, and also why the
    // other slots test coletando_: they can be entered before Coletar returns.
    o.processarMensagens = [] { QCoreApplication::processEvents(); };
    o.cancelamento = &cancelamento;
    try {
        sessao_->Coletar(q, y, o);
    } catch (const EErroCancelado&) {
        // The run is ended before close() is called, since closeEvent refuses to close while
        // coletando_ is set and would just note the request again.
        EncerrarColeta();
        P1->setValue(0);
        // A close asked for during the run cancelled it: nothing was written.
        if (fecharPedido_) {
            close();
            return;
        }
        mensageiro_->Informacao("Coleta cancelada. Nenhum dado foi alterado.");
        return;
    }
    EncerrarColeta();
    if (fecharPedido_) {
        // Asked to close once the run could no longer stop: it ended complete.
        close();
        return;
    }
    AbrirTrimestre(q, y);
}

// ---- closing the quarter for payment ---------------------------------------------------

bool TFormPrincipal::TrimestreFechado() const { return sessao_->SituacaoFechamentoAberto().Fechado(); }

// The sentence that tells why the quarter cannot be changed: who closed it and when. It speaks of
// the quarter open in the session, not of what the boxes say, and is empty when that quarter has
// no closing.
QString TFormPrincipal::MotivoSomenteLeitura() const {
    const auto& f = sessao_->SituacaoFechamentoAberto().fechamento;
    if (!f) return {};
    return QString::fromStdString(FraseFechado(f->trimestre, f->ano, f->momento, f->usuario));
}

void TFormPrincipal::MostrarFechamento() {
    const SituacaoFechamento& s = sessao_->SituacaoFechamentoAberto();
    const bool fechado = s.Fechado();
    if (fechado) {
        LFechamento->setText(RotuloFechamento(s));
        LFechamento->setToolTip(MotivoSomenteLeitura());
    }
    LFechamento->setVisible(fechado);
    // During a run the enabled states belong to HabilitarControles, and BtAtualizar has to answer
    // as the cancel button whatever the quarter's state, so nothing is touched here then.
    if (!coletando_) {
        BtAtualizar->setEnabled(!fechado);
        BtAtualizar->setToolTip(fechado ? MotivoSomenteLeitura() : QString());
        BtFechar->setEnabled(!fechado);
        BtFechar->setVisible(!fechado);
        BtReabrir->setEnabled(fechado);
        BtReabrir->setVisible(fechado);
        // A copy lands on a neighbour: off where that one is closed.
        const int q = sessao_->Trimestre(), y = sessao_->Ano();
        for (const auto& [acao, sentido] : {std::pair{Anterior1, Sentido::Anterior}, std::pair{Posterior1, Sentido::Posterior}}) {
            const TrimestreAno v = TrimestreVizinho(q, y, sentido);
            // Tested for each direction on its own: with the previous quarter closed and the next
            // one open, Anterior goes grey and Posterior still works.
            acao->setEnabled(!sessao_->LerFechamento(v.trimestre, v.ano));
        }
    }
    Estatistica->PermitirSalvar(!fechado, MotivoSomenteLeitura());
    // The warning comes once per quarter, though AbrirTrimestre passes here on each change of view
    // or saved dialog. The condition after this one forgets it when an open or matching quarter is
    // shown, so coming back to the failing one warns again.
    if (fechado && !s.Confere() && assinaturaAvisada_ != std::pair{s.fechamento->trimestre, s.fechamento->ano}) {
        assinaturaAvisada_ = {s.fechamento->trimestre, s.fechamento->ano};
        mensageiro_->Erro(AvisoAssinaturaNaoConfere(s).toStdString());
    }
    if (!fechado || s.Confere()) assinaturaAvisada_.reset();
}

void TFormPrincipal::FecharTrimestre() {
    if (coletando_) return;
    const int q = TrimestreSelecionado(), y = AnoSelecionado();
    // The summary is worked out for the quarter in the boxes and not taken from the screen, which
    // may still show another one: the year box can change without opening anything.
    const ResumoTrimestre r = sessao_->ResumoParaFechar(q, y);
    if (r.linhas == 0) {
        mensageiro_->Erro("Trimestre sem dados não pode ser fechado.");
        return;
    }
    // The question carries the summary and the findings of a check made now, so the user confirms
    // with the quarter's figures and doubts in sight.
    const QString pergunta = PerguntaFechamento(q, y, r, sessao_->Conferir(q, y));
    if (!mensageiro_->Confirmacao(pergunta.toStdString())) return;
    sessao_->FecharTrimestre(q, y);
    AbrirTrimestre(q, y);
}

void TFormPrincipal::ReabrirTrimestre() {
    if (coletando_) return;
    const int q = TrimestreSelecionado(), y = AnoSelecionado();
    const QString pergunta = QStringLiteral("Por que reabrir o %1? O motivo fica no histórico de alterações.")
                                 .arg(QString::fromStdString(NomeTrimestre(q, y)));
    std::optional<std::string> motivo;
    // Two kinds of empty answer are kept apart: giving up (no value) leaves the quarter closed,
    // while a blank text brings the message and the question again. The reason is passed on as
    // typed; the trimming serves the test alone. PedirMotivo is called without a test, so it must
    // always hold a function.
    for (;;) {
        motivo = PedirMotivo(pergunta);
        if (!motivo) return;
        if (!Aparar(*motivo).empty()) break;
        mensageiro_->Erro("Informe o motivo da reabertura.");
    }
    sessao_->ReabrirTrimestre(q, y, *motivo);
    AbrirTrimestre(q, y);
}

void TFormPrincipal::AbrirHistorico() {
    if (coletando_) return;
    TFormHistorico historico(*sessao_, this);
    historico.exec();
}

// ---- Parameter maintenance ----------------------------------------------------------

void TFormPrincipal::BtConfigClick() {
    if (coletando_) return;
    TFormConfig FormConfig(this);
    // The dialog is filled from the session's parameters, those of the quarter on screen, before
    // it learns whether it may simulate or save.
    FormConfig.Preencher(sessao_->Parametros());
    FormConfig.PermitirSimulacao(*sessao_);
    // The quarter selected now, which may not be the one the values came from.
    const int q = TrimestreSelecionado(), y = AnoSelecionado();
    // q and y are captured by value, so the dialog saves to the quarter that was selected when it
    // opened. An exception from the save goes on to TratarExcecao, and the dialog has not been
    // accepted by then.
    FormConfig.Gravar = [this, q, y](const TParametrosTrimestre& p) { sessao_->GravarParametros(q, y, p); };
    if (TrimestreFechado()) FormConfig.SomenteLeitura(MotivoSomenteLeitura());
    if (FormConfig.exec() != QDialog::Accepted) return;
    AbrirTrimestre(q, y);
}

void TFormPrincipal::BtCopiarClick() {
    if (coletando_) return;
    PopupMenu2->popup(QCursor::pos());
}

void TFormPrincipal::Anterior1Click() { CopiarIndices(Sentido::Anterior); }
void TFormPrincipal::Posterior1Click() { CopiarIndices(Sentido::Posterior); }

void TFormPrincipal::CopiarIndices(Sentido para) {
    if (coletando_) return;
    if (!mensageiro_->Confirmacao("Deseja realmente copiar os índices?")) return;
    // The copy goes from the selected quarter to its neighbour, so the one on screen keeps its
    // figures and is not opened again.
    sessao_->CopiarIndices(TrimestreSelecionado(), AnoSelecionado(), para);
    mensageiro_->Informacao("Concluído");
}

// ---- editing a branch's quarter: goals, observation, growth expectations ----

void TFormPrincipal::Grade1CellClick(const QModelIndex& indice) {
    // Columns from ColunasPrimarias() on belong to the growth page's grid and open no dialog. A
    // click outside the cells gives an invalid index.
    if (!indice.isValid() || indice.column() >= Modelo->ColunasPrimarias()) return;
    const std::string& campo = Modelo->Campos()[static_cast<size_t>(indice.column())];
    // The four current-sales columns show these fields in the "Normal" view only.
    for (size_t i = 0; i < kLinhasProduto.size(); ++i)
        if (campo == kIndicadores[i].colunaA) return AbrirDetalhar(indice.row() + 1);
    // The model counts rows from 0 and the dataset records from 1, so a click on the first row
    // opens record 1; the goals above follow the same rule.
    if (campo == "OBS") AbrirObs(indice.row() + 1);
}

void TFormPrincipal::AbrirDetalhar(int recNo) {
    const FichaMetas ficha = sessao_->LerFichaMetas(recNo);
    TFormDetalhar dialogo(ficha, this);
    // ficha is captured by reference, which holds because it is declared before the dialog and
    // exec does not return until the dialog is done. The goals are saved by the branch's name, so
    // they do not depend on the record still being at recNo.
    dialogo.Gravar = [this, &ficha](const ValoresLinhas& metas) { sessao_->GravarMetas(ficha.filial, metas); };
    if (TrimestreFechado()) dialogo.SomenteLeitura(MotivoSomenteLeitura());
    if (dialogo.exec() != QDialog::Accepted) return;
    // The quarter comes from the session, not from the boxes: the row edited belongs to the
    // quarter on screen, even if another year has been typed since.
    AbrirTrimestre(sessao_->Trimestre(), sessao_->Ano());
}

void TFormPrincipal::AbrirObs(int recNo) {
    auto& ds = sessao_->Resultados();
    ds.SetRecNo(recNo);
    // The name is copied out before the dialog opens. FieldByName reads the current record, and a
    // later move to another record would make the save go to that branch.
    const std::string filial = ds.FieldByName("FILIAL").AsString();
    TFormObs dialogo(filial, ds.FieldByName("OBS").AsString(), this);
    dialogo.Gravar = [this, &filial](const std::string& obs) { sessao_->GravarObs(filial, obs); };
    if (TrimestreFechado()) dialogo.SomenteLeitura(MotivoSomenteLeitura());
    if (dialogo.exec() != QDialog::Accepted) return;
    AbrirTrimestre(sessao_->Trimestre(), sessao_->Ano());
}

void TFormPrincipal::ECrescimentoExit() {
    // Saved or not, the forecasts of both grids follow the boxes.
    SincronizarEntradas();
    // Works out the open quarter again without opening it, so the summary and the check strip are
    // not renewed here. The values of the boxes must be in the session by now.
    sessao_->Recalcular();
}

void TFormPrincipal::Button2Click() {
    // Here the expectations are written for good; leaving a box just recalculates
    // (ECrescimentoExit). If the save throws, the message below is skipped and the user sees the
    // error instead.
    sessao_->GravarExpectativas(Estatistica->Valores());
    mensageiro_->Informacao("Dados salvos com sucesso.");
}

// The end of the line for exceptions from the window's slots and events. The tests run from the
// special to the general, and their order decides what is logged: null fields and refused saves
// leave before the log is written, the rest is logged and then shown.
void TFormPrincipal::TratarExcecao(const std::exception& e) {
    QString foco;
    // The focused widget's name goes to the log to tell where the user was. isAncestorOf is false
    // for a widget in another window, so with the focus in a separate dialog the name stays empty.
    if (QWidget* w = QApplication::focusWidget(); w && (w == this || isAncestorOf(w))) foco = w->objectName();
    // Shown and logged with any URL's password masked, whatever raised it.
    const std::string mensagem = MascararCredenciaisUrl(e.what());
    // When this returns true the exception has been dealt with: it is neither logged nor shown a
    // second time.
    if (MensagemCampoNulo(e, *mensageiro_)) return;
    // A save the user asked for, refused because another writer holds the
    // quarter or the row, or because the quarter is closed: nothing was
    // written, nothing failed; the message says who holds it or since when it
    // is closed, and the dialog stays open with what was typed. (The
    // writes nobody asked for, the ranking's, never come here.)
    if (const auto* q = dynamic_cast<const EErroQuodrel*>(&e);
        q && (q->Tipo() == TipoErro::Ocupado || q->Tipo() == TipoErro::Fechado)) {
        mensageiro_->Erro(mensagem);
        return;
    }
    const QLocale local;
    const QString quando = local.toString(QDate::currentDate(), QLocale::ShortFormat) + " " +
                           QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    // Written before either of the messages below, so the record exists even while a dialog waits
    // for its answer.
    GravarLogErro(mensagem, NomeTipoErro(e), windowTitle().toStdString(), foco.toStdString(), quando.toStdString());
    // The web server's refusal and an unreadable reply are shown as the web
    // exchange always showed them: the server's text in an error dialog.
    if (const auto* q = dynamic_cast<const EErroQuodrel*>(&e);
        q && (q->Tipo() == TipoErro::ServidorWeb || q->Tipo() == TipoErro::Pacote)) {
        mensageiro_->Erro(mensagem);
        return;
    }
    mensageiro_->Informacao(mensagem + "\r\rPara mais informações fale com o Administrador do Sistema");
}

void TFormPrincipal::MostrarMaximizado() {
    // The host's rectangle is taken at this moment; a host that is resized later needs another
    // call to be filled again.
    if (QWidget* p = parentWidget()) setGeometry(p->rect());
    show();
    raise();
}

bool TFormPrincipal::event(QEvent* e) {
    bool r = false;
    Protegido([&] { r = QWidget::event(e); });
    return r;
}

void TFormPrincipal::closeEvent(QCloseEvent* e) {
    if (coletando_) {
        // The run is cancelled and ends first, with nothing written (unless
        // its rows were already in); the close follows it.
        fecharPedido_ = true;
        if (cancelamento_) cancelamento_->Cancelar();
        // The event is refused now, and BtAtualizarClick calls close() again when the run has
        // ended. That second close finds coletando_ false and goes through.
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
}

void TFormPrincipal::FormClose() {
    // An error while disconnecting is reported but does not keep the window open: onFechar_ still
    // runs after it, and closeEvent then accepts the close.
    try {
        sessao_->Desconectar();
    } catch (const std::exception& e) {
        Despachar(e);
    }
    if (onFechar_) onFechar_();
}

// Explaining a cell, exporting and printing the ranking.

void TFormPrincipal::MontarExplicacaoEExportacao() {
    MontarColunasFixas();

    // The left click belongs to the goals and observation dialogs: the explanation is on the right button.
    // The grid's menu opens on the right button; the explanation comes first in it, then the row's statement.
    ExplicarCelula1 = new QAction(QStringLiteral("Explicar esta célula"), MenuGrade1);
    ExplicarCelula1->setObjectName(QStringLiteral("ExplicarCelula1"));
    ExtratoFilial1 = new QAction(QStringLiteral("Extrato desta filial…"), MenuGrade1);
    ExtratoFilial1->setObjectName(QStringLiteral("ExtratoFilial1"));
    // value(0) gives nullptr for an empty menu. insertActions then adds at the end, and the
    // separator, which would have nothing to divide, is left out.
    QAction* primeira = MenuGrade1->actions().value(0);
    MenuGrade1->insertActions(primeira, {ExplicarCelula1, ExtratoFilial1});
    if (primeira) MenuGrade1->insertSeparator(primeira);
    ConectarProtegido(Grade1, &QWidget::customContextMenuRequested, this,
                      [this](const QPoint& p) { PrepararMenuGrade1(Grade1->indexAt(p)); });
    ConectarProtegido(ExplicarCelula1, &QAction::triggered, this, [this] {
        // The action carries no position of its own: the cell is the one PrepararMenuGrade1 noted
        // when the menu was asked for.
        if (celulaMenu_.isValid()) ExplicarCelula(celulaMenu_);
    });
    ConectarProtegido(ExtratoFilial1, &QAction::triggered, this, [this] {
        if (celulaMenu_.isValid()) ExtratoDaFilial(celulaMenu_);
    });

    BtExportar = new QToolButton(PVendedores);
    BtExportar->setObjectName(QStringLiteral("BtExportar"));
    BtExportar->setText(QStringLiteral("Exportar"));
    BtExportar->setPopupMode(QToolButton::InstantPopup);
    BtExportar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    MenuExportar = new QMenu(BtExportar);
    MenuExportar->setObjectName(QStringLiteral("MenuExportar"));
    const std::pair<const char*, FormatoExportacao> itens[] = {
        {"Excel", FormatoExportacao::Xlsx}, {"CSV", FormatoExportacao::Csv}, {"PDF", FormatoExportacao::Pdf}};
    for (const auto& [legenda, formato] : itens) {
        QAction* a = MenuExportar->addAction(QString::fromUtf8(legenda));
        a->setObjectName(QStringLiteral("Exportar") + QString::fromUtf8(legenda));
        // The format is copied into a name of its own because a structured binding cannot be
        // captured directly before C++20.
        ConectarProtegido(a, &QAction::triggered, this, [this, f = formato] { Exportar(f); });
    }
    QAction* extratos = MenuExportar->addAction(QStringLiteral("Extratos das filiais (PDF)…"));
    extratos->setObjectName(QStringLiteral("ExtratosFiliais1"));
    ConectarProtegido(extratos, &QAction::triggered, this, [this] { ExtratosDasFiliais(); });
    QAction* imprimir = MenuExportar->addAction(QStringLiteral("Imprimir…"));
    imprimir->setObjectName(QStringLiteral("Imprimir1"));
    ConectarProtegido(imprimir, &QAction::triggered, this, [this] { Imprimir(); });
    BtExportar->setMenu(MenuExportar);
    // Stays off until DefinirExportacao brings an exporter; the grid's menu makes the same test
    // for the row's statement.
    BtExportar->setEnabled(false);
    // Placed relative to BtConfig, which MontarBarraSuperior has already added. BtHistorico is
    // placed after BtExportar in turn, so the two insertions cannot change places.
    if (auto* l = qobject_cast<QHBoxLayout*>(PVendedores->layout())) l->insertWidget(l->indexOf(BtConfig) + 1, BtExportar);
    // The change history beside the exports, as in the grid's menu.
    BtHistorico = new QPushButton(QStringLiteral("Histórico de alterações…"), PVendedores);
    BtHistorico->setObjectName(QStringLiteral("BtHistorico"));
    ConectarProtegido(BtHistorico, &QPushButton::clicked, this, [this] { AbrirHistorico(); });
    if (auto* l = qobject_cast<QHBoxLayout*>(PVendedores->layout())) l->insertWidget(l->indexOf(BtExportar) + 1, BtHistorico);

    // Asks for the file of an export and gives an empty path when the user gives up, on which
    // Exportar stops. For the second quarter of 2024 as a spreadsheet it suggests
    // "ranking-2-2024.xlsx".
    EscolherArquivo = [this](FormatoExportacao f) {
        const QString filtro = f == FormatoExportacao::Xlsx  ? QStringLiteral("Planilha do Excel (*.xlsx)")
                               : f == FormatoExportacao::Csv ? QStringLiteral("Texto separado por ponto e vírgula (*.csv)")
                                                             : QStringLiteral("Documento PDF (*.pdf)");
        const QString extensao = f == FormatoExportacao::Xlsx ? QStringLiteral(".xlsx")
                                 : f == FormatoExportacao::Csv ? QStringLiteral(".csv")
                                                               : QStringLiteral(".pdf");
        const QString nome = QStringLiteral("ranking-%1-%2%3").arg(TrimestreSelecionado()).arg(AnoSelecionado()).arg(extensao);
        QString c = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar ranking"), nome, filtro);
        // The extension is added when the typed name lacks it, in whatever case: for CSV, "dados"
        // becomes "dados.csv", "DADOS.CSV" stays, and "dados.txt" becomes "dados.txt.csv". An
        // empty path must stay empty, as it means that the user gave up.
        if (!c.isEmpty() && !c.endsWith(extensao, Qt::CaseInsensitive)) c += extensao;
        return c;
    };
    EscolherPasta = [this] { return QFileDialog::getExistingDirectory(this, QStringLiteral("Pasta dos extratos")); };
    PedirMotivo = [this](const QString& pergunta) -> std::optional<std::string> {
        bool ok = false;
        const QString t = QInputDialog::getText(this, QStringLiteral("Reabrir trimestre"), pergunta, QLineEdit::Normal,
                                                QString(), &ok);
        // getText returns an empty text both for a cancel and for an empty answer; ok tells them
        // apart, and ReabrirTrimestre treats the two differently.
        if (!ok) return std::nullopt;
        return t.toStdString();
    };
    ConfigurarImpressora = [this](QPrinter& impressora) {
        QPrintDialog dialogo(&impressora, this);
        dialogo.setWindowTitle(QStringLiteral("Imprimir ranking"));
        return dialogo.exec() == QDialog::Accepted;
    };
}

void TFormPrincipal::MontarColunasFixas() {
    // "Pos." and "Loja" stay in sight at the left, the awards and "Obs" at
    // the right when the window is too narrow for every column. Their titles
    // rank, their cells click and explain, as the grid's own do.
    int premios = Modelo->ColunasPrimarias();
    for (int c = 0; c < Modelo->ColunasPrimarias(); ++c)
        if (const ColunaGrade* g = Modelo->Coluna(c); g && g->papel == PapelColuna::Premio) {
            premios = c;
            break;
        }
    // The second number of each pair is the first column left out: {0, 2} holds columns 0 and 1.
    // With 20 columns and the first award at 16, the right side holds 16 to 19. Without an award
    // column premios stays at the end and the right range is empty.
    const std::pair<int, int> faixas[] = {{0, 2}, {premios, Modelo->ColunasPrimarias()}};
    for (const LadoFixo lado : {LadoFixo::Esquerda, LadoFixo::Direita}) {
        const auto [de, ate] = faixas[lado == LadoFixo::Esquerda ? 0 : 1];
        QTableView* vista = (new ColunasFixas(Grade1, de, ate, lado))->Vista();
        new FundoGrade1(vista);
        ConectarProtegido(vista->horizontalHeader(), &QHeaderView::sectionClicked, this,
                          [this](int coluna) { Grade1TitleBtnClick(coluna); });
        ConectarProtegido(vista, &QTableView::clicked, this, [this](const QModelIndex& i) { Grade1CellClick(i); });
        vista->setContextMenuPolicy(Qt::CustomContextMenu);
        // The point is in this view's coordinates, so both the cell and the menu's place come from
        // the view and not from Grade1. One slot prepares and opens the menu, since FormCreate's
        // connection serves Grade1 alone.
        ConectarProtegido(vista, &QWidget::customContextMenuRequested, this, [this, vista](const QPoint& p) {
            PrepararMenuGrade1(vista->indexAt(p));
            MenuGrade1->popup(vista->viewport()->mapToGlobal(p));
        });
    }
}

// Takes ownership of the exporter. A null one is allowed and turns exporting off: the button goes
// grey and the methods that use it return at once.
void TFormPrincipal::DefinirExportacao(std::unique_ptr<IExportacaoRanking> e) {
    exportacao_ = std::move(e);
    BtExportar->setEnabled(exportacao_ != nullptr);
}

// The rectangles are where these colours are kept. AbrirTrimestre starts from them, as a summary
// with nothing to compare leaves them unchanged, and exports and prints repeat what is on screen.
CoresResumo TFormPrincipal::CoresDoResumo() const { return {Shape1->Cor(), Shape2->Cor()}; }

void TFormPrincipal::Exportar(FormatoExportacao formato) {
    if (!exportacao_ || coletando_) return;
    const QString caminho = EscolherArquivo ? EscolherArquivo(formato) : QString();
    // A cancelled choice ends the export before the session is touched.
    if (caminho.isEmpty()) return;
    SincronizarEntradas();
    exportacao_->Exportar(*sessao_, formato, caminho.toStdString(), CoresDoResumo());
}

void TFormPrincipal::Imprimir() {
    if (!exportacao_ || coletando_) return;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPageOrientation(QPageLayout::Landscape);
    impressora.setDocName(QStringLiteral("Ranking das filiais"));
    // The page is set to landscape before the dialog opens, so the user sees that setting and can
    // change it; what the dialog leaves in the printer is what gets used.
    if (!ConfigurarImpressora || !ConfigurarImpressora(impressora)) return;
    SincronizarEntradas();
    exportacao_->Imprimir(*sessao_, impressora, CoresDoResumo());
}

// Finds the row of data and the branch behind a cell, with -1 for no row. An index of another
// model or past the last row is refused, since its numbers would mean nothing in this dataset.
std::pair<int, QString> TFormPrincipal::FilialDaCelula(const QModelIndex& indice) const {
    if (!indice.isValid() || indice.model() != Modelo || indice.row() >= Modelo->rowCount()) return {-1, {}};
    const TDataSetMemoria& ds = sessao_->Resultados();
    // The grid's row follows the current order, while the session explains a row by its place in
    // storage. Row 0 is record 1, and LinhaFisica tells where the record now ranked first is
    // stored.
    const int linha = ds.LinhaFisica(indice.row() + 1);
    const TCampo* filial = ds.FindField("FILIAL");
    // The cell is read straight from storage, without moving the current record as SetRecNo would.
    return {linha, filial ? QString::fromStdString(ds.Celula(linha, filial->Index()).ComoTexto()) : QString()};
}

void TFormPrincipal::PrepararMenuGrade1(const QModelIndex& indice) {
    celulaMenu_ = indice;
    ExplicarCelula1->setEnabled(indice.isValid());
    // A statement needs the exporter; the explanation is drawn from the session alone and works
    // without one.
    ExtratoFilial1->setEnabled(indice.isValid() && exportacao_ != nullptr);
}

QString TextoProgresso(const ProgressoExtratos& p) {
    return QStringLiteral("Gravando o extrato de %1 (%2 de %3)")
        .arg(QString::fromStdString(p.filial))
        .arg(p.gravados + 1)
        .arg(p.total);
}

void TFormPrincipal::ExtratoDaFilial(const QModelIndex& indice) {
    const auto [linha, filial] = FilialDaCelula(indice);
    if (linha >= 0) GravarExtratos({filial.toStdString()});
}

void TFormPrincipal::ExtratosDasFiliais() {
    if (!sessao_->Resultados().Active() || sessao_->Resultados().RecordCount() == 0) {
        mensageiro_->Informacao("O trimestre não tem resultados: não há extratos a gravar.");
        return;
    }
    // An empty list names no branch in particular and stands for the whole quarter, unlike the
    // list of one that ExtratoDaFilial sends.
    GravarExtratos({});
}

void TFormPrincipal::GravarExtratos(const std::vector<std::string>& filiais) {
    if (!exportacao_ || coletando_) return;
    const QString pasta = EscolherPasta ? EscolherPasta() : QString();
    if (pasta.isEmpty()) return;
    SincronizarEntradas();
    // The bar is cleared however the writing ends.
    struct Limpar {
        QProgressBar* barra;
        ~Limpar() {
            barra->setTextVisible(false);
            barra->reset();
        }
    } limpar{P1};
    // Called by the exporter as the writing goes on. Progress without a branch name moves the bar
    // but shows no text. repaint draws directly, because nothing here returns to the event loop
    // between two files.
    const auto mostrar = [this](const ProgressoExtratos& p) {
        P1->setFormat(TextoProgresso(p).replace(QLatin1Char('%'), QStringLiteral("%%")));
        P1->setTextVisible(!p.filial.empty());
        P1->setMaximum(std::max(p.total, 1));
        P1->setValue(p.gravados);
        P1->repaint();
    };
    const auto gravados = exportacao_->GravarExtratos(*sessao_, filiais, pasta.toStdString(), mostrar);
    // One statement is reported by its own path, any other number by the count and the folder;
    // front() is thus read just when there is an element.
    mensageiro_->Informacao(gravados.size() == 1 ? "Extrato gravado em " + gravados.front() + "."
                                                 : std::to_string(gravados.size()) + " extratos gravados em " +
                                                       pasta.toStdString() + ".");
}

// Opens the explanation of a cell and returns its panel, or nullptr when the cell has no row
// behind it.
QWidget* TFormPrincipal::ExplicarCelula(const QModelIndex& indice) {
    const auto [linha, nome] = FilialDaCelula(indice);
    if (linha < 0) return nullptr;
    const ColunaGrade* coluna = Modelo->Coluna(indice.column());
    // -1 stands for a column that shows no indicator, such as the branch's name, and for a column
    // the catalogue does not know. The panel and the list of changes both get this number.
    const int indicador = coluna && coluna->papel == PapelColuna::Indicador ? coluna->indicador : -1;
    // The explanation is worked out from the session's mode and expectations, so they must match
    // the screen before Explicar is called.
    SincronizarEntradas();
    auto* painel = new TPainelExplicacao(sessao_->Explicar(linha), nome, indicador, this,
                                         sessao_->AlteracoesDaCelula(nome.toStdString(), indicador));
    // The flag makes the child a window of its own. It is set before show() because changing
    // window flags hides a widget. The panel is not modal, so several can stand beside the grid,
    // and the main window, as the parent, deletes those left at its own end.
    painel->setWindowFlag(Qt::Window);
    painel->show();
    return painel;
}

}  // namespace quodrel
