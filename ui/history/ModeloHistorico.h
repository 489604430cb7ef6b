#pragma once
// The change history's rows for a table view, read only, in the locale's
// number and date formats.
#include <QAbstractTableModel>
#include <QLocale>
#include <vector>

#include "session/Historico.h"

namespace quodrel {

class ModeloHistorico : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // New rows: the view starts again.
    void DefinirLinhas(std::vector<LinhaHistorico> linhas);
    const std::vector<LinhaHistorico>& Linhas() const { return linhas_; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;

private:
    std::vector<LinhaHistorico> linhas_;
    QLocale local_;
};

// A stored value as the user reads it: a number in the locale's format,
// anything else as it is.
QString ValorHistoricoNoLocal(const std::optional<std::string>& v, const QLocale& local);

}  // namespace quodrel
