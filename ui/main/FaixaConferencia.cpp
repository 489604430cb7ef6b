/*
 * Builds a strip with a pale yellow background, a label and a button, whose visibility follows its
 * text alone. A click on the button goes straight out as the Ver signal, so what it opens is left
 * to whoever connects to it.
 */
#include "FaixaConferencia.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/FonteArial.h"

namespace quodrel {

FaixaConferencia::FaixaConferencia(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("PConferencia"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 244, 204));
    setPalette(p);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(6, 1, 6, 1);
    LConferencia = new QLabel(this);
    LConferencia->setObjectName(QStringLiteral("LConferencia"));
    LConferencia->setFont(Arial(11, true));
    l->addWidget(LConferencia);
    BtVerConferencia = new QPushButton(QStringLiteral("Ver"), this);
    BtVerConferencia->setObjectName(QStringLiteral("BtVerConferencia"));
    l->addWidget(BtVerConferencia);
    l->addStretch(1);
    connect(BtVerConferencia, &QPushButton::clicked, this, &FaixaConferencia::Ver);
    // Out of sight from the start, since the label has no text until Mostrar sets one.
    hide();
}

void FaixaConferencia::Mostrar(const QString& mensagem) {
    LConferencia->setText(mensagem);
    setVisible(!mensagem.isEmpty());
}

QString FaixaConferencia::Mensagem() const { return LConferencia->text(); }

}  // namespace quodrel
