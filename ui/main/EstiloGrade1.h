#pragma once
#include <QProxyStyle>

namespace quodrel {

// Grade1's style: the application's own in every respect but one. Under each
// cell the item view first asks the style for the row's panel (the selection
// or alternate colour); Grade1's delegate covers every cell with an opaque
// colour of its own, so that panel is never seen, and working out its colours
// at every cell is a good part of a repaint.
class EstiloGrade1 : public QProxyStyle {
public:
    // A style like the application's, or nullptr where the application's
    // style cannot be made again by name (then the grid keeps that style).
    static EstiloGrade1* DaAplicacao();

    void drawPrimitive(PrimitiveElement elemento, const QStyleOption* opcao, QPainter* p,
                       const QWidget* widget = nullptr) const override;

private:
    using QProxyStyle::QProxyStyle;
};

}  // namespace quodrel
