/*
 * Keeps the committed amount in valor_ and treats the line's text as a view of it, written in one
 * of two forms chosen by editando_. Gaining the focus switches to the plain form; typing passes
 * the validator and only recolours the edit; Enter or losing the focus runs Confirmar, which reads
 * the text back through Ler and stores it if it is a number. The display form is then written
 * again from valor_.
 */
#include "TEditCurrencyXP.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

#include "report/FormatoNumero.h"
#include "TratadorErros.h"
#include "data/Erros.h"

namespace quodrel {

namespace {

// What the format writes around the digits, without blanks ("%").
QStringList Literais(const std::string& formato) {
    // Gathers from both sections, each text once. A lone "-" is left out because LerMoeda reads
    // the sign itself.
    QStringList r;
    for (bool negativo : {false, true}) {
        const SecaoFormato s = LerSecaoFormato(formato, negativo);
        for (std::string_view t : {s.prefixo, s.sufixo}) {
            const QString l = QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())).trimmed();
            if (!l.isEmpty() && l != QStringLiteral("-") && !r.contains(l)) r << l;
        }
    }
    return r;
}

// Lets through what could still become a number; the edit decides on the rest.
class ValidadorMoeda : public QValidator {
public:
    explicit ValidadorMoeda(TEditCurrencyXP* edit) : QValidator(edit), edit_(edit) {}

    // Invalid makes the line edit refuse the keystroke. Intermediate lets unfinished text such as
    // an empty field or a lone "-" stand, but keeps hasAcceptableInput() false, which stops Enter.
    State validate(QString& entrada, int&) const override {
        const QLocale local = edit_->locale();
        const QString permitidos = local.decimalPoint() + local.groupSeparator() + local.negativeSign() +
                                   local.positiveSign() + QStringLiteral("-+\u2212 ") +
                                   Literais(edit_->FormatoExibicao()).join(QString());
        for (QChar c : entrada)
            if (!(c >= u'0' && c <= u'9') && !permitidos.contains(c)) return Invalid;
        return edit_->Ler(entrada).estado == LeituraMoeda::Numero ? Acceptable : Intermediate;
    }

private:
    TEditCurrencyXP* edit_;
};

}  // namespace

TEditCurrencyXP::TEditCurrencyXP(QWidget* pai) : QLineEdit(pai) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // setValidator does not take ownership; the validator is deleted as a child of the edit.
    setValidator(new ValidadorMoeda(this));
    // textEdited comes from the user's typing and not from setText, so MostrarTexto does not set
    // it off.
    connect(this, &QLineEdit::textEdited, this, [this] { AplicarCores(); });
    MostrarTexto();
    AplicarCores();
}

void TEditCurrencyXP::SetValor(Moeda valor) {
    valor_ = valor;
    MostrarTexto();
    AplicarCores();
}

void TEditCurrencyXP::SetValorReal(double valor) {
    const auto m = MoedaDeReal(valor);
    if (!m)
        throw EErroValor("O valor " + QString::number(valor, 'g', 17).toStdString() + " não cabe no campo " +
                         objectName().toStdString() + " (quatro casas decimais).");
    SetValor(*m);
}

void TEditCurrencyXP::SetFormatoExibicao(std::string formato) {
    formato_ = std::move(formato);
    MostrarTexto();
}

void TEditCurrencyXP::SetPositivoAzul(bool azul) {
    azul_ = azul;
    AplicarCores();
}

ResultadoLeitura TEditCurrencyXP::Ler(const QString& texto) const {
    QString t = texto.trimmed();
    // Takes each literal off once, from the end or else from the start, trimming as it goes: in
    // pt_BR "12,5 %" becomes "12,5" before LerMoeda sees it.
    for (const QString& l : Literais(formato_)) {
        if (t.endsWith(l)) t = t.chopped(l.size()).trimmed();
        else if (t.startsWith(l)) t = t.mid(l.size()).trimmed();
    }
    return LerMoeda(t, locale());
}

Moeda TEditCurrencyXP::Valor() const {
    // Reads the text without storing it: with "12" typed over 5, this gives 12 while valor_ stays
    // 5 until Confirmar.
    if (!editando_) return valor_;
    const ResultadoLeitura r = Ler(text());
    return r.estado == LeituraMoeda::Numero ? r.valor : valor_;
}

// Text that reads as the same amount, such as "5,00" over 5, sends no signal, so calling this
// twice in a row is harmless.
void TEditCurrencyXP::Confirmar() {
    const ResultadoLeitura r = Ler(text());
    if (r.estado != LeituraMoeda::Numero || r.valor == valor_) return;
    valor_ = r.valor;
    Protegido([&] { emit ValorAlterado(valor_); });
}

QString TEditCurrencyXP::TextoEdicao() const {
    // Four decimals with no grouping, the zeros at the end dropped.
    QString t = FormatarNumero(valor_, "0.0000", locale());
    while (t.endsWith(u'0')) t.chop(1);
    // The loop above stops at the decimal point, so zeros of the integer part survive: 100 goes
    // from "100,0000" to "100," and here to "100" in pt_BR.
    if (t.endsWith(locale().decimalPoint())) t.chop(locale().decimalPoint().size());
    return t;
}

void TEditCurrencyXP::MostrarTexto() {
    setText(editando_ ? TextoEdicao() : FormatarNumero(valor_, formato_, locale()));
}

void TEditCurrencyXP::AplicarCores() {
    // The normal colours come from the application's palette, since the widget's own already holds
    // what an earlier call set and the blue would stick.
    const QPalette base = QApplication::palette(this);
    QPalette p = palette();
    p.setColor(QPalette::Base, editando_ ? QColor(Qt::white) : base.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, azul_ && Valor() > Moeda{} ? QColor(0, 0, 255) : base.color(QPalette::Text));
    setPalette(p);
}

void TEditCurrencyXP::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    if (editando_) return;  // back from a popup or another window: the typing goes on
    // Set before MostrarTexto, which picks the text's form by it; the selection comes after,
    // because setText clears it.
    editando_ = true;
    MostrarTexto();
    selectAll();
    AplicarCores();
}

void TEditCurrencyXP::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // A popup (a context menu) or another window takes the focus only for a while.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) return;
    // Confirmar must read the typed text before MostrarTexto overwrites it. Saida goes last, once
    // value and text agree.
    Confirmar();
    editando_ = false;
    MostrarTexto();
    AplicarCores();
    Protegido([&] { emit Saida(); });
}

void TEditCurrencyXP::keyPressEvent(QKeyEvent* e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return QLineEdit::keyPressEvent(e);
    // Taken here, so a dialog's default button does not see it.
    e->accept();
    // Text that is not a number keeps the focus here, as typed, with only a beep.
    if (!hasAcceptableInput()) return QApplication::beep();
    // Moving the focus runs Confirmar again through focusOutEvent; having stored the value here,
    // that second call finds it equal and does not repeat the signal.
    Confirmar();
    focusNextChild();
}

void TEditCurrencyXP::changeEvent(QEvent* e) {
    QLineEdit::changeEvent(e);
    // The separators belong to the locale, so the text is written again from valor_.
    if (e->type() == QEvent::LocaleChange) MostrarTexto();
}

}  // namespace quodrel
