/*
 * Hides a grid's columns outside a half-open range, at once and again after each model change that
 * can alter the header's sections. The grid needs its model before the call, as the signals are
 * connected to that model.
 */
#include "FaixaColunas.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace quodrel {

namespace {
void Aplicar(QTableView* grade, int de, int ate) {
    const QAbstractItemModel* m = grade->model();
    if (!m) return;
    const int n = m->columnCount();
    // With 8 columns, de 2 and ate 5 show columns 2, 3 and 4; ate -1 shows 2 to 7.
    for (int c = 0; c < n; ++c) grade->setColumnHidden(c, c < de || (ate >= 0 && c >= ate));
}
}  // namespace

void MostrarFaixaColunas(QTableView* grade, int de, int ate) {
    QAbstractItemModel* m = grade->model();
    if (!m) return;
    Aplicar(grade, de, ate);
    // After the header's own handling of the change, which may bring every section back.
    auto reaplicar = [grade, de, ate] { Aplicar(grade, de, ate); };
    // The grid is the connection's context, so the lambda is dropped with it and never runs on a
    // deleted view.
    QObject::connect(m, &QAbstractItemModel::modelReset, grade, reaplicar);
    QObject::connect(m, &QAbstractItemModel::layoutChanged, grade, reaplicar);
    QObject::connect(m, &QAbstractItemModel::columnsInserted, grade, reaplicar);
    QObject::connect(m, &QAbstractItemModel::columnsRemoved, grade, reaplicar);
}

}  // namespace quodrel
