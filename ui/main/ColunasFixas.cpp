/*
 * Lays a second table view over one edge of a grid and keeps the two in step. Both views share
 * model, delegate and selection, and signals carry widths, row heights and vertical position
 * between them. Colunas() decides which columns the overlay shows, and Geometria() places it and,
 * on the right, decides whether it is visible. An event filter on the grid, its viewport and its
 * header calls Geometria() again when their size or look changes. DepoisDeRolar() corrects the
 * horizontal scroll afterwards, looking up the overlays among the grid's direct children.
 */
#include "ColunasFixas.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace quodrel {

// The grid needs its model, delegate, fonts and modes set beforehand: they are copied here, and
// the model's signals are connected to the model it has now. The grid is the parent of both this
// object and the overlay, so they are destroyed with it.
ColunasFixas::ColunasFixas(QTableView* grade, int de, int ate, LadoFixo lado)
    : QObject(grade), grade_(grade), fixa_(new QTableView(grade)), de_(de), ate_(ate), lado_(lado) {
    fixa_->setObjectName(grade->objectName() + (lado == LadoFixo::Esquerda ? QStringLiteral("Fixa") : QStringLiteral("FixaDireita")));
    fixa_->setModel(grade->model());
    fixa_->setItemDelegate(grade->itemDelegate());
    // Has to follow setModel, which gives the view a selection model of its own; sharing the
    // grid's makes a selection in either view appear in both.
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
    // The same mode on both sides makes a scroll value mean the same position in each, which the
    // linked scroll bars below depend on.
    fixa_->setVerticalScrollMode(grade->verticalScrollMode());
    fixa_->setFrameShape(QFrame::NoFrame);
    // Scrolled by pixels the grid's last columns end exactly at its right
    // edge, where the right-hand view lies over them.
    grade->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Above the grid's viewport and any view kept over it before.
    fixa_->raise();

    auto dentro = [this](int secao) { return secao >= de_ && secao < ate_; };
    // The new width also changes how much the overlay covers, so it is placed again.
    connect(grade->horizontalHeader(), &QHeaderView::sectionResized, this, [this, dentro](int secao, int, int largura) {
        if (dentro(secao)) {
            fixa_->setColumnWidth(secao, largura);
            Geometria();
        }
    });
    connect(fixa_->horizontalHeader(), &QHeaderView::sectionResized, this, [this, dentro](int secao, int, int largura) {
        // The range test keeps the zero widths of columns hidden in the overlay from reaching the
        // grid. The width test ends the echo: a drag to 120 sets the grid to 120, whose signal
        // sets 120 here again, and nothing more follows.
        if (dentro(secao) && grade_->columnWidth(secao) != largura) grade_->setColumnWidth(secao, largura);
    });
    connect(fixa_->horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, [this, dentro](int secao) {
        if (dentro(secao)) grade_->resizeColumnToContents(secao);
    });
    connect(grade->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int secao, int, int altura) { fixa_->setRowHeight(secao, altura); });
    // The link runs both ways, so the wheel works over either view; it settles because a bar
    // signals only when its value changes.
    connect(fixa_->verticalScrollBar(), &QAbstractSlider::valueChanged, grade->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(grade->verticalScrollBar(), &QAbstractSlider::valueChanged, fixa_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // Whether the grid is too narrow changes with its columns and its width.
    connect(grade->horizontalScrollBar(), &QAbstractSlider::rangeChanged, this, [this] { Geometria(); });
    // A rebinding of the columns resets the model: the hidden columns and widths come back.
    connect(grade->model(), &QAbstractItemModel::modelReset, this, [this] { Colunas(); });
    connect(grade->model(), &QAbstractItemModel::layoutChanged, this, [this] { Geometria(); });
    grade->installEventFilter(this);
    grade->viewport()->installEventFilter(this);
    grade->horizontalHeader()->installEventFilter(this);
    Colunas();
    fixa_->show();
    // Must come after show(): for the right-hand side this call hides the overlay when the grid
    // has room for its columns, and a later show() would undo that. The left-hand side gets its
    // visibility from show() alone.
    Geometria();
}

bool ColunasFixas::Mostra(int coluna) const {
    // isHidden() looks at the overlay's own state, so the answer does not depend on the window
    // being on screen, as isVisible() would.
    return coluna >= de_ && coluna < ate_ && !fixa_->isHidden() && !grade_->isColumnHidden(coluna);
}

void ColunasFixas::Colunas() {
    const int n = fixa_->model() ? fixa_->model()->columnCount() : 0;
    for (int c = 0; c < n; ++c) {
        // The overlay holds the whole model and hides what it does not keep: with de_ 0, ate_ 2
        // and five columns, columns 2 to 4 are hidden.
        const bool fora = c < de_ || c >= ate_;
        fixa_->setColumnHidden(c, fora || grade_->isColumnHidden(c));
        if (!fora) fixa_->setColumnWidth(c, grade_->columnWidth(c));
    }
    Geometria();
}

int ColunasFixas::Largura() const {
    int largura = 0;
    for (int c = de_; c < ate_; ++c)
        if (!grade_->isColumnHidden(c)) largura += grade_->columnWidth(c);
    return largura;
}

std::pair<int, int> ColunasFixas::Cobertura() const {
    const int largura = Largura(), vista = grade_->viewport()->width();
    // With 150 pixels of kept columns in a viewport of 800, the left side covers [0, 150) and the
    // right side [650, 800).
    return lado_ == LadoFixo::Esquerda ? std::pair{0, largura} : std::pair{vista - largura, vista};
}

void ColunasFixas::Geometria() {
    const int largura = Largura();
    // Equal header heights keep the first row of both views on the same line.
    fixa_->horizontalHeader()->setFixedHeight(grade_->horizontalHeader()->height());
    fixa_->horizontalHeader()->setStyleSheet(grade_->horizontalHeader()->styleSheet());
    fixa_->horizontalHeader()->setFont(grade_->horizontalHeader()->font());
    const int f = grade_->frameWidth();
    const int altura = grade_->viewport()->height() + grade_->horizontalHeader()->height();
    if (lado_ == LadoFixo::Esquerda) {
        fixa_->setGeometry(grade_->verticalHeader()->isVisible() ? grade_->verticalHeader()->width() + f : f, f,
                           largura, altura);
    } else {
        // QRect::right() is the last pixel inside, hence the 1: a viewport at x 1 and 800 wide
        // ends at 801, so 150 pixels of columns start at 651.
        const int direita = grade_->viewport()->geometry().right() + 1;
        fixa_->setGeometry(direita - largura, f, largura, altura);
        // A maximum above 0 means the columns do not all fit in the viewport.
        fixa_->setVisible(grade_->horizontalScrollBar()->maximum() > 0);
    }
    // Copied last, because a scroll bar clamps its value to a range that depends on the view's
    // height.
    fixa_->verticalScrollBar()->setValue(grade_->verticalScrollBar()->value());
}

void ColunasFixas::DepoisDeRolar(QTableView* grade, const QModelIndex& indice, int horizontalAntes) {
    if (!indice.isValid()) return;
    const auto fixas = grade->findChildren<ColunasFixas*>(QString(), Qt::FindDirectChildrenOnly);
    QScrollBar* barra = grade->horizontalScrollBar();
    for (const ColunasFixas* f : fixas)
        if (f->Mostra(indice.column())) {
            // The cell is already in sight in an overlay, so any sideways move made by the grid is
            // taken back.
            barra->setValue(horizontalAntes);
            return;
        }
    // The right-hand view first: a cell wider than the room left shows its start.
    for (const LadoFixo lado : {LadoFixo::Direita, LadoFixo::Esquerda})
        for (const ColunasFixas* f : fixas) {
            if (f->lado_ != lado || f->fixa_->isHidden()) continue;
            const auto [de, ate] = f->Cobertura();
            // Measured anew for each overlay, since the previous step may have scrolled. On the
            // right, a cell spanning [600, 700) with cover from 650 scrolls on by 50 to end at
            // 650; on the left, one starting at 100 under a cover of 150 scrolls back by 50.
            const QRect r = grade->visualRect(indice);
            if (lado == LadoFixo::Direita && r.right() + 1 > de) barra->setValue(barra->value() + r.right() + 1 - de);
            if (lado == LadoFixo::Esquerda && r.left() < ate) barra->setValue(barra->value() - (ate - r.left()));
        }
}

bool ColunasFixas::eventFilter(QObject* objeto, QEvent* e) {
    switch (e->type()) {
        case QEvent::Resize:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::Show: Geometria(); break;
        default: break;
    }
    // The base class returns false, so the watched widget still handles the event itself.
    return QObject::eventFilter(objeto, e);
}

}  // namespace quodrel
