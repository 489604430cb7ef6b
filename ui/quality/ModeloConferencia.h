#pragma once
// The flags of the figures' check for a table view, read only: branch,
// figure, value, rule, median and expected range, in the locale's numbers;
// each cell also gives what it sorts by (kPapelOrdem).
#include <QAbstractTableModel>
#include <QLocale>
#include <vector>

#include "report/FormatoNumero.h"
#include "scoring/ConferenciaFiguras.h"

namespace quodrel {

class ModeloConferencia : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    enum Coluna { Filial, Indicador, Valor, Regra, Mediana, Esperado, kNumColunas };
    // A number as a number, a text as it reads: what a sort compares.
    static constexpr int kPapelOrdem = Qt::UserRole;

    // New rows: the view starts again.
    void DefinirSinalizacoes(std::vector<Sinalizacao> s);
    const Sinalizacao& SinalizacaoDaLinha(int linha) const { return sinalizacoes_.at(static_cast<size_t>(linha)); }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;

private:
    QString Texto(const Sinalizacao& s, int coluna) const;
    QVariant Ordem(const Sinalizacao& s, int coluna) const;

    std::vector<Sinalizacao> sinalizacoes_;
    QLocale local_;
    LocaisNumero locais_;
};

}  // namespace quodrel
