/*
 * Paints a flat rectangle in a Windows colour value with a black outline, under a transparent
 * label that carries the figure.
 */
#include "TShape.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "ui/Cores.h"

namespace quodrel {

TShape::TShape(const QString& nome, const QString& nomeValor, QWidget* pai) : QFrame(pai) {
    setObjectName(nome);
    setMinimumWidth(92);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(4, 0, 4, 0);
    valor_ = new QLabel(QStringLiteral("0,00"), this);
    valor_->setObjectName(nomeValor);
    valor_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valor_->setAttribute(Qt::WA_TranslucentBackground);
    l->addWidget(valor_);
}

void TShape::SetCor(uint32_t cor) {
    cor_ = cor;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), CorQt(cor_));
    p.setPen(QColor(0, 0, 0));
    // QPainter draws a one-pixel outline one pixel past the given width and height, so shrinking
    // by one keeps the right and bottom edges visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace quodrel
