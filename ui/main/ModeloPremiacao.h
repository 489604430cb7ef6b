#pragma once
// The results dataset as a Qt table model: one row per loaded row in the
// dataset's current order, one column per bound field. New rows reset the
// model, a new order changes its layout, a recalculation changes its data.
#include <QAbstractTableModel>
#include <QLocale>
#include <string>
#include <vector>

#include "scoring/Catalogo.h"
#include "ui/FormatoNumero.h"

namespace quodrel {

class TCampo;
class TDataSetMemoria;

class ModeloPremiacao : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloPremiacao(TDataSetMemoria& ds, QObject* pai = nullptr);
    ~ModeloPremiacao() override;

    // The field each column shows; rebinding resets the view.
    void DefinirCampos(std::vector<std::string> campos);
    // The fields of a second grid on the same rows (the growth page's), as the
    // columns after DefinirCampos's: each grid shows its own range of columns.
    void DefinirCamposSecundarios(std::vector<std::string> campos);
    int ColunasPrimarias() const { return static_cast<int>(primarios_.size()); }
    // Every column's field: DefinirCampos's, then DefinirCamposSecundarios's.
    const std::vector<std::string>& Campos() const { return campos_; }
    // The role under which a cell gives the field name of its column (for
    // tools that find a cell as a user would, by what it shows).
    static constexpr int kPapelCampo = Qt::UserRole;
    // The grid column of the catalogue that a column shows; nullptr for another
    // field and for the second grid's columns.
    const ColunaGrade* Coluna(int coluna) const { return colunas_[static_cast<size_t>(coluna)]; }
    TDataSetMemoria& DataSet() const { return ds_; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;

    // The text the grid shows for a cell: the field's display format, the
    // locale's separators, nothing for a null.
    QString Texto(int linha, int coluna) const;
    // How a column's text sits in its cell.
    int Alinhamento(int coluna) const;
    // Whether the cell's row holds an observation.
    bool TemObservacao(int linha) const;

private:
    // Where each column's field sits in the dataset's rows, found once per
    // load instead of by name for every cell; -1 where the field is absent.
    void ResolverCampos() const;
    const TCampo* CampoDaColuna(int coluna) const;

    TDataSetMemoria& ds_;
    int observador_ = 0;
    void Reconstruir();

    std::vector<std::string> primarios_, secundarios_;
    std::vector<std::string> campos_;
    std::vector<const ColunaGrade*> colunas_;
    mutable std::vector<int> indiceCampo_;
    mutable int indiceObs_ = -1;
    // The dataset's structure the indices above were found in.
    mutable unsigned estrutura_ = 0;
    mutable bool resolvido_ = false;
    QLocale local_;
    LocaisNumero locais_;
};

}  // namespace quodrel
