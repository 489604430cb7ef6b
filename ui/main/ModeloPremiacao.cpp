/*
 * Presents a data set to Qt's views as a flat, read-only table, with texts, captions, alignments
 * and tooltips taken from a reader over that set. An observer turns each change of the set into
 * the matching model signal: a reset for new rows, a layout change for a new order, dataChanged
 * for new values. ordem_ remembers which physical row stood at each view row, so that selections
 * can follow their rows through a reordering.
 */
#include "ModeloPremiacao.h"


#include "data/TDataSetMemoria.h"
#include "session/SessaoTrimestre.h"

namespace quodrel {

ModeloPremiacao::ModeloPremiacao(TDataSetMemoria& ds, QObject* pai) : QAbstractTableModel(pai), ds_(ds), leitor_(ds) {
    observador_ = ds_.Observar([this](TDataSetMemoria::Mudanca m) {
        switch (m) {
            case TDataSetMemoria::Mudanca::Linhas:
                // The reader rereads between the two reset calls, so no view asks for cells while
                // the rows are changing.
                beginResetModel();
                leitor_.LerLocal();
                LembrarOrdem();
                endResetModel();
                break;
            case TDataSetMemoria::Mudanca::Ordem: Reordenar(); break;
            case TDataSetMemoria::Mudanca::Valores:
                // An empty table has no corner cells to name, and its indexes would be invalid.
                if (rowCount() > 0 && columnCount() > 0)
                    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
                break;
        }
    });
    LembrarOrdem();
}

// The observer holds this pointer, so it must be gone before the model is.
ModeloPremiacao::~ModeloPremiacao() { ds_.DeixarDeObservar(observador_); }

void ModeloPremiacao::DefinirCampos(std::vector<std::string> campos) {
    primarios_ = std::move(campos);
    Reconstruir();
}

void ModeloPremiacao::DefinirCamposSecundarios(std::vector<std::string> campos) {
    secundarios_ = std::move(campos);
    Reconstruir();
}

void ModeloPremiacao::Reconstruir() {
    beginResetModel();
    std::vector<std::string> campos = primarios_;
    campos.insert(campos.end(), secundarios_.begin(), secundarios_.end());
    // The primary fields come first, and their count tells the reader where the secondary ones
    // begin.
    leitor_.DefinirCampos(std::move(campos), primarios_.size());
    LembrarOrdem();
    endResetModel();
}

void ModeloPremiacao::LembrarOrdem() {
    // A copy is needed because, once the set is reordered, the reader answers with the new order
    // only.
    ordem_.resize(static_cast<size_t>(rowCount()));
    for (size_t r = 0; r < ordem_.size(); ++r) ordem_[r] = leitor_.LinhaFisica(static_cast<int>(r));
}

void ModeloPremiacao::Reordenar() {
    if (static_cast<int>(ordem_.size()) != rowCount()) {
        // Not the rows the views know: they start over.
        beginResetModel();
        LembrarOrdem();
        endResetModel();
        return;
    }
    emit layoutAboutToBeChanged();
    // Asked after the signal: the views keep their selection in persistent indexes taken on it.
    const QModelIndexList antes = persistentIndexList();
    if (!antes.isEmpty()) {
        // The inverse of the new order: physical row to view row. If the rows went from 0, 1, 2 to
        // 2, 0, 1, posicao is 1, 2, 0, and a selection on view row 0, physical row 0, moves to
        // view row 1.
        std::vector<int> posicao(ordem_.size());
        for (int r = 0; r < rowCount(); ++r) {
            const int fisica = leitor_.LinhaFisica(r);
            // Physical row numbers may pass the count of rows shown, so the table grows to hold
            // them.
            if (fisica >= static_cast<int>(posicao.size())) posicao.resize(static_cast<size_t>(fisica) + 1);
            posicao[static_cast<size_t>(fisica)] = r;
        }
        QModelIndexList depois;
        depois.reserve(antes.size());
        for (const QModelIndex& i : antes) {
            const auto fisica = static_cast<size_t>(ordem_[static_cast<size_t>(i.row())]);
            depois.append(fisica < posicao.size() ? index(posicao[fisica], i.column()) : QModelIndex());
        }
        changePersistentIndexList(antes, depois);
    }
    // Only now, since the loop above still needed the old order.
    LembrarOrdem();
    emit layoutChanged();
}

void ModeloPremiacao::DefinirConferencia(const ConferenciaTrimestre* c) {
    leitor_.DefinirConferencia(c);
    // The check changes neither rows nor order, so the views need only repaint and keep their
    // selection.
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int ModeloPremiacao::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : leitor_.Linhas();
}

int ModeloPremiacao::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : leitor_.Colunas();
}

QVariant ModeloPremiacao::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid()) return {};
    switch (papel) {
        case Qt::DisplayRole: return leitor_.Texto(indice.row(), indice.column());
        case kPapelCampo: return QString::fromStdString(leitor_.Campos()[static_cast<size_t>(indice.column())]);
        case Qt::ToolTipRole: {
            // The session counts by physical row, the reader by view row, hence the translation.
            // Without a session the reader gets null for both the result and the parameters.
            const ResultadoLinha* r = sessao_ ? sessao_->Resultado(leitor_.LinhaFisica(indice.row())) : nullptr;
            if (auto dica = leitor_.Dica(indice.row(), indice.column(), r, sessao_ ? &sessao_->Parametros() : nullptr))
                return *dica;
            return {};
        }
        case Qt::TextAlignmentRole: return leitor_.Alinhamento(indice.column());
        default: return {};
    }
}

QVariant ModeloPremiacao::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= columnCount()) return {};
    if (papel == Qt::DisplayRole) return leitor_.Legenda(secao);
    if (papel == Qt::ToolTipRole) {
        const QString dica = leitor_.DicaDoTitulo(secao);
        return dica.isEmpty() ? QVariant() : QVariant(dica);
    }
    return {};
}

}  // namespace quodrel
