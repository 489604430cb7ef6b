/*
 * Compares a quarter's results with a simulation under other parameters and shows the outcome by
 * branch, in totals and against a budget. Simular runs the session with the chosen set, keeps the
 * result in simulacao_, derives comparacao_ from it and has Mostrar fill the window. The labels,
 * both grids and the export all read comparacao_, so it must be renewed before any of them is
 * refreshed. AlternarFonte switches between the values given to the constructor and the previous
 * quarter's parameters, and a change of budget renews the comparison without a new simulation.
 */
#include "TFormSimulacao.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "ModeloTabela.h"
#include "data/NomeTrimestre.h"
#include "report/TabelaSimulacao.h"
#include "scoring/TrimestreVizinho.h"
#include "session/SessaoTrimestre.h"
#include "ui/FonteArial.h"
#include "ui/TEditCurrencyXP.h"
#include "ui/TratadorErros.h"

namespace quodrel {

namespace {

// The grid gets its model here, before the caller connects to its selection model: setModel puts a
// new selection model in place, and a connection made to the earlier one would no longer hear of
// row changes.
QTableView* NovaGrade(QWidget* pai, const char* nome, ModeloTabela* modelo) {
    auto* g = new QTableView(pai);
    g->setObjectName(QString::fromUtf8(nome));
    g->setModel(modelo);
    g->setFont(Arial(9));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(18);
    g->horizontalHeader()->setHighlightSections(false);
    return g;
}

// The grid's model must already hold these columns, since a width given to a column that does not
// exist has no effect.
void Larguras(QTableView* g, const TabelaRanking& t) {
    for (size_t c = 0; c < t.colunas.size(); ++c) g->setColumnWidth(static_cast<int>(c), t.colunas[c].largura);
}

QString NomeDoTrimestre(int q, int y) { return QString::fromStdString(NomeTrimestre(q, y)); }
}  // namespace

// The session is kept by reference and must outlive the dialog, while the parameters and the text
// naming their source are kept as members. The widgets and connections are made first and the
// first simulation runs at the end, because it writes to the labels and grids and reads the budget
// edit.
TFormSimulacao::TFormSimulacao(SessaoTrimestre& sessao, const TParametrosTrimestre& valores, QString fonte,
                               QWidget* pai)
    : QDialog(pai), sessao_(sessao), valores_(valores), fonteValores_(std::move(fonte)) {
    setObjectName(QStringLiteral("FormSimulacao"));
    setWindowTitle(TituloSimulacao(sessao.Trimestre(), sessao.Ano()));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(1060, 620);

    auto* raiz = new QVBoxLayout(this);
    LFonte = new QLabel(this);
    LFonte->setObjectName(QStringLiteral("LFonte"));
    LFonte->setWordWrap(true);
    raiz->addWidget(LFonte);

    Modelo = new ModeloTabela(this);
    GradeSimulacao = NovaGrade(this, "GradeSimulacao", Modelo);
    raiz->addWidget(GradeSimulacao, 3);

    LMudancas = new QLabel(this);
    LMudancas->setObjectName(QStringLiteral("LMudancas"));
    raiz->addWidget(LMudancas);
    ModeloMudancas = new ModeloTabela(this);
    GradeMudancas = NovaGrade(this, "GradeMudancas", ModeloMudancas);
    // No action hangs on a row of this grid, so the single selection set by NovaGrade is turned
    // off again.
    GradeMudancas->setSelectionMode(QAbstractItemView::NoSelection);
    raiz->addWidget(GradeMudancas, 2);

    LTotais = new QLabel(this);
    LTotais->setObjectName(QStringLiteral("LTotais"));
    QFont negrito = LTotais->font();
    negrito.setBold(true);
    LTotais->setFont(negrito);
    raiz->addWidget(LTotais);
    LGanhos = new QLabel(this);
    LGanhos->setObjectName(QStringLiteral("LGanhos"));
    raiz->addWidget(LGanhos);

    // The budget: an aid to the decision, it changes no award.
    auto* orcamento = new QHBoxLayout;
    orcamento->addWidget(new QLabel(QStringLiteral("Orçamento:"), this));
    EOrcamento = new TEditCurrencyXP(this);
    EOrcamento->setObjectName(QStringLiteral("EOrcamento"));
    EOrcamento->SetFormatoExibicao(",0.00");
    EOrcamento->setFixedWidth(130);
    EOrcamento->setToolTip(QStringLiteral("Quanto o programa pode custar no trimestre. Só ajuda a decidir: não muda "
                                          "nenhuma premiação."));
    orcamento->addWidget(EOrcamento);
    LOrcamento = new QLabel(this);
    LOrcamento->setObjectName(QStringLiteral("LOrcamento"));
    orcamento->addWidget(LOrcamento, 1);
    raiz->addLayout(orcamento);

    auto* botoes = new QHBoxLayout;
    BtTrimestreAnterior = new QPushButton(QStringLiteral("Comparar com o trimestre anterior"), this);
    BtTrimestreAnterior->setObjectName(QStringLiteral("BtTrimestreAnterior"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the budget
    // edit could then press this one and switch the parameters.
    BtTrimestreAnterior->setAutoDefault(false);
    botoes->addWidget(BtTrimestreAnterior);
    botoes->addStretch(1);
    BtExportar = new QToolButton(this);
    BtExportar->setObjectName(QStringLiteral("BtExportar"));
    BtExportar->setText(QStringLiteral("Exportar"));
    BtExportar->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(BtExportar);
    menu->setObjectName(QStringLiteral("MenuExportar"));
    for (const auto& [legenda, formato] : {std::pair{"Excel", FormatoExportacao::Xlsx}, std::pair{"CSV", FormatoExportacao::Csv}}) {
        QAction* a = menu->addAction(QString::fromUtf8(legenda));
        a->setObjectName(QStringLiteral("Exportar") + QString::fromUtf8(legenda));
        // The format is copied into the lambda under a name of its own, because the loop variable
        // is gone by the time the menu item is chosen.
        ConectarProtegido(a, &QAction::triggered, this, [this, f = formato] { Exportar(f); });
    }
    BtExportar->setMenu(menu);
    botoes->addWidget(BtExportar);
    BtFechar = new QPushButton(QStringLiteral("Fechar"), this);
    BtFechar->setObjectName(QStringLiteral("BtFechar"));
    BtFechar->setAutoDefault(false);
    botoes->addWidget(BtFechar);
    raiz->addLayout(botoes);

    connect(BtFechar, &QPushButton::clicked, this, &QDialog::reject);
    ConectarProtegido(BtTrimestreAnterior, &QPushButton::clicked, this, [this] { AlternarFonte(); });
    // The budget does not enter the simulation, so simulacao_ is reused and just the comparison
    // and the budget line are renewed; the grids and the current row stay as they are.
    ConectarProtegido(EOrcamento, &TEditCurrencyXP::ValorAlterado, this, [this] {
        comparacao_ = CompararSimulacao(simulacao_, Orcamento());
        MostrarOrcamento();
    });
    // The grid shows the model with no sorting proxy between them, so the current row's number is
    // passed on as a position in comparacao_.linhas. With no current row it is -1, which
    // MostrarMudancas accepts.
    ConectarProtegido(GradeSimulacao->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                      [this](const QModelIndex& atual, const QModelIndex&) { MostrarMudancas(atual.row()); });

    // Held in a member that can be replaced, so Exportar can get its path without this file
    // dialog. For quarter 2 of 2024 in Excel the suggested name is "simulacao-2-2024.xlsx".
    EscolherArquivo = [this](FormatoExportacao f) {
        const bool xlsx = f == FormatoExportacao::Xlsx;
        const QString extensao = xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
        const QString nome = QStringLiteral("simulacao-%1-%2%3").arg(sessao_.Trimestre()).arg(sessao_.Ano()).arg(extensao);
        QString c = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar simulação"), nome,
                                                 xlsx ? QStringLiteral("Planilha do Excel (*.xlsx)")
                                                      : QStringLiteral("Texto separado por ponto e vírgula (*.csv)"));
        // A name typed without the ending gets it: "resumo" becomes "resumo.csv". A cancelled
        // dialog gives an empty path, which must stay empty because Exportar takes it as a cancel.
        if (!c.isEmpty() && !c.endsWith(extensao, Qt::CaseInsensitive)) c += extensao;
        return c;
    };

    // The order matters: Simular fills the models, the widths need the columns that brings, and
    // selecting the first row comes last so that its changes are listed from a finished
    // comparison.
    Simular();
    Larguras(GradeSimulacao, Modelo->Tabela());
    Larguras(GradeMudancas, TabelaDasMudancas({}));
    if (Modelo->rowCount() > 0) GradeSimulacao->selectRow(0);
}

std::optional<double> TFormSimulacao::Orcamento() const {
    const double v = EOrcamento->ValorReal();
    // Zero or less counts as no budget, so 0,00 brings back the hint to type one, while 0,01 is
    // already compared with the total.
    if (v <= 0) return std::nullopt;
    return v;
}

void TFormSimulacao::Simular() {
    // Reading anterior_ relies on AlternarFonte, which fills it before it sets doAnterior_.
    simulacao_ = sessao_.Simular(doAnterior_ ? *anterior_ : valores_);
    comparacao_ = CompararSimulacao(simulacao_, Orcamento());
    Mostrar();
}

void TFormSimulacao::Mostrar() {
    if (doAnterior_) {
        const TrimestreAno a = TrimestreVizinho(sessao_.Trimestre(), sessao_.Ano(), Sentido::Anterior);
        LFonte->setText(QStringLiteral("Simulado com os parâmetros gravados do %1, aplicados aos números do %2.")
                            .arg(NomeDoTrimestre(a.trimestre, a.ano), NomeDoTrimestre(sessao_.Trimestre(), sessao_.Ano())));
        // The button names the set it would switch to, not the one on screen, so its text is the
        // opposite of the line above the grid.
        BtTrimestreAnterior->setText(QStringLiteral("Comparar com os valores digitados"));
    } else {
        LFonte->setText(QStringLiteral("Simulado com %1, aplicados aos números do %2.")
                            .arg(fonteValores_, NomeDoTrimestre(sessao_.Trimestre(), sessao_.Ano())));
        BtTrimestreAnterior->setText(QStringLiteral("Comparar com o trimestre anterior"));
    }
    Modelo->DefinirTabela(TabelaDaComparacao(comparacao_));
    LTotais->setText(TextoTotais(comparacao_));
    LGanhos->setText(TextoGanhos(comparacao_));
    MostrarOrcamento();
    // The comparison has just changed, so the list of changes is rebuilt for the row last shown; a
    // refill of the same shape does not move the current row and would not trigger this by itself.
    MostrarMudancas(linhaMudancas_);
}

void TFormSimulacao::MostrarOrcamento() {
    LOrcamento->setText(comparacao_.orcamento ? TextoOrcamento(comparacao_)
                                              : QStringLiteral("Digite quanto o programa pode custar para ver se o "
                                                               "total simulado cabe."));
}

void TFormSimulacao::MostrarMudancas(int linha) {
    linhaMudancas_ = linha;
    // Covers both no current row and a remembered row that a shorter comparison no longer has. The
    // empty table is still set so that the changes of the earlier branch do not stay under the
    // hint.
    if (linha < 0 || static_cast<size_t>(linha) >= comparacao_.linhas.size()) {
        LMudancas->setText(QStringLiteral("Clique numa filial para ver os indicadores que mudam de faixa."));
        ModeloMudancas->DefinirTabela(TabelaDasMudancas({}));
        return;
    }
    const LinhaComparacao& l = comparacao_.linhas[static_cast<size_t>(linha)];
    const QString filial = QString::fromStdString(l.filial);
    LMudancas->setText(l.mudancas.empty()
                           ? QStringLiteral("%1: nenhum indicador muda de faixa.").arg(filial)
                           : QStringLiteral("%1: indicadores que mudam de faixa").arg(filial));
    ModeloMudancas->DefinirTabela(TabelaDasMudancas(l));
}

// The previous quarter's parameters are fetched the first time they are wanted and kept for later
// switches. The flag turns after the fetch, so if that throws, the dialog still stands on the
// values it was showing.
void TFormSimulacao::AlternarFonte() {
    if (!doAnterior_ && !anterior_) {
        const TrimestreAno a = TrimestreVizinho(sessao_.Trimestre(), sessao_.Ano(), Sentido::Anterior);
        anterior_ = sessao_.ParametrosParaSimular(a.trimestre, a.ano);
    }
    doAnterior_ = !doAnterior_;
    Simular();
}

void TFormSimulacao::Exportar(FormatoExportacao formato) {
    // With no chooser set, or with an empty path back from it, nothing is written.
    const QString caminho = EscolherArquivo ? EscolherArquivo(formato) : QString();
    if (caminho.isEmpty()) return;
    // The table and the totals are made again from comparacao_ rather than read from the grid, so
    // the current row and the column widths play no part. The source line goes along as the first
    // note, which tells a reader of the file which parameters were tried; the budget note is added
    // just when there is text for it.
    QStringList notas = {LFonte->text(), TextoTotais(comparacao_), TextoGanhos(comparacao_)};
    if (const QString o = TextoOrcamento(comparacao_); !o.isEmpty()) notas << o;
    ExportarTabela(TabelaDaComparacao(comparacao_), windowTitle(), notas, formato, caminho.toStdString());
}

}  // namespace quodrel
