#include "TPaginaEstatistica.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace quodrel {

TPaginaEstatistica::TPaginaEstatistica(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("TabEstatistica"));
    auto* l = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Empresa"), this);
    auto* f = new QFormLayout(grupo);
    const char* nomes[] = {"ECrescimentoBike", "ECrescimentoMoto", "ECrescimentoBalcao", "ECrescimentoGeral"};
    const char* rotulos[] = {"Expectativa de Crescimento (Bike):", "Expectativa de Crescimento (Moto):",
                             "Expectativa de Crescimento (Balcão):", "Expectativa de Crescimento (Geral):"};
    for (size_t i = 0; i < 4; ++i) {
        auto* e = new QDoubleSpinBox(grupo);
        e->setObjectName(QString::fromUtf8(nomes[i]));
        e->setDecimals(4);
        e->setRange(-1e9, 1e9);
        e->setSuffix(QStringLiteral(" %"));
        e->setAlignment(Qt::AlignRight);
        ECrescimento[i] = e;
        f->addRow(QString::fromUtf8(rotulos[i]), e);
    }
    l->addWidget(grupo);
    l->addStretch(1);
}

Expectativas TPaginaEstatistica::Valores() const {
    Expectativas e{};
    for (size_t i = 0; i < 4; ++i) e[i] = ECrescimento[i]->value();
    return e;
}

void TPaginaEstatistica::DefinirValores(const Expectativas& e) {
    for (size_t i = 0; i < 4; ++i) ECrescimento[i]->setValue(e[i]);
}

}  // namespace quodrel
