/*
 * Builds and shows a small yellow notice in the constructor and takes it down in the destructor,
 * so the object's lifetime is the time the notice stays up. The layouts, panel and label are
 * children of the one widget the object owns and go with it.
 */
#include "JanelaEsperaWeb.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace quodrel {

JanelaEsperaWeb::JanelaEsperaWeb()
    : janela_(std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                                                     Qt::WindowDoesNotAcceptFocus)) {
    QWidget* w = janela_.get();
    w->setObjectName(QStringLiteral("JanelaEsperaWeb"));
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    // Placed from the screen's bottom: a height of 1080 puts the top at 980, with 60 pixels left
    // beneath the window. Without a primary screen a height of 768 is assumed.
    const int altura = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().height() : 768;
    w->setGeometry(10, altura - 100, 300, 40);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* painel = new QFrame(w);
    painel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without this a plain child widget does not paint its palette's Window colour, and the yellow
    // would not come from the panel.
    painel->setAutoFillBackground(true);
    QPalette amarela = painel->palette();
    amarela.setColor(QPalette::Window, QColor(255, 255, 0));
    painel->setPalette(amarela);
    w->setPalette(amarela);
    auto* lp = new QVBoxLayout(painel);
    auto* texto = new QLabel(QStringLiteral("Conectando ao WebServer"), painel);
    QFont f(QStringLiteral("Arial"), 11);
    f.setBold(true);
    texto->setFont(f);
    texto->setAlignment(Qt::AlignCenter);
    texto->setStyleSheet(QStringLiteral("color: black;"));
    lp->addWidget(texto);
    l->addWidget(painel);
    w->show();
    w->repaint();  // painted before the request blocks the thread
}

// Defined here because the header only declares QWidget, and unique_ptr needs the complete type to
// delete it.
JanelaEsperaWeb::~JanelaEsperaWeb() = default;

}  // namespace quodrel
