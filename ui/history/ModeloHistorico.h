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

    // The role under which the key and column cells give the stored name
    // behind their words (shown in small under them).
    static constexpr int kPapelNomeGuardado = Qt::UserRole;

private:
    std::vector<LinhaHistorico> linhas_;
    QLocale local_;
};

// A stored value as the user reads it: a number in the locale's format,
// anything else as it is.
QString ValorHistoricoNoLocal(const std::optional<std::string>& v, const QLocale& local);

// A history row's column in the manager's words: a results field's, or a
// stored parameter's for the parameters and their copies.
QString NomeNoHistorico(const LinhaHistorico& h);
// Its key (a branch, or a parameter's key) in words.
QString ChaveNoHistorico(const LinhaHistorico& h);

}  // namespace quodrel
