/*
 * Edits four growth expectations and shows a second view of the results model. The page neither
 * calculates nor stores: it emits ExpectativasAlteradas when a box changes and PedidoSalvar when
 * the button is clicked, and its owner reads Valores(). Grade2 stays empty until
 * VincularResultados gives it the model and the selection shared with the results grid. The table
 * kColunasGrade2 ties the rest together, as its order decides the fields asked of the model, the
 * column widths and the group colours painted by the delegate.
 */
#include "TPaginaEstatistica.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "scoring/Catalogo.h"
#include "ui/FonteArial.h"
#include "ui/Cores.h"
#include "ui/FaixaColunas.h"
#include "ui/TEditCurrencyXP.h"
#include "ui/TratadorErros.h"

namespace quodrel {

namespace {

constexpr const char* kFormatoExpectativa = ",0.00 %;-,0.00 %";

// Grade2's cells: the background of the column's group, the text as the model gives it.
class DelegadoGrade2 : public QStyledItemDelegate {
public:
    // primeiraColuna is the model column where the fields of kColunasGrade2 begin; paint subtracts
    // it to find a cell's entry in that table.
    DelegadoGrade2(int primeiraColuna, QObject* pai) : QStyledItemDelegate(pai), primeira_(primeiraColuna) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        const bool selecionada = (opcao.state & QStyle::State_Selected) != 0;
        // With primeira_ at 30, model column 32 gives c = 2 and takes the colour of the third
        // entry's group. Column 29 gives -1 and, like one past the end of the table, is painted
        // white.
        const int c = indice.column() - primeira_;
        const uint32_t grupo = c >= 0 && static_cast<size_t>(c) < kColunasGrade2.size()
                                   ? kCoresGruposGrade2[kColunasGrade2[static_cast<size_t>(c)].grupo]
                                   : kCorBrancaGrade2;
        // The painter is shared by the cells of the view, so the pen and font set here must not
        // carry over to the next one.
        p->save();
        // The highlight replaces the group's colour, and the pen changes with it to keep the text
        // readable.
        p->fillRect(opcao.rect, selecionada ? opcao.palette.color(QPalette::Highlight) : CorQt(grupo));
        p->setPen(selecionada ? opcao.palette.color(QPalette::HighlightedText) : QColor(Qt::black));
        p->setFont(opcao.font);
        const QRect area = opcao.rect.adjusted(2, 0, -2, 0);
        const int alinhamento = indice.data(Qt::TextAlignmentRole).toInt();
        // Text too long for the cell, less 2 pixels at each side, ends in an ellipsis instead of
        // being cut through a letter.
        p->drawText(area, alinhamento,
                    opcao.fontMetrics.elidedText(indice.data().toString(), Qt::ElideRight, area.width()));
        p->restore();
    }

private:
    static constexpr uint32_t kCorBrancaGrade2 = 16777215;
    int primeira_;
};

}  // namespace

