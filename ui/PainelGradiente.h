#pragma once
// A panel with the light blue gradient of the window's bars.
#include <QWidget>

namespace quodrel {

class PainelGradiente : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace quodrel
