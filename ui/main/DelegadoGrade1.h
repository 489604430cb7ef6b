#pragma once
#include <QColor>
#include <QFont>
#include <QPen>
#include <QPointF>
#include <QSize>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <cstdint>
#include <string>
#include <vector>

#include "GlifosTexto.h"

namespace quodrel {

class ModeloPremiacao;
class SessaoTrimestre;

// Paints Grade1's cells: the column's colour, then what the scoring found for
// the cell's row, and the selection.
//
// The grid repaints every cell at every scroll, hover and selection change,
// so what a cell shows is worked out once and kept: its colours (plain and
// selected), its text cut to the column and shaped, and where that text sits.
// What is kept is dropped when the model's values, rows or order change, when
// the cell's size changes, and when the grid's font or palette (or the
// palette's group: active, inactive, disabled) does.
//
// Working it out again after a recalculation or a change of view is the
// first paint's whole cost, so it allocates nothing for a cell whose text is
// plain (its characters' advances add up, see GlifosTexto): the text is
// written into one kept string and placed from the font's advances; only a
// text cut with an ellipsis, or one the font lays out otherwise, is shaped
// the long way.
class DelegadoGrade1 : public QStyledItemDelegate {
public:
    DelegadoGrade1(ModeloPremiacao& modelo, const SessaoTrimestre& sessao, QObject* pai = nullptr);
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;
    // Wide enough for the whole text between the cell's margins, so that
    // fitting a column to its contents shows every amount in full.
    QSize sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;
    // A text cut at the column's width shows in full in a tooltip.
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcao,
                   const QModelIndex& indice) override;

    // What the cell is painted with: background and text colour, as the
    // ranking's table decides them for this grid's palette.
    void Cores(const QModelIndex& indice, bool selecionada, const QPalette& paleta, QColor& fundo, QColor& texto) const;
    // Whether the cell's text does not fit the cell and is cut.
    bool Cortado(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const;
    // Whether the cell carries the mark of a flag of the figures' check.
    bool Marcada(const QModelIndex& indice) const;

    // The space kept free on each side of a cell's text.
    static constexpr int kMargem = 2;

private:
    struct Celula {
        bool pronta = false;
        bool temTexto = false;
        bool recortar = false;  // the text overflows the cell and is clipped to it
        bool marca = false;     // a flag of the figures' check
        bool direta = false;    // drawn from the font's advances (codigos), else from its shaped text
        int lento = -1;         // its shaped text in textosLentos_, once it had one
        QSize tamanho;          // the cell's size the text was placed for
        QColor fundo[2];        // [0] plain, [1] selected
        QPen caneta[2];
        GlifosTexto::Codigos codigos;
        QPointF posicao;        // of the text, from the cell's top left corner
        QPointF base;           // of its baseline's start, from the same corner
    };

    // Both states of a cell: [0] plain, [1] selected.
    void CoresDaCelula(const QModelIndex& indice, const QPalette& paleta, QColor fundo[2], QColor texto[2]) const;
    void Esquecer(int primeiraLinha, int ultimaLinha, int primeiraColuna, int ultimaColuna);
    void EsquecerTudo();
    // The cell's kept state, worked out if it is not kept or out of date.
    const Celula& Preparar(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const;
    void Preencher(Celula& c, QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const;
    const QPen& Caneta(const QColor& cor) const;

    ModeloPremiacao& modelo_;
    const SessaoTrimestre& sessao_;

    mutable std::vector<Celula> celulas_;
    mutable int linhas_ = 0, colunas_ = 0;
    mutable QFont fonte_;
    mutable qint64 paleta_ = 0;
    mutable QPalette::ColorGroup grupo_ = QPalette::Active;
    mutable bool medido_ = false;
    // One pen per colour in use: a pen made from a colour at each cell would
    // be a new allocation at each cell.
    mutable std::vector<QPen> canetas_;
    // A cell outside what is kept (rows the model has not announced yet).
    mutable Celula avulsa_;
    // The texts shaped the long way, kept apart: most cells have none.
    mutable std::vector<QStaticText> textosLentos_;
    mutable GlifosTexto glifos_;
    // Every cell's text is written here in turn.
    mutable QString texto_;
};

}  // namespace quodrel
