#pragma once
// A table of cells decided below the windows (TabelaRanking: text, colours,
// tooltip, alignment, caption per column) as a Qt table model. A new table of
// the same shape changes the data in place; another number of rows or
// columns resets the model.
#include <QAbstractTableModel>

#include "report/TabelaRanking.h"

namespace quodrel {

class ModeloTabela : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void DefinirTabela(TabelaRanking tabela);
    const TabelaRanking& Tabela() const { return tabela_; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;

private:
    TabelaRanking tabela_;
};

}  // namespace quodrel
