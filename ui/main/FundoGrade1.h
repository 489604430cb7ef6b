#pragma once
#include <QObject>

class QTableView;

namespace quodrel {

// Grade1's background, painted by the grid itself where no cell goes.
//
// An item view fills its whole viewport with the base colour and then paints
// every cell over it. Grade1's cells and lines are all opaque, so under them
// that fill is a second write of every pixel, a good part of a repaint of a
// large grid. This takes the fill over: outside the cells as always; under
// them only when something there might not be opaque (another delegate, a
// translucent selection or line colour, lines not solid, right-to-left).
class FundoGrade1 : public QObject {
public:
    explicit FundoGrade1(QTableView* grade);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QTableView* grade_;
};

}  // namespace quodrel
