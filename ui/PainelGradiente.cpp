/*
 * Fills the panel with a two-colour vertical gradient, measured from the current height at each
 * paint so it follows a resize.
 */
#include "PainelGradiente.h"

#include <QLinearGradient>
#include <QPainter>

#include "Cores.h"

namespace quodrel {

void PainelGradiente::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, CorQt(16445929));
    g.setColorAt(1, CorQt(15587527));
    p.fillRect(rect(), g);
}

}  // namespace quodrel
