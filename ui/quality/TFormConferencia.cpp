/*
 * Lists the flags of a session's check in a sortable grid and opens a branch's explanation from a
 * row. The rows go from the check to the model and through a sorting proxy to the grid, so an
 * index from the grid has to be mapped back before its flag can be read. Explicar does that, then
 * finds the branch in the session by name. The session is held by reference and must outlive the
 * window.
 */
#include "TFormConferencia.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "ModeloConferencia.h"
#include "report/TextoConferencia.h"
#include "session/SessaoTrimestre.h"
#include "ui/TratadorErros.h"
#include "ui/explain/TPainelExplicacao.h"

namespace quodrel {

// Two full passes, so a match in colunaA wins over one in colunaB even when it comes later: a
// figure that is colunaB at position 0 and colunaA at position 3 gives 3. An empty name is turned
// away first, as it would match an empty column name.
int IndicadorDaFigura(std::string_view coluna) {
    if (coluna.empty()) return -1;
    for (size_t i = 0; i < kNumIndicadores; ++i)
        if (kIndicadores[i].colunaA == coluna) return static_cast<int>(i);
    for (size_t i = 0; i < kNumIndicadores; ++i)
        if (kIndicadores[i].colunaB == coluna) return static_cast<int>(i);
    return -1;
}

TFormConferencia::TFormConferencia(SessaoTrimestre& sessao, QWidget* pai) : QDialog(pai), sessao_(sessao) {
    setObjectName(QStringLiteral("FormConferencia"));
    const ConferenciaTrimestre& c = sessao_.Conferencia();
    setWindowTitle(QStringLiteral("Conferência dos valores coletados — %1º trimestre de %2").arg(c.Trimestre()).arg(c.Ano()));
    resize(900, 420);
    auto* raiz = new QVBoxLayout(this);
    LConferencia = new QLabel(MensagemConferencia(c), this);
    LConferencia->setObjectName(QStringLiteral("LConferencia"));
    LConferencia->setWordWrap(true);
    raiz->addWidget(LConferencia);

    Modelo = new ModeloConferencia(this);
    Modelo->DefinirSinalizacoes(c.Sinalizacoes());
    Ordem = new QSortFilterProxyModel(this);
    Ordem->setSourceModel(Modelo);
    Ordem->setSortRole(ModeloConferencia::kPapelOrdem);
    Ordem->setSortLocaleAware(true);
    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("GradeConferencia"));
    Grade->setModel(Ordem);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade->verticalHeader()->hide();
    Grade->verticalHeader()->setDefaultSectionSize(Grade->fontMetrics().height() + 6);
    // In the check's order (by branch, then by figure) until a title is clicked.
    Grade->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the header's indicator, so the -1 has to be set before
    // this line or the rows would lose the check's order.
    Grade->setSortingEnabled(true);
    Grade->resizeColumnsToContents();
    Grade->horizontalHeader()->setSectionResizeMode(ModeloConferencia::Indicador, QHeaderView::Stretch);
    raiz->addWidget(Grade, 1);
    ConectarProtegido(Grade, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { Explicar(i); });

    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("BtFechar"));
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    auto* baixo = new QHBoxLayout;
    auto* dica = new QLabel(QStringLiteral("Clique duas vezes numa linha para ver a explicação da filial."), this);
    baixo->addWidget(dica);
    baixo->addStretch(1);
    baixo->addWidget(fechar);
    raiz->addLayout(baixo);
}

QWidget* TFormConferencia::Explicar(const QModelIndex& indice) {
    if (!indice.isValid() || indice.model() != Ordem) return nullptr;
    // After a sort the grid's row 0 may be the model's row 7, and the flags are kept in the
    // model's order.
    const Sinalizacao& s = Modelo->SinalizacaoDaLinha(Ordem->mapToSource(indice).row());
    const int linha = sessao_.LinhaDaFilial(s.filial);
    // A branch with no row in the session opens no panel, and the caller gets null.
    if (linha < 0) return nullptr;
    const int indicador = IndicadorDaFigura(s.Coluna());
    auto* painel = new TPainelExplicacao(sessao_.Explicar(linha), QString::fromStdString(s.filial), indicador, this,
                                         sessao_.AlteracoesDaCelula(s.filial, indicador));
    // Makes the panel a window of its own although it has a parent, which still owns it.
    painel->setWindowFlag(Qt::Window);
    painel->show();
    return painel;
}

}  // namespace quodrel
