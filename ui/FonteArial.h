#pragma once
// The windows' typeface, sized in pixels as the screens were laid out.
#include <QFont>

namespace quodrel {

inline QFont Arial(int pixels, bool negrito = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

}  // namespace quodrel
