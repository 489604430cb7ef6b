#pragma once
// Grade1's cells painted the plain way, every time from scratch: the colours
// asked of the grid's delegate, the text asked of the model, cut to the
// column and drawn aligned in the cell. What the grid's own delegate keeps
// between paints must give exactly these pixels; the benchmarks measure it
// against this.
#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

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

// For as long as it lives, Grade1 as a plain item view: the application's
// style, the viewport filled by the widget itself, and the given delegate.
class GradeComum {
public:
    GradeComum(QTableView& grade, QAbstractItemDelegate& delegado)
        : grade_(grade), estilo_(grade.style()), delegado_(grade.itemDelegate()),
          fundo_(grade.findChild<QObject*>(QStringLiteral("FundoGrade1"))) {
        QWidget* v = grade_.viewport();
        grade_.setStyle(QApplication::style());
        if (fundo_) v->removeEventFilter(fundo_);
        v->setAttribute(Qt::WA_OpaquePaintEvent, false);
        v->setAutoFillBackground(true);
        grade_.setItemDelegate(&delegado);
    }
    ~GradeComum() {
        QWidget* v = grade_.viewport();
        grade_.setItemDelegate(delegado_);
        v->setAutoFillBackground(false);
        v->setAttribute(Qt::WA_OpaquePaintEvent, true);
        if (fundo_) v->installEventFilter(fundo_);
        grade_.setStyle(estilo_);
    }
    GradeComum(const GradeComum&) = delete;
    GradeComum& operator=(const GradeComum&) = delete;
    bool Completa() const { return fundo_ != nullptr; }

private:
    QTableView& grade_;
    QStyle* estilo_;
    QAbstractItemDelegate* delegado_;
    QObject* fundo_;
};

}  // namespace quodrel::teste
