#pragma once
// The first columns of a grid kept in sight while the rest scrolls sideways:
// a second view of the same model, selection and painter laid over them.
#include <QObject>

class QTableView;

namespace quodrel {

class ColunasFixas : public QObject {
public:
    ColunasFixas(QTableView* grade, int colunas);
    QTableView* Vista() const { return fixa_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    void Colunas();
    void Geometria();

    QTableView* grade_;
    QTableView* fixa_;
    int colunas_;
};

}  // namespace quodrel
