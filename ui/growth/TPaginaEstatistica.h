#pragma once
// The "Estatística" page: the firm's expected growth per product line for
// the quarter on screen.
#include <QWidget>
#include <array>

#include "scoring/CalculoPremiacao.h"

class QDoubleSpinBox;

namespace quodrel {

class TPaginaEstatistica : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaEstatistica(QWidget* pai = nullptr);

    Expectativas Valores() const;
    void DefinirValores(const Expectativas& e);

private:
    std::array<QDoubleSpinBox*, 4> ECrescimento{};  // Bike, Moto, Balcao, Geral
};

}  // namespace quodrel
