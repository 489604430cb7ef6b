#pragma once
#include <QLineEdit>
#include <string>

#include "Moeda.h"

namespace quodrel {

// The currency edit of the dialogs. It holds a Moeda (four decimals, exact)
// and shows it by its display format in the widget's locale while the focus is
// elsewhere, and as a plain number while it is edited. Typing follows the
// locale ("1.234,56" or "1234,56" in pt_BR); characters that cannot be part of
// a number are refused as they are typed. The typed text becomes the value on
// Enter, which then moves to the next field of the tab order, or when the
// focus leaves; a text that is not a number (or one too large) never does: the
// value stays the last good one and the text returns to it when the focus
// leaves. Background: the tooltip colour, white while focused.
class TEditCurrencyXP : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditCurrencyXP(QWidget* pai = nullptr);

    // While the edit is being typed in, what the text says if it is a number.
    Moeda Valor() const;
    void SetValor(Moeda valor);
    double ValorReal() const { return RealDeMoeda(valor_); }
    // Rounded to four decimals, a tie to the even one (MoedaDeReal); a value
    // the edit cannot hold raises EErroValor and leaves the edit as it was.
    void SetValorReal(double valor);

    const std::string& FormatoExibicao() const { return formato_; }
    void SetFormatoExibicao(std::string formato);

    // Values above zero in blue.
    bool PositivoAzul() const { return azul_; }
    void SetPositivoAzul(bool azul);

    // The text read as this edit reads it: the display format's literal
    // text (a trailing "%") may be left in.
    ResultadoLeitura Ler(const QString& texto) const;

signals:
    // The value changed by typing, once the typing ended; SetValor does not send it.
    void ValorAlterado(quodrel::Moeda valor);
    // The focus left the edit; the value is final.
    void Saida();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Confirmar();
    void MostrarTexto();
    void AplicarCores();
    QString TextoEdicao() const;

    Moeda valor_;
    std::string formato_ = ",0.00";
    bool azul_ = false;
    bool editando_ = false;  // from taking the focus until it goes to another field
};

}  // namespace quodrel
