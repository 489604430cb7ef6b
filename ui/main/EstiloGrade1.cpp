#include "EstiloGrade1.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionViewItem>

namespace quodrel {

EstiloGrade1* EstiloGrade1::DaAplicacao() {
    QStyle* aplicacao = QApplication::style();
    if (!aplicacao) return nullptr;
    QStyle* base = QStyleFactory::create(aplicacao->name());
    if (!base) return nullptr;
    if (base->metaObject()->className() != QByteArray(aplicacao->metaObject()->className())) {
        delete base;
        return nullptr;
    }
    return new EstiloGrade1(base);
}

void EstiloGrade1::drawPrimitive(PrimitiveElement elemento, const QStyleOption* opcao, QPainter* p,
                                 const QWidget* widget) const {
    // A selected cell is painted in the palette's highlight; only an opaque
    // one hides what lies below.
    if (elemento == PE_PanelItemViewRow && opcao &&
        (!(opcao->state & State_Selected) || opcao->palette.color(QPalette::Highlight).alpha() == 255))
        return;
    QProxyStyle::drawPrimitive(elemento, opcao, p, widget);
}

}  // namespace quodrel
