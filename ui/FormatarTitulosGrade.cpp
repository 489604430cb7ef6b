/*
 * Styles a grid's horizontal header with a bold font and a style sheet; a null grid is ignored.
 */
#include "FormatarTitulosGrade.h"

#include <QHeaderView>
#include <QTableView>

namespace quodrel {

void FormatarTitulosGrade(QTableView* grade) {
    if (!grade) return;
    QHeaderView* h = grade->horizontalHeader();
    // Starts from the header's current font, so its family and size are kept.
    QFont f = h->font();
    f.setBold(true);
    h->setFont(f);
    h->setStyleSheet(
        "QHeaderView::section { background-color: rgb(86, 125, 176); color: rgb(255, 255, 255); font-weight: bold;"
        " border: 0px; border-right: 1px solid rgb(60, 90, 130); border-bottom: 1px solid rgb(60, 90, 130);"
        " padding: 1px 2px; }");
}

}  // namespace quodrel
