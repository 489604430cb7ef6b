#pragma once
// The "Estatística" page: the firm's expected growth per product line for
// the quarter on screen, and Grade2, which lays out each branch's sales
// history, growth, forecast and goal per line on the results grid's own rows.
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "scoring/CalculoPremiacao.h"

class QAbstractItemModel;
class QGroupBox;
class QItemSelectionModel;
class QPushButton;
class QTableView;

namespace quodrel {

class TEditCurrencyXP;

class TPaginaEstatistica : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaEstatistica(QWidget* pai = nullptr);

    // What the four boxes hold now, saved or not: bike, moto, balcão, geral.
    Expectativas Valores() const;
    void DefinirValores(const Expectativas& e);

    // The fields of Grade2's columns, in order.
    static std::vector<std::string> CamposGrade2();
    // Grade2 on the results grid's model and current row, showing the model's
    // columns from primeiraColuna on (CamposGrade2's, appended to the model).
    void VincularResultados(QAbstractItemModel* modelo, QItemSelectionModel* selecao, int primeiraColuna);
    QTableView* Grade() const { return Grade2; }
    // "Salvar" on or off (a closed quarter), its tooltip saying why when off.
    void PermitirSalvar(bool sim, const QString& motivo = {});

signals:
    // A box was changed and left: the forecasts follow at once.
    void ExpectativasAlteradas();
    // "Salvar" was clicked.
    void PedidoSalvar();

private:
    QGroupBox* GroupBox1;
    std::array<TEditCurrencyXP*, 4> ECrescimento{};  // Bike, Moto, Balcao, Geral
    QPushButton* Button2;
    QTableView* Grade2;
};

}  // namespace quodrel
