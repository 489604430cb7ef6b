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
#include <vector>

#include "report/ConferenciaGrade.h"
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
        if (cores_.Marcada(indice)) DesenharMarcaConferencia(*p, opcao.rect);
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
// style, the viewport filled by the widget itself, and the given delegate;
// and so the views laid over it (the columns kept in sight).
class GradeComum {
public:
    GradeComum(QTableView& grade, QAbstractItemDelegate& delegado) : grade_(grade), estilo_(grade.style()) {
        vistas_.push_back({&grade});
        for (QTableView* v : grade.findChildren<QTableView*>()) vistas_.push_back({v});
        grade_.setStyle(QApplication::style());
        for (Vista& v : vistas_) {
            v.delegado = v.vista->itemDelegate();
            v.fundo = v.vista->findChild<QObject*>(QStringLiteral("FundoGrade1"), Qt::FindDirectChildrenOnly);
            QWidget* w = v.vista->viewport();
            if (v.fundo) w->removeEventFilter(v.fundo);
            w->setAttribute(Qt::WA_OpaquePaintEvent, false);
            w->setAutoFillBackground(true);
            v.vista->setItemDelegate(&delegado);
        }
    }
    ~GradeComum() {
        for (Vista& v : vistas_) {
            QWidget* w = v.vista->viewport();
            v.vista->setItemDelegate(v.delegado);
            if (!v.fundo) continue;
            w->setAutoFillBackground(false);
            w->setAttribute(Qt::WA_OpaquePaintEvent, true);
            w->installEventFilter(v.fundo);
        }
        grade_.setStyle(estilo_);
    }
    GradeComum(const GradeComum&) = delete;
    GradeComum& operator=(const GradeComum&) = delete;
    // Whether the grid had a background of its own to set aside.
    bool Completa() const { return vistas_.front().fundo != nullptr; }

private:
    struct Vista {
        QTableView* vista;
        QAbstractItemDelegate* delegado = nullptr;
        QObject* fundo = nullptr;
    };
    QTableView& grade_;
    QStyle* estilo_;
    std::vector<Vista> vistas_;
};

}  // namespace quodrel::teste
