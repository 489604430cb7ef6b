/*
 * Serves a ready-made table to a Qt view: text, colours, tooltip and alignment come straight from
 * each cell, and nothing is worked out here. DefinirTabela replaces the whole table and chooses
 * how to tell the view, which then reads it again through data and headerData.
 */
#include "ModeloTabela.h"

#include <QBrush>

#include "report/Cores.h"

namespace quodrel {

void ModeloTabela::DefinirTabela(TabelaRanking tabela) {
    // With the same number of rows and columns the indexes stay valid, so the view keeps its
    // current row and scroll position; a reset would drop the selection.
    const bool mesmaForma = tabela.linhas.size() == tabela_.linhas.size() && tabela.colunas.size() == tabela_.colunas.size();
    if (!mesmaForma) {
        beginResetModel();
        tabela_ = std::move(tabela);
        endResetModel();
        return;
    }
    tabela_ = std::move(tabela);
    if (tabela_.colunas.empty()) return;
    // With no rows there is no first or last cell to name, so just the captions are announced.
    if (!tabela_.linhas.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int ModeloTabela::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : static_cast<int>(tabela_.linhas.size());
}

int ModeloTabela::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : static_cast<int>(tabela_.colunas.size());
}

QVariant ModeloTabela::data(const QModelIndex& indice, int papel) const {
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid)) return {};
    const auto& linha = tabela_.linhas[static_cast<size_t>(indice.row())];
    // A row may hold fewer cells than there are columns; the cells it lacks come out empty.
    if (static_cast<size_t>(indice.column()) >= linha.size()) return {};
    const CelulaRanking& c = linha[static_cast<size_t>(indice.column())];
    switch (papel) {
        case Qt::DisplayRole: return c.texto;
        case Qt::BackgroundRole: return QBrush(CorQt(c.cores.fundo));
        case Qt::ForegroundRole: return QBrush(CorQt(c.cores.fonte));
        case Qt::ToolTipRole: return c.dica.isEmpty() ? QVariant() : QVariant(c.dica);
        case Qt::TextAlignmentRole: return c.alinhamento;
        default: return {};
    }
}

QVariant ModeloTabela::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 || secao >= columnCount()) return {};
    return tabela_.colunas[static_cast<size_t>(secao)].legenda;
}

}  // namespace quodrel
