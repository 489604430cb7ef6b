/*
 * Fills a table's viewport in place of the widget's own fill, leaving out the area its cells will
 * cover. The constructor turns that fill off and filters the viewport's events. At each paint
 * event the cells' extent is taken from the region to repaint, if CelulasCobrem allows it, and
 * what remains is filled before the view draws.
 */
#include "FundoGrade1.h"

#include <QEvent>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QTableView>

#include "DelegadoGrade1.h"

namespace quodrel {

namespace {

// Whether every pixel of the cells' extent is painted opaque by the cells or
// the grid lines.
bool CelulasCobrem(const QTableView& g) {
    if (!dynamic_cast<const DelegadoGrade1*>(g.itemDelegate())) return false;
    if (g.isRightToLeft() || !g.showGrid() || g.gridStyle() != Qt::SolidLine) return false;
    QStyleOptionViewItem opcao;
    opcao.initFrom(&g);
    const QColor linha = QColor::fromRgba(static_cast<QRgb>(g.style()->styleHint(QStyle::SH_Table_GridLineColor, &opcao, &g)));
    return linha.alpha() == 255 && g.palette().color(QPalette::Highlight).alpha() == 255 &&
           g.palette().color(QPalette::Base).alpha() == 255;
}

}  // namespace

FundoGrade1::FundoGrade1(QTableView* grade) : QObject(grade), grade_(grade) {
    setObjectName(QStringLiteral("FundoGrade1"));
    QWidget* v = grade_->viewport();
    v->setAutoFillBackground(false);
    // Qt no longer erases before a paint, so a pixel that neither this filter nor the cells write
    // would keep its old content.
    v->setAttribute(Qt::WA_OpaquePaintEvent);
    v->installEventFilter(this);
}

bool FundoGrade1::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::Paint || objeto != grade_->viewport()) return false;
    QWidget* v = grade_->viewport();
    QRegion regiao = static_cast<QPaintEvent*>(evento)->region();
    const QBrush fundo = v->palette().brush(v->backgroundRole());
    if (fundo.style() == Qt::SolidPattern && CelulasCobrem(*grade_)) {
        // The cells and their lines end at the last column's and row's line.
        const QHeaderView* h = grade_->horizontalHeader();
        const QHeaderView* vh = grade_->verticalHeader();
        // The last pixel of the cells in viewport coordinates: columns 300 wide in all, scrolled
        // by 100, end at 300 - 100 - 1 = 199. Without columns or rows the result is negative and
        // nothing is taken out.
        const int direita = h->length() - h->offset() - 1, baixo = vh->length() - vh->offset() - 1;
        if (direita >= 0 && baixo >= 0) regiao -= QRect(QPoint(0, 0), QPoint(direita, baixo));
    }
    if (regiao.isEmpty()) return false;
    QPainter p(v);
    // As the widget's own fill does it.
    if (fundo.style() == Qt::SolidPattern || fundo.style() == Qt::NoBrush) {
        for (const QRect& r : regiao) p.fillRect(r, fundo);
    } else {
        p.setClipRegion(regiao);
        p.fillRect(v->rect(), fundo);
    }
    // False lets the event go on to the view, which paints its cells over this fill.
    return false;
}

}  // namespace quodrel
