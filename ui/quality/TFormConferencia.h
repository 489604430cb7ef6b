#pragma once
// The list of what the check of the collected figures found in the quarter
// on screen, sortable by any column; a double click on a row opens the
// explanation of that branch's calculation.
#include <QDialog>
#include <string_view>

class QLabel;
class QModelIndex;
class QSortFilterProxyModel;
class QTableView;

namespace quodrel {

class ModeloConferencia;
class SessaoTrimestre;

class TFormConferencia : public QDialog {
    Q_OBJECT
public:
    TFormConferencia(SessaoTrimestre& sessao, QWidget* pai = nullptr);
    // The explanation of a row's branch (an index of the view), at the
    // figure's indicator where it has one; returns it (owned by this window).
    QWidget* Explicar(const QModelIndex& indice);

private:
    SessaoTrimestre& sessao_;
    QLabel* LConferencia;
    ModeloConferencia* Modelo;
    QSortFilterProxyModel* Ordem;
    QTableView* Grade;
};

// The indicator whose explanation shows a figure: the one that rates it, or
// else the first that compares with it; -1 for none.
int IndicadorDaFigura(std::string_view coluna);

}  // namespace quodrel
