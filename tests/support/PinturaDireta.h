#pragma once
// Grade1's cells painted the plain way, every time from scratch: the colours
// asked of the grid's delegate, the text asked of the model, cut to the
// column and drawn aligned in the cell. What the grid's own delegate keeps
// between paints must give exactly these pixels; the benchmarks measure it
// against this.
#include <QPainter>
#include <QStyledItemDelegate>

#include "ui/main/DelegadoGrade1.h"

namespace quodrel::teste {

class PinturaDireta : public QStyledItemDelegate {
public:
    explicit PinturaDireta(const DelegadoGrade1& cores, QObject* pai = nullptr)
        : QStyledItemDelegate(pai), cores_(cores) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        QColor fundo, texto;
        const bool selecionada = (opcao.state & QStyle::State_Selected) != 0;
        cores_.Cores(indice, selecionada, opcao.palette, fundo, texto);
        p->save();
        p->fillRect(opcao.rect, fundo);
        p->setPen(texto);
        p->setFont(opcao.font);
        const QRect area = opcao.rect.adjusted(DelegadoGrade1::kMargem, 0, -DelegadoGrade1::kMargem, 0);
        const int alinhamento = indice.data(Qt::TextAlignmentRole).toInt();
        p->drawText(area, alinhamento,
                    opcao.fontMetrics.elidedText(indice.data().toString(), Qt::ElideRight, area.width()));
        p->restore();
    }

private:
    const DelegadoGrade1& cores_;
};

}  // namespace quodrel::teste
