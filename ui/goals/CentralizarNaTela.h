#pragma once
#include <QScreen>
#include <QWidget>

namespace quodrel {

// The module's dialogs open in the middle of the screen, wherever the window is.
inline void CentralizarNaTela(QWidget* w) {
    if (const QScreen* s = w->screen()) {
        QRect r = w->frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        w->move(r.topLeft());
    }
}

}  // namespace quodrel
