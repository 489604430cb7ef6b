#pragma once
#include <QStyledItemDelegate>
#include <cstdint>
#include <string>

namespace quodrel {

class ModeloPremiacao;
class SessaoTrimestre;

// Paints Grade1's cells: the column's colour, then what the scoring found for
// the cell's row, and the selection.
class DelegadoGrade1 : public QStyledItemDelegate {
public:
    DelegadoGrade1(ModeloPremiacao& modelo, const SessaoTrimestre& sessao, QObject* pai = nullptr);
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;

    // The colour the grid gives a column where no rule applies.
    static uint32_t CorDaColuna(const std::string& campo, uint32_t corJanela);
    // What the cell is painted with: background and text colour.
    void Cores(const QModelIndex& indice, bool selecionada, const QPalette& paleta, QColor& fundo, QColor& texto) const;

private:
    ModeloPremiacao& modelo_;
    const SessaoTrimestre& sessao_;
};

}  // namespace quodrel
