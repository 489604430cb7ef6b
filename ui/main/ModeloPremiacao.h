#pragma once
// The results dataset as a Qt table model: one row per loaded row in the
// dataset's current order, one column per bound field, each cell as the
// ranking's table reads it (LeitorGrade). New rows reset the model, a new
// order changes its layout (persistent indexes follow their rows), a
// recalculation changes its data.
#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "report/LeitorGrade.h"
#include "scoring/Catalogo.h"

namespace quodrel {

class SessaoTrimestre;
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
    const std::vector<std::string>& Campos() const { return leitor_.Campos(); }
    // The role under which a cell gives the field name of its column (for
    // tools that find a cell as a user would, by what it shows).
    static constexpr int kPapelCampo = Qt::UserRole;
    // The grid column of the catalogue that a column shows; nullptr for another
    // field and for the second grid's columns.
    const ColunaGrade* Coluna(int coluna) const { return leitor_.Coluna(coluna); }
    TDataSetMemoria& DataSet() const { return ds_; }
    // What every cell shows, decided below the windows.
    const LeitorGrade& Leitor() const { return leitor_; }
    // What the scoring found for the rows and the parameters it used, for the
    // tooltips that explain a cell's colour; none: those tooltips are off.
    void DefinirSessao(const SessaoTrimestre* sessao) { sessao_ = sessao; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;

    // The text the grid shows for a cell: the field's display format, the
    // locale's separators, nothing for a null.
    QString Texto(int linha, int coluna) const { return leitor_.Texto(linha, coluna); }
    // How a column's text sits in its cell.
    int Alinhamento(int coluna) const { return leitor_.Alinhamento(coluna); }
    // Whether the cell's row holds an observation.
    bool TemObservacao(int linha) const { return leitor_.TemObservacao(linha); }
    // The check of the rows' figures whose flags the cells show (nullptr:
    // none); also after it changed in place: every cell is told.
    void DefinirConferencia(const ConferenciaTrimestre* c);

private:
    void Reconstruir();
    // The same rows in another order: every persistent index moved to where
    // its row of data went.
    void Reordenar();
    // Each row's place in load order, as the views last heard of it.
    void LembrarOrdem();

    TDataSetMemoria& ds_;
    const SessaoTrimestre* sessao_ = nullptr;
    int observador_ = 0;
    std::vector<std::string> primarios_, secundarios_;
    LeitorGrade leitor_;
    std::vector<int> ordem_;
};

}  // namespace quodrel
