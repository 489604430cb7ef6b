#pragma once
// A cell that shows a name in words with the stored name behind it in small,
// grey, on a second line (the history's keys and columns); a cell whose
// stored name reads as its words shows one line.
#include <QStyledItemDelegate>

namespace quodrel {

class DelegadoNomeGuardado : public QStyledItemDelegate {
public:
    // papel: the role under which the model gives the stored name.
    DelegadoNomeGuardado(int papel, QObject* pai) : QStyledItemDelegate(pai), papel_(papel) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;

private:
    QString Guardado(const QModelIndex& indice) const;
    static QFont Pequena(const QFont& f);

    int papel_;
};

}  // namespace quodrel
