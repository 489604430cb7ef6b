#pragma once
// Columns of a grid kept in sight while the rest scrolls sideways: a second
// view of the same model, selection and painter laid over the grid's left or
// right edge. On the left it is always there; on the right only while the
// grid is too narrow for every column (otherwise the columns are in sight at
// their own place).
#include <QObject>

class QModelIndex;
class QTableView;

namespace quodrel {

enum class LadoFixo { Esquerda, Direita };

class ColunasFixas : public QObject {
    Q_OBJECT
public:
    // The columns [de, ate) of the grid's model.
    ColunasFixas(QTableView* grade, int de, int ate, LadoFixo lado = LadoFixo::Esquerda);
    QTableView* Vista() const { return fixa_; }
    // Whether this view shows the column now.
    bool Mostra(int coluna) const;

    // What the grid calls after scrolling to a cell (horizontalAntes: its
    // horizontal position before): a cell kept in sight moves nothing
    // sideways, and one that landed beneath a kept view comes out beside it.
    static void DepoisDeRolar(QTableView* grade, const QModelIndex& indice, int horizontalAntes);

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    void Colunas();
    void Geometria();
    int Largura() const;
    // The grid's viewport columns (in its own coordinates) this view covers.
    std::pair<int, int> Cobertura() const;

    QTableView* grade_;
    QTableView* fixa_;
    int de_, ate_;
    LadoFixo lado_;
};

}  // namespace quodrel
