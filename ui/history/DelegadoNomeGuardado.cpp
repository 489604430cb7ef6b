/*
 * Draws a cell on two lines, the displayed words above and the stored name in smaller grey type
 * below. Guardado decides for both paint and sizeHint: when it returns nothing, the cell is drawn
 * and measured as a standard one. Both also take the small font from Pequena, so the measured
 * height matches what is drawn.
 */
#include "DelegadoNomeGuardado.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

namespace quodrel {

namespace {
constexpr int kMargem = 3;
}

// Empty when the role holds nothing or the same text as the display, so a name is not shown twice.
QString DelegadoNomeGuardado::Guardado(const QModelIndex& indice) const {
    const QString g = indice.data(papel_).toString();
    return g == indice.data(Qt::DisplayRole).toString() ? QString() : g;
}

QFont DelegadoNomeGuardado::Pequena(const QFont& f) {
    QFont p = f;
    // A font sized in points reports a pixel size of -1, hence the two branches. Five sixths of 12
    // pixels is 10; 8 would give 6 and is held at 7.
    if (f.pixelSize() > 0) p.setPixelSize(std::max(7, f.pixelSize() * 5 / 6));
    else p.setPointSizeF(std::max(6.0, f.pointSizeF() * 5 / 6));
    return p;
}

void DelegadoNomeGuardado::paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const {
    const QString guardado = Guardado(indice);
    if (guardado.isEmpty()) return QStyledItemDelegate::paint(p, opcao, indice);
    QStyleOptionViewItem o(opcao);
    initStyleOption(&o, indice);
    const QString palavras = o.text;
    // With the text removed, the style draws only the rest of the item, such as its background and
    // selection; the words were copied first and are drawn below.
    o.text.clear();
    const QWidget* w = opcao.widget;
    QStyle* estilo = w ? w->style() : QApplication::style();
    estilo->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    const bool selecionada = o.state & QStyle::State_Selected;
    const QRect area = o.rect.adjusted(kMargem, 1, -kMargem, -1);
    const QFontMetrics m(o.font);
    p->save();
    p->setFont(o.font);
    p->setPen(o.palette.color(selecionada ? QPalette::HighlightedText : QPalette::Text));
    p->drawText(QRect(area.left(), area.top(), area.width(), m.height()), Qt::AlignLeft | Qt::AlignVCenter,
                m.elidedText(palavras, Qt::ElideRight, area.width()));
    const QFont pequena = Pequena(o.font);
    const QFontMetrics mp(pequena);
    p->setFont(pequena);
    p->setPen(selecionada ? o.palette.color(QPalette::HighlightedText) : QColor(112, 112, 112));
    p->drawText(QRect(area.left(), area.top() + m.height(), area.width(), mp.height() + 3), Qt::AlignLeft | Qt::AlignTop,
                mp.elidedText(guardado, Qt::ElideRight, area.width()));
    p->restore();
}

QSize DelegadoNomeGuardado::sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const {
    const QString guardado = Guardado(indice);
    const QSize base = QStyledItemDelegate::sizeHint(opcao, indice);
    if (guardado.isEmpty()) return base;
    const QFontMetrics m(opcao.font), mp(Pequena(opcao.font));
    const int largura = std::max(m.horizontalAdvance(indice.data().toString()), mp.horizontalAdvance(guardado));
    // The wider line decides: 100 pixels of text ask for 100 + 2 * 3 + 2 = 108, unless the
    // standard width is larger.
    return QSize(std::max(base.width(), largura + 2 * kMargem + 2), m.height() + mp.height() + 6);
}

}  // namespace quodrel
