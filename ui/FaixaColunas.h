#pragma once
class QTableView;

namespace quodrel {

// Two grids can show one model, each its own columns: the view shows only the
// columns [de, ate) (ate < 0: to the last), now and after every change of
// the model's rows, order or columns.
void MostrarFaixaColunas(QTableView* grade, int de, int ate);

}  // namespace quodrel
