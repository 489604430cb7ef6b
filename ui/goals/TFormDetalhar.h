#pragma once
// The goals dialog of one branch: its sales history beside its four goals
// for the quarter, each typed as an amount or as growth over the same quarter
// one year back, and the goals it had one year back and one quarter back.
#include <QDialog>
#include <array>
#include <functional>

#include "session/FichaMetas.h"

class QLabel;
class QPushButton;

namespace quodrel {

class TEditCurrencyXP;

class TFormDetalhar : public QDialog {
    Q_OBJECT
public:
    explicit TFormDetalhar(const FichaMetas& ficha, QWidget* pai = nullptr);

    // Run by "OK" with the four goals; the dialog closes with OK only when it
    // returns. An error leaves the dialog open with what was typed.
    std::function<void(const ValoresLinhas&)> Gravar;

    // What the goal boxes hold now: bike, moto, balcão, geral.
    ValoresLinhas Metas() const;
    // For a quarter that is closed: the dialog still shows what it holds,
    // but "OK" is off, its tooltip saying why.
    void SomenteLeitura(const QString& motivo);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void AlinharCabecalho();
    void EMetaExit(size_t linha);
    void EPerExit(size_t linha);
    void BtOkClick();

    ValoresLinhas bases_;
    QLabel* LCabecalho;
    QLabel *LAnoAnt, *LAnt, *LAtual, *LMediaAnt, *LMediaAtual, *LVendaTotal;
    std::array<TEditCurrencyXP*, 4> EMeta{}, EPer{};
    std::array<QLabel*, 4> LMetaAno{}, LMetaTrimestre{};
    QPushButton *BtOk, *BtFechar;
};

}  // namespace quodrel
