/*
 * Answers a table view's questions about a list of flags. DefinirSinalizacoes swaps in the whole
 * list and takes the locale again; after that the view asks data for one cell and one role at a
 * time, and data gets the shown text from Texto and the sort value from Ordem. Ordem falls back on
 * Texto for the columns that hold words.
 */
#include "ModeloConferencia.h"

#include <limits>

#include "report/TextoConferencia.h"

namespace quodrel {

void ModeloConferencia::DefinirSinalizacoes(std::vector<Sinalizacao> s) {
    beginResetModel();
    sinalizacoes_ = std::move(s);
    local_ = QLocale();
    // Built from the locale just taken, so it must come after that line; the numbers in the cells
    // and in the tooltips then follow the same locale.
    locais_ = LocaisNumero(local_);
    endResetModel();
}

int ModeloConferencia::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : static_cast<int>(sinalizacoes_.size());
}

int ModeloConferencia::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : kNumColunas; }

QString ModeloConferencia::Texto(const Sinalizacao& s, int coluna) const {
    const auto numero = [&](const std::optional<double>& v) {
        return v ? NumeroConferencia(*v, s, locais_) : QString();
    };
    switch (coluna) {
        case Filial: return QString::fromStdString(s.filial);
        case Indicador: return NomeSinalizado(s);
        case Valor:
            // This rule leaves the cell blank, whereas under the others a missing value reads
            // "vazio".
            if (s.regra == RegraConferencia::Parado) return {};
            return s.valor ? numero(s.valor) : QStringLiteral("vazio");
        case Regra: {
            const std::string_view r = PalavraRegra(s.regra);
            return QString::fromUtf8(r.data(), static_cast<qsizetype>(r.size()));
        }
        case Mediana: return numero(s.mediana);
        // Both limits are needed; with just one known the cell stays blank rather than show half a
        // range.
        case Esperado: return s.minimo && s.maximo ? numero(s.minimo) + QStringLiteral(" a ") + numero(s.maximo) : QString();
        default: return {};
    }
}

QVariant ModeloConferencia::Ordem(const Sinalizacao& s, int coluna) const {
    // No number sorts below every number.
    const auto numero = [](const std::optional<double>& v) {
        return QVariant(v.value_or(-std::numeric_limits<double>::infinity()));
    };
    switch (coluna) {
        case Valor: return numero(s.valor);
        case Mediana: return numero(s.mediana);
        // A range sorts by its lower limit alone: in ascending order 5 to 90 comes before 10 to
        // 20.
        case Esperado: return numero(s.minimo);
        default: return Texto(s, coluna);
    }
}

QVariant ModeloConferencia::data(const QModelIndex& indice, int papel) const {
    // The upper bounds are checked here because the row is used below as a plain vector subscript,
    // which has no check of its own.
    if (!indice.isValid() || indice.row() >= rowCount() || indice.column() >= kNumColunas) return {};
    const Sinalizacao& s = sinalizacoes_[static_cast<size_t>(indice.row())];
    switch (papel) {
        case Qt::DisplayRole: return Texto(s, indice.column());
        case Qt::ToolTipRole: return TextoSinalizacao(s, locais_, local_);
        case kPapelOrdem: return Ordem(s, indice.column());
        case Qt::TextAlignmentRole:
            return indice.column() == Valor || indice.column() == Mediana || indice.column() == Esperado
                       ? int(Qt::AlignRight | Qt::AlignVCenter)
                       : int(Qt::AlignLeft | Qt::AlignVCenter);
        default: return {};
    }
}

QVariant ModeloConferencia::headerData(int secao, Qt::Orientation o, int papel) const {
    if (o != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 || secao >= kNumColunas) return {};
    static const char* const kTitulos[kNumColunas] = {"Filial", "Indicador", "Valor", "Regra", "Mediana",
                                                      "Esperado entre"};
    return QString::fromUtf8(kTitulos[secao]);
}

}  // namespace quodrel
