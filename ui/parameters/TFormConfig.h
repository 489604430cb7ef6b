#pragma once
// The scoring parameters dialog: the thresholds of every indicator and of the
// concept, the weights, the band percentages and the salary bases of the
// quarter on screen, in currency edits. It only shows and reads values; the
// caller saves them. Given the session, it also tries them on the quarter's
// figures before they are saved: the award total they would make, at its
// foot, and "Simular", the comparison window.
#include <QDialog>
#include <array>
#include <functional>

#include "scoring/TParametrosTrimestre.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace quodrel {

class SessaoTrimestre;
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
    // The quarter on screen of sessao (which outlives the dialog), to try the
    // values on: shows "Simular" and the foot line, which follows every field
    // as the focus leaves it.
    void PermitirSimulacao(SessaoTrimestre& sessao);

    // Run by "OK" with what the edits hold; the dialog closes with OK only
    // when it returns. An error (the save refused, another writer holding the
    // quarter) leaves the dialog open with what was typed.
    std::function<void(const TParametrosTrimestre&)> Gravar;
    // For a quarter that is closed: the dialog still shows what it holds,
    // but "OK" is off, its tooltip saying why.
    void SomenteLeitura(const QString& motivo);

    QTabWidget* PageControl1;
    QTabWidget* PageControl3;
    QLabel* LTotalPerc;
    QPushButton* BtOk;
    QPushButton* BtFecahr;
    QPushButton* BtSimular;
    QLabel* LSimulacao;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* MontarPaginaLimites(size_t chave);
    QWidget* MontarPaginaPesos();
    void FormShow();
    void EP1Exit();
    // The foot line: the quarter's award total under the values as they stand.
    void AtualizarSimulacao();
    void BtSimularClick();

    // By key position, then in kColunasLimites order.
    std::array<std::array<TEditCurrencyXP*, kColunasLimites.size()>, kChavesLimites.size()> limites_{};
    // VMod1..5 and LMod1..5: by position in kChavesComModificadores.
    std::array<std::array<TEditCurrencyXP*, kNumModificadoresGuardados>, kChavesComModificadores.size()> modificadores_{};
    std::array<TEditCurrencyXP*, kNumSlots> EP{};
    std::array<TEditCurrencyXP*, kNumSlots> ES{};
    std::array<TEditCurrencyXP*, 4> EV{};
    SessaoTrimestre* sessao_ = nullptr;
};

}  // namespace quodrel
