#include "ColunasFixas.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace quodrel {

ColunasFixas::ColunasFixas(QTableView* grade, int colunas)
    : QObject(grade), grade_(grade), fixa_(new QTableView(grade)), colunas_(colunas) {
    fixa_->setObjectName(grade->objectName() + QStringLiteral("Fixa"));
    fixa_->setModel(grade->model());
    fixa_->setItemDelegate(grade->itemDelegate());
    fixa_->setSelectionModel(grade->selectionModel());
    fixa_->setFocusPolicy(Qt::NoFocus);
    fixa_->setEditTriggers(grade->editTriggers());
    fixa_->setSelectionMode(grade->selectionMode());
    fixa_->setSelectionBehavior(grade->selectionBehavior());
    fixa_->setFont(grade->font());
    fixa_->setShowGrid(grade->showGrid());
    fixa_->setContextMenuPolicy(Qt::NoContextMenu);
    fixa_->verticalHeader()->hide();
    fixa_->verticalHeader()->setDefaultSectionSize(grade->verticalHeader()->defaultSectionSize());
    // Its titles' borders are the grid's: dragged or double-clicked (fitting
    // the column to its contents), they size the grid's own columns.
    fixa_->horizontalHeader()->setResizeContentsPrecision(grade->horizontalHeader()->resizeContentsPrecision());
    fixa_->horizontalHeader()->setSectionsClickable(true);
    fixa_->horizontalHeader()->setHighlightSections(false);
    fixa_->horizontalHeader()->setFont(grade->horizontalHeader()->font());
    fixa_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixa_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixa_->setVerticalScrollMode(grade->verticalScrollMode());
    fixa_->setFrameShape(QFrame::NoFrame);
    grade->viewport()->stackUnder(fixa_);

    connect(grade->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int secao, int, int largura) {
        if (secao < colunas_) {
            fixa_->setColumnWidth(secao, largura);
            Geometria();
        }
    });
    connect(fixa_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int secao, int, int largura) {
        if (secao < colunas_ && grade_->columnWidth(secao) != largura) grade_->setColumnWidth(secao, largura);
    });
    connect(fixa_->horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, [this](int secao) {
        if (secao < colunas_) grade_->resizeColumnToContents(secao);
    });
    connect(grade->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int secao, int, int altura) { fixa_->setRowHeight(secao, altura); });
    connect(fixa_->verticalScrollBar(), &QAbstractSlider::valueChanged, grade->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(grade->verticalScrollBar(), &QAbstractSlider::valueChanged, fixa_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // A rebinding of the columns resets the model: the hidden columns and widths come back.
    connect(grade->model(), &QAbstractItemModel::modelReset, this, [this] { Colunas(); });
    connect(grade->model(), &QAbstractItemModel::layoutChanged, this, [this] { Geometria(); });
    grade->installEventFilter(this);
    grade->horizontalHeader()->installEventFilter(this);
    Colunas();
    fixa_->show();
}

void ColunasFixas::Colunas() {
    const int n = fixa_->model() ? fixa_->model()->columnCount() : 0;
    for (int c = 0; c < n; ++c) {
        fixa_->setColumnHidden(c, c >= colunas_);
        if (c < colunas_) fixa_->setColumnWidth(c, grade_->columnWidth(c));
    }
    Geometria();
}

void ColunasFixas::Geometria() {
    int largura = 0;
    for (int c = 0; c < colunas_; ++c) largura += grade_->columnWidth(c);
    fixa_->horizontalHeader()->setFixedHeight(grade_->horizontalHeader()->height());
    fixa_->horizontalHeader()->setStyleSheet(grade_->horizontalHeader()->styleSheet());
    fixa_->horizontalHeader()->setFont(grade_->horizontalHeader()->font());
    const int f = grade_->frameWidth();
    fixa_->setGeometry(grade_->verticalHeader()->isVisible() ? grade_->verticalHeader()->width() + f : f, f, largura,
                       grade_->viewport()->height() + grade_->horizontalHeader()->height());
    fixa_->verticalScrollBar()->setValue(grade_->verticalScrollBar()->value());
}

bool ColunasFixas::eventFilter(QObject* objeto, QEvent* e) {
    switch (e->type()) {
        case QEvent::Resize:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::Show: Geometria(); break;
        default: break;
    }
    return QObject::eventFilter(objeto, e);
}

}  // namespace quodrel