TPaginaEstatistica::TPaginaEstatistica(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("TabEstatistica"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);

    GroupBox1 = new QGroupBox(QStringLiteral("Empresa"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFixedHeight(82);
    auto* g = new QGridLayout(GroupBox1);
    g->setContentsMargins(8, 4, 8, 4);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(4);
    // nomes, rotulos and ECrescimento share one index, which is also the index of Expectativas in
    // Valores and DefinirValores.
    const char* nomes[] = {"ECrescimentoBike", "ECrescimentoMoto", "ECrescimentoBalcao", "ECrescimentoGeral"};
    const char* rotulos[] = {"Expectativa de Crescimento (Bike):", "Expectativa de Crescimento (Moto):",
                             "Expectativa de Crescimento (Balcão):", "Expectativa de Crescimento (Geral):"};
    for (size_t i = 0; i < 4; ++i) {
        // A framed strip, the caption right-aligned, the box at its right end.
        auto* faixa = new QFrame(GroupBox1);
        faixa->setFrameShape(QFrame::StyledPanel);
        faixa->setFrameShadow(QFrame::Sunken);
        auto* h = new QHBoxLayout(faixa);
        h->setContentsMargins(4, 1, 1, 1);
        auto* rotulo = new QLabel(QString::fromUtf8(rotulos[i]), faixa);
        rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rotulo->setFont(Arial(11, true));
        auto* e = new TEditCurrencyXP(faixa);
        e->setObjectName(QString::fromUtf8(nomes[i]));
        e->SetFormatoExibicao(kFormatoExpectativa);
        e->setFixedWidth(90);
        rotulo->setBuddy(e);
        h->addWidget(rotulo, 1);
        h->addWidget(e);
        ECrescimento[i] = e;
        // Bike and moto on the left, balcão and geral on the right.
        g->addWidget(faixa, static_cast<int>(i % 2), static_cast<int>(i / 2));
        ConectarProtegido(e, &TEditCurrencyXP::ValorAlterado, this, [this] { emit ExpectativasAlteradas(); });
    }
    Button2 = new QPushButton(QStringLiteral("Salvar"), GroupBox1);
    Button2->setObjectName(QStringLiteral("Button2"));
    g->addWidget(Button2, 0, 2, 2, 1, Qt::AlignVCenter);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    ConectarProtegido(Button2, &QPushButton::clicked, this, [this] { emit PedidoSalvar(); });
    // Tab goes down the left column, then down the right one, and ends on the button.
    for (size_t i = 0; i + 1 < 4; ++i) setTabOrder(ECrescimento[i], ECrescimento[i + 1]);
    setTabOrder(ECrescimento[3], Button2);
    l->addWidget(GroupBox1);

    Grade2 = new QTableView(this);
    Grade2->setObjectName(QStringLiteral("Grade2"));
    Grade2->setFont(Arial(9));
    Grade2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade2->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade2->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grade2->setShowGrid(true);
    Grade2->verticalHeader()->hide();
    Grade2->verticalHeader()->setDefaultSectionSize(17);
    // Titles that look like buttons and do nothing when clicked.
    Grade2->horizontalHeader()->setSectionsClickable(false);
    Grade2->horizontalHeader()->setHighlightSections(false);
    Grade2->horizontalHeader()->setFont(Arial(11, true));
    const QColor titulo = CorQt(kCorTituloGrade2);
    Grade2->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(%1, %2, %3); }")
            .arg(titulo.red())
            .arg(titulo.green())
            .arg(titulo.blue()));
    l->addWidget(Grade2, 1);
}

void TPaginaEstatistica::PermitirSalvar(bool sim, const QString& motivo) {
    Button2->setEnabled(sim);
    // Clearing the tooltip when saving is allowed keeps the reason of an earlier closed quarter
    // from staying on the button.
    Button2->setToolTip(sim ? QString() : motivo);
}

// The model must hold these fields side by side in this order, because the delegate and the widths
// find a column by its offset from primeiraColuna.
std::vector<std::string> TPaginaEstatistica::CamposGrade2() {
    std::vector<std::string> c;
    for (const ColunaGrade2& g : kColunasGrade2) c.emplace_back(g.campo);
    return c;
}

void TPaginaEstatistica::VincularResultados(QAbstractItemModel* modelo, QItemSelectionModel* selecao,
                                            int primeiraColuna) {
    // The model has to be set first: Qt accepts a selection model only if it works on the view's
    // own model, so selecao must belong to modelo. Setting a new model also makes the view create
    // a selection model of its own, which would displace a shared one set earlier.
    Grade2->setModel(modelo);
    // One current row for both grids.
    QItemSelectionModel* criada = Grade2->selectionModel();
    Grade2->setSelectionModel(selecao);
    // Qt leaves the replaced selection model for the caller to delete. If the page is bound again
    // to the same model, setModel changes nothing and criada is selecao itself, which the results
    // grid still uses and which must therefore survive.
    if (criada != selecao) delete criada;
    // The view does not own its delegate; having Grade2 as parent is what gets it deleted.
    Grade2->setItemDelegate(new DelegadoGrade2(primeiraColuna, Grade2));
    MostrarFaixaColunas(Grade2, primeiraColuna, -1);
    for (size_t i = 0; i < kColunasGrade2.size(); ++i)
        Grade2->setColumnWidth(primeiraColuna + static_cast<int>(i), kColunasGrade2[i].largura);
}

Expectativas TPaginaEstatistica::Valores() const {
    Expectativas e{};
    for (size_t i = 0; i < 4; ++i) e[i] = RealDeMoeda(ECrescimento[i]->Valor());
    return e;
}

void TPaginaEstatistica::DefinirValores(const Expectativas& e) {
    for (size_t i = 0; i < 4; ++i) ECrescimento[i]->SetValorReal(e[i]);
}

}  // namespace quodrel
