#pragma once
// The scoring parameters dialog: the thresholds of every indicator and of the
// concept, the weights, the band percentages and the salary bases of the
// quarter on screen, in currency edits. It only shows and reads values; the
// caller saves them.
#include <QDialog>
#include <array>
#include <functional>

#include "scoring/TParametrosTrimestre.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace quodrel {

class TEditCurrencyXP;

class TFormConfig : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfig(QWidget* pai = nullptr);

    // Every edit from the set, each value rounded to four decimals (ties to
    // even). A value no edit can hold raises EErroValor.
    void Preencher(const TParametrosTrimestre& p);
    // Every edit read back as a double.
    TParametrosTrimestre Valores() const;

    // Run by "OK" with what the edits hold; the dialog closes with OK only
    // when it returns. An error (the save refused, another writer holding the
    // quarter) leaves the dialog open with what was typed.
    std::function<void(const TParametrosTrimestre&)> Gravar;

    QTabWidget* PageControl1;
    QTabWidget* PageControl3;
    QLabel* LTotalPerc;
    QPushButton* BtOk;
    QPushButton* BtFecahr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* MontarPaginaLimites(size_t chave);
    QWidget* MontarPaginaPesos();
    void FormShow();
    void EP1Exit();

    // By key position, then in kColunasLimites order.
    std::array<std::array<TEditCurrencyXP*, kColunasLimites.size()>, kChavesLimites.size()> limites_{};
    // VMod1..5 and LMod1..5: by position in kChavesComModificadores.
    std::array<std::array<TEditCurrencyXP*, kNumModificadoresGuardados>, kChavesComModificadores.size()> modificadores_{};
    std::array<TEditCurrencyXP*, kNumSlots> EP{};
    std::array<TEditCurrencyXP*, kNumSlots> ES{};
    std::array<TEditCurrencyXP*, 4> EV{};
};

}  // namespace quodrel
