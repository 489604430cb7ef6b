/*
 * Builds the popup that explains the grid's colours. The constructor lays out a fixed title and an
 * empty grid container, Preencher replaces the container's rows with one per item, and AbrirSobre
 * opens the panel beside a button. The container has no member of its own: the constructor and
 * Preencher meet through its object name, so both must use the same one. Preencher goes before
 * AbrirSobre, whose placement depends on the size that the rows give the panel.
 */
#include "PainelLegenda.h"

#include <QGridLayout>
#include <algorithm>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "report/Cores.h"
#include "ui/FonteArial.h"

namespace quodrel {

PainelLegenda::PainelLegenda(QWidget* pai) : QFrame(pai, Qt::Popup) {
    setObjectName(QStringLiteral("PainelLegenda"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(10, 8, 10, 10);
    auto* titulo = new QLabel(QStringLiteral("Cores da grade"), this);
    titulo->setFont(Arial(12, true));
    l->addWidget(titulo);
    auto* linhas = new QWidget(this);
    linhas->setObjectName(QStringLiteral("LinhasLegenda"));
    new QGridLayout(linhas);
    l->addWidget(linhas);
}

void PainelLegenda::Preencher(const std::vector<ItemLegenda>& itens) {
    auto* linhas = findChild<QWidget*>(QStringLiteral("LinhasLegenda"));
    auto* g = static_cast<QGridLayout*>(linhas->layout());
    // takeAt hands over the layout item but not the widget it shows, so both are deleted here;
    // without the first delete the old rows would stay as children of the container.
    while (QLayoutItem* i = g->takeAt(0)) {
        delete i->widget();
        delete i;
    }
    g->setContentsMargins(0, 4, 0, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    for (size_t i = 0; i < itens.size(); ++i) {
        const int r = static_cast<int>(i);
        auto* amostra = new QFrame(linhas);
        amostra->setObjectName(QStringLiteral("CorLegenda%1").arg(r));
        amostra->setFrameShape(QFrame::Box);
        amostra->setFixedSize(34, 16);
        amostra->setAutoFillBackground(true);
        QPalette p = amostra->palette();
        p.setColor(QPalette::Window, CorQt(itens[i].cor));
        p.setColor(QPalette::WindowText, QColor(128, 128, 128));
        amostra->setPalette(p);
        auto* titulo = new QLabel(itens[i].titulo, linhas);
        titulo->setObjectName(QStringLiteral("TituloLegenda%1").arg(r));
        titulo->setFont(Arial(11, true));
        auto* texto = new QLabel(itens[i].texto, linhas);
        texto->setObjectName(QStringLiteral("TextoLegenda%1").arg(r));
        texto->setFont(Arial(11));
        g->addWidget(amostra, r, 0);
        g->addWidget(titulo, r, 1);
        g->addWidget(texto, r, 2);
    }
    adjustSize();
}

void PainelLegenda::AbrirSobre(QWidget* botao) {
    // Placed once shown, at the size it shows with.
    adjustSize();
    show();
    QPoint canto = botao->mapToGlobal(QPoint(botao->width() - width(), -height()));
    if (const QScreen* tela = botao->screen()) {
        const QRect area = tela->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1: on an area from 0 to 1919 a
        // panel 300 wide starts at 1620 at most. The inner max keeps the upper bound from falling
        // below the lower one, which std::clamp requires, so a panel wider than the screen starts
        // at its left edge.
        canto.setX(std::clamp(canto.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
        canto.setY(std::clamp(canto.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    }
    move(canto);
    raise();
}

}  // namespace quodrel
