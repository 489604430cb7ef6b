// The currency edit as a real widget (offscreen): what typing in each locale
// gives, the display formats, the rounding from doubles, the focus colours and
// Enter moving on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>

#include "data/Erros.h"
#include "report/FormatoNumero.h"
#include "ui/TEditCurrencyXP.h"
#include "tests/support/Artefatos.h"

namespace quodrel {
namespace {

// Sends keys and focus changes to TEditCurrencyXP and checks the stored value, the shown text, the
// signals and the colours. Amounts are whole counts of ten-thousandths inside Moeda, so 12345600
// stands for 1234.56 and comparisons are exact. Tests that depend on focus build a Janela and move
// through it with Focar, because an edit shows its display format only while another widget has
// the focus. The formatting and rounding tests need no window: they use a bare edit and the free
// conversion functions.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
// One step further from zero than kMax, which is why "-922337203685477,5808" is read while the
// same digits without the sign are refused.
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// The string_view makes == compare the characters; on the bare pointer it would compare addresses.
QLocale Local(const char* nome) { return std::string_view(nome) == "C" ? QLocale::c() : QLocale(nome); }

using teste::ArtefatoPng;

// A window with three edits and a default button, as a dialog has them.
struct Janela {
    // Must stay the first member: the widgets below take its address as their parent, and the
    // dialog deletes them when it goes. Their order of creation is also the tab order that Enter
    // is expected to follow: a, b, c, ok.
    QDialog dialogo;
    TEditCurrencyXP* a = new TEditCurrencyXP(&dialogo);
    TEditCurrencyXP* b = new TEditCurrencyXP(&dialogo);
    TEditCurrencyXP* c = new TEditCurrencyXP(&dialogo);
    QPushButton* ok = new QPushButton("OK", &dialogo);

    Janela() {
        auto* l = new QVBoxLayout(&dialogo);
        for (QWidget* w : std::initializer_list<QWidget*>{a, b, c, ok}) l->addWidget(w);
        // Makes a stray Enter visible: if the key reached the dialog, this button would be
        // clicked, accept would run and result() would no longer be 0.
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialogo, &QDialog::accept);
        dialogo.show();
        dialogo.activateWindow();
        // Widgets get keyboard focus only in an active window, so nothing below works before this.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialogo));
        // With the focus on the button, a later Focar(a) is a real entry into the edit, and tests
        // can set locale, format and value while it is unfocused.
        ok->setFocus();  // the first edit took it on activation
    }
    void Focar(QWidget* w) {
        // The tab reason matters: the tests count on the content being selected on entry, so that
        // typing replaces it and a single Delete empties it.
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // A failed ASSERT here leaves only this method; the calling test carries on.
        ASSERT_TRUE(w->hasFocus());
    }
};

struct CasoLeitura {
    const char* local;
    const char* texto;
    std::optional<int64_t> valor;  // ten-thousandths; nothing: refused
};

// GoogleTest finds this by the argument's namespace and names a failing case by its locale and
// text instead of dumping its bytes.
void PrintTo(const CasoLeitura& c, std::ostream* os) { *os << c.local << " \"" << c.texto << "\""; }

class LeituraTest : public ::testing::TestWithParam<CasoLeitura> {};

// Typed into a focused edit holding 7, then Enter: a number becomes the value
// and the focus moves on; anything else leaves 7, and 7 comes back into the
// text when the focus leaves.
TEST_P(LeituraTest, DigitadoEEnter) {
    const CasoLeitura& caso = GetParam();
    Janela j;
    j.a->setLocale(Local(caso.local));
    j.a->SetFormatoExibicao(",0.00 %;-,0.00 %");
    j.a->SetValor(Moeda{70000});
    // Created after SetValor, so the count covers only what the typing causes.
    QSignalSpy alterado(j.a, &TEditCurrencyXP::ValorAlterado);
    j.Focar(j.a);
    QTest::keyClicks(j.a, QString::fromUtf8(caso.texto));
    QTest::keyClick(j.a, Qt::Key_Return);
    if (caso.valor) {
        EXPECT_EQ(j.a->Valor().escalado, *caso.valor) << j.a->text().toStdString();
        EXPECT_TRUE(j.b->hasFocus());
        ASSERT_EQ(alterado.count(), 1);
        EXPECT_EQ(alterado[0][0].value<Moeda>().escalado, *caso.valor);
    } else {
        EXPECT_EQ(j.a->Valor().escalado, 70000) << j.a->text().toStdString();
        EXPECT_EQ(alterado.count(), 0);
        // A refused text stays in the edit after Enter; only leaving it brings the formatted 7
        // back.
        j.Focar(j.c);
        EXPECT_EQ(j.a->Valor().escalado, 70000);
        EXPECT_EQ(j.a->text(), FormatarNumero(Moeda{70000}, ",0.00 %;-,0.00 %", Local(caso.local)));
    }
    // Ler, asked directly about the same text, must agree with what the edit did.
    EXPECT_EQ(j.a->Ler(QString::fromUtf8(caso.texto)).estado == LeituraMoeda::Numero, caso.valor.has_value());
    EXPECT_EQ(j.dialogo.result(), 0) << "Enter reached the default button";
}

// Digits past the fourth decimal are rounded, with a tie going to the even neighbour: 0,12345 is
// 1234.5 ten-thousandths and gives 1234, 0,12355 is 1235.5 and gives 1236, and 0,123450001 is just
// past the tie and gives 1235. Group separators may be left out, but one in the wrong place
// refuses the text: in pt_BR "1234.56" is not 1234,56.
INSTANTIATE_TEST_SUITE_P(
    Tabela, LeituraTest,
    ::testing::Values(
        CasoLeitura{"pt_BR", "1.234,56", 12345600}, CasoLeitura{"pt_BR", "1234,56", 12345600},
        CasoLeitura{"pt_BR", "-1.234,56", -12345600}, CasoLeitura{"pt_BR", "-0,5", -5000},
        CasoLeitura{"pt_BR", ",5", 5000}, CasoLeitura{"pt_BR", "12.345.678", 123456780000},
        CasoLeitura{"pt_BR", "5,00 %", 50000}, CasoLeitura{"pt_BR", "0,12345", 1234},
        CasoLeitura{"pt_BR", "0,12355", 1236}, CasoLeitura{"pt_BR", "0,123450001", 1235},
        CasoLeitura{"pt_BR", "-0,00005", 0}, CasoLeitura{"pt_BR", "922.337.203.685.477,5807", kMax},
        CasoLeitura{"pt_BR", "-922337203685477,5808", kMin},
        CasoLeitura{"pt_BR", "922337203685477,5808", std::nullopt},
        CasoLeitura{"pt_BR", "99999999999999999999", std::nullopt},
        CasoLeitura{"pt_BR", "1234.56", std::nullopt}, CasoLeitura{"pt_BR", "1.23,4", std::nullopt},
        CasoLeitura{"pt_BR", "1,2,3", std::nullopt}, CasoLeitura{"pt_BR", "--5", std::nullopt},
        CasoLeitura{"pt_BR", "5-", std::nullopt}, CasoLeitura{"pt_BR", "-", std::nullopt},
        CasoLeitura{"pt_BR", ",", std::nullopt}, CasoLeitura{"pt_BR", "abc", std::nullopt},
        CasoLeitura{"en_US", "1,234.56", 12345600}, CasoLeitura{"en_US", "1234.56", 12345600},
        CasoLeitura{"en_US", "-0.5", -5000}, CasoLeitura{"en_US", "1234,56", std::nullopt},
        CasoLeitura{"en_US", "1.234,56", std::nullopt}, CasoLeitura{"C", "1234.56", 12345600},
        CasoLeitura{"C", "1,234.56", 12345600}, CasoLeitura{"C", "1234,56", std::nullopt}));

// An empty field is no number either: clearing it and leaving keeps the value.
TEST(EditMoeda, ApagarNaoEZero) {
    Janela j;
    j.a->setLocale(Local("pt_BR"));
    j.a->SetValor(Moeda{12345600});
    j.Focar(j.a);
    // One Delete is enough because Focar entered with the content selected.
    QTest::keyClick(j.a, Qt::Key_Delete);
    EXPECT_EQ(j.a->text(), "");
    j.Focar(j.b);
    EXPECT_EQ(j.a->Valor().escalado, 12345600);
    EXPECT_EQ(j.a->text(), "1.234,56");
}

struct CasoFormato {
    int64_t valor;
    const char* formato;
    const char* local;
    const char* texto;
    // False where the double can't repeat the result: 1.0050 has no exact double and the nearest
    // lies just under the tie, so it would not round up to 1,01. 2.5 and 1.5 are exact, so their
    // ties with format "0" keep the flag true.
    bool comoReal = true;  // the double of the value formats the same (not so for a tie or 19 digits)
};

// What an edit shows while another field has the focus; the grid's doubles
// go through the same formats.
TEST(EditMoeda, Formatos) {
    // The part after ";" is the format for negatives. Rounding here is for display only and goes
    // half away from zero, unlike the tie to even used when text or doubles are read: 25000 with
    // "0" shows 3, and -25000 shows -3.
    const CasoFormato casos[] = {
        {12345600, "#,###,###,##0.00", "pt_BR", "1.234,56"},
        {-12345600, "#,###,###,##0.00", "pt_BR", "-1.234,56"},
        {12345600, "#,###,###,##0.00", "en_US", "1,234.56"},
        {12345600, ",0.00", "C", "1,234.56"},
        {50000, "0.00 %", "pt_BR", "5,00 %"},
        {50000, "0.00 %", "en_US", "5.00 %"},
        {123456789, ",0.00 %;-,0.00 %", "pt_BR", "12.345,68 %"},
        {-50000, ",0.00 %;-,0.00 %", "pt_BR", "-5,00 %"},
        {-40, ",0.00 %;-,0.00 %", "pt_BR", "0,00 %"},  // rounds to zero: no sign
        {-40, ",0.00", "pt_BR", "0,00"},
        {10050, ",0.00", "pt_BR", "1,01", false},  // the half goes away from zero
        {10049, ",0.00", "pt_BR", "1,00"},
        {-10050, ",0.00", "pt_BR", "-1,01", false},
        {12345, ",0.00000", "pt_BR", "1,23450"},
        {kMax, ",0.00000", "pt_BR", "922.337.203.685.477,58070", false},
        {kMax, ",0.00000", "en_US", "922,337,203,685,477.58070", false},
        {kMin, ",0.00", "pt_BR", "-922.337.203.685.477,58", false},
        {25000, "0", "pt_BR", "3"},
        {15000, "0", "pt_BR", "2"},
        {-25000, "0", "pt_BR", "-3"},
        {12345678900000, "0", "pt_BR", "1234567890"},
        {0, ",0.00", "pt_BR", "0,00"},
    };
    // Never shown, so it never has the focus and text() is the display format. It is reused, so
    // each case sets locale, format and value anew.
    TEditCurrencyXP e;
    for (const auto& c : casos) {
        e.setLocale(Local(c.local));
        e.SetFormatoExibicao(c.formato);
        e.SetValor(Moeda{c.valor});
        EXPECT_EQ(e.text().toStdString(), c.texto) << c.valor << " " << c.formato << " " << c.local;
        if (c.comoReal) {
            EXPECT_EQ(FormatarNumero(RealDeMoeda(Moeda{c.valor}), c.formato, Local(c.local)).toStdString(), c.texto)
                << c.valor << " " << c.formato << " " << c.local;
        }
    }
}

TEST(FormatoNumero, NumeroPorExtenso) {
    // Tens and units are joined by "e"; 100 is still a word, while 101 comes back as digits.
    const std::pair<size_t, const char*> casos[] = {
        {0, "zero"},   {1, "um"},           {3, "três"},           {14, "catorze"}, {19, "dezenove"}, {20, "vinte"},
        {21, "vinte e um"}, {56, "cinquenta e seis"}, {99, "noventa e nove"}, {100, "cem"}, {101, "101"}};
    for (const auto& [n, texto] : casos) EXPECT_EQ(NumeroPorExtenso(n).toStdString(), texto) << n;
}

// Doubles come in at four decimals, the exact value rounded, a tie to the even one.
TEST(EditMoeda, ArredondamentoDeReal) {
    // Only a double that holds the tie exactly goes to even: 1.03125 is 10312.5 and gives 10312,
    // 1.09375 is 10937.5 and gives 10938. 0.00025 is stored slightly above its tie and 0.00035
    // slightly below, so both give 3. At the top, 922337203685477.5 still fits in an int64_t, but
    // .625 would need 9223372036854776250, which is past kMax, so there is no value.
    const std::pair<double, std::optional<int64_t>> casos[] = {
        {1.03125, 10312},   {1.09375, 10938},   {2.5, 25000},      {-1.03125, -10312},
        {-1.09375, -10938}, {0.00025, 3},       {0.00035, 3},      {-0.00035, -3},
        {1234.56, 12345600}, {922337203685477.0, 9223372036854770000},
        {922337203685477.5, 9223372036854775000}, {-922337203685477.5, -9223372036854775000},
        {922337203685477.625, std::nullopt}, {1e15, std::nullopt},
        {-1e15, std::nullopt}, {std::nan(""), std::nullopt}, {HUGE_VAL, std::nullopt},
    };
    for (const auto& [real, escalado] : casos) {
        const auto m = MoedaDeReal(real);
        // ASSERT, because the lines below dereference both optionals.
        ASSERT_EQ(m.has_value(), escalado.has_value()) << real;
        if (m) {
            EXPECT_EQ(m->escalado, *escalado) << real;
        }
    }
    EXPECT_EQ(RealDeMoeda(Moeda{10312}), 1.0312);
    EXPECT_EQ(RealDeMoeda(Moeda{-12345600}), -1234.56);

    TEditCurrencyXP e;
    e.setLocale(Local("pt_BR"));
    e.SetFormatoExibicao(",0.00000");
    e.SetValorReal(1.03125);
    // Five decimals show that the fifth digit was dropped on entry: 1.03125 became 10312, not
    // merely a shorter text.
    EXPECT_EQ(e.text(), "1,03120");
    EXPECT_EQ(e.ValorReal(), 1.0312);
    EXPECT_THROW(e.SetValorReal(std::nan("")), EErroValor);
    EXPECT_THROW(e.SetValorReal(1e300), EErroValor);
    // The two refused doubles threw before changing anything.
    EXPECT_EQ(e.Valor().escalado, 10312);
}

// Left of the right-aligned text.
QColor Fundo(QWidget* w) { return w->grab().toImage().pixelColor(8, w->height() / 2); }

// Checks the palette and also a painted pixel through Fundo, since a style may draw a background
// other than the palette's.
TEST(EditMoeda, CoresDoFocoEAzul) {
    Janela j;
    const QColor dica = QApplication::palette().color(QPalette::ToolTipBase);
    // With a white tooltip colour, focused and unfocused edits would look alike and the checks
    // below would prove nothing.
    ASSERT_NE(dica, QColor(Qt::white)) << "the style gives no tooltip colour to tell apart";
    j.Focar(j.a);
    EXPECT_EQ(j.a->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(Fundo(j.a), QColor(Qt::white));
    EXPECT_EQ(j.b->palette().color(QPalette::Base), dica);
    EXPECT_EQ(Fundo(j.b), dica);
    j.Focar(j.b);
    EXPECT_EQ(Fundo(j.a), dica);
    EXPECT_EQ(Fundo(j.b), QColor(Qt::white));

    const QColor normal = QApplication::palette().color(QPalette::Text);
    const QColor azul(0, 0, 255);
    // Blue needs both the flag and a value above zero; zero and negatives keep the normal text
    // colour.
    const struct {
        bool azul;
        int64_t valor;
        QColor cor;
    } casos[] = {{true, 1, azul}, {true, 0, normal}, {true, -1, normal}, {false, 1, normal}};
    for (const auto& c : casos) {
        j.c->SetPositivoAzul(c.azul);
        j.c->SetValor(Moeda{c.valor});
        EXPECT_EQ(j.c->palette().color(QPalette::Text), c.cor) << c.azul << " " << c.valor;
    }
    // The colour follows what is being typed.
    j.c->SetPositivoAzul(true);
    j.Focar(j.c);
    QTest::keyClicks(j.c, "5");
    EXPECT_EQ(j.c->palette().color(QPalette::Text), azul);
}

// Enter goes along the tab order, past fields outside it, to the button,
// and never presses the default button; a refused text keeps the focus.
TEST(EditMoeda, EnterVaiAoProximo) {
    Janela j;
    // Click-only focus takes b out of the tab order, so Enter in a must land on c.
    j.b->setFocusPolicy(Qt::ClickFocus);
    j.c->setLocale(Local("pt_BR"));
    QSignalSpy saidaA(j.a, &TEditCurrencyXP::Saida);
    j.Focar(j.a);
    // Key_Enter is the keypad key and Key_Return the main one; both must move on.
    QTest::keyClick(j.a, Qt::Key_Enter);
    EXPECT_TRUE(j.c->hasFocus());
    EXPECT_EQ(saidaA.count(), 1);
    // In pt_BR the dot separates groups of three, so "1.2" is refused and the text stays. Typing
    // "34" then completes it to "1.234", which is 1234, or 12340000 ten-thousandths.
    QTest::keyClicks(j.c, "1.2");
    QTest::keyClick(j.c, Qt::Key_Return);
    EXPECT_TRUE(j.c->hasFocus());
    QTest::keyClicks(j.c, "34");
    QTest::keyClick(j.c, Qt::Key_Return);
    EXPECT_TRUE(j.ok->hasFocus());
    EXPECT_EQ(j.c->Valor().escalado, 12340000);
    EXPECT_TRUE(j.dialogo.isVisible());
    EXPECT_EQ(j.dialogo.result(), 0);
}

// A look at the edits as a dialog shows them: saved for a person to check.
TEST(EditMoeda, Imagem) {
    // Set before the edits are built, since they take the default locale here; put back to the
    // system's at the end.
    QLocale::setDefault(Local("pt_BR"));
    QDialog d;
    auto* f = new QFormLayout(&d);
    const struct {
        const char* rotulo;
        const char* formato;
        int64_t valor;
        bool azul;
    } linhas[] = {
        {"Meta (focada):", "#,###,###,##0.00", 12345600, false},
        {"Meta:", "#,###,###,##0.00", 98765432100, false},
        {"Percentual:", "0.00 %", -123456, false},
        {"Expectativa:", ",0.00 %;-,0.00 %", 52500, true},
        {"Limite azul:", ",0.00", 1000000, true},
        {"Limite negativo:", ",0.00", -25000, true},
        {"Salário:", ",0.00000", 12345, true},
        {"Modificador:", "0", 30000, true},
    };
    TEditCurrencyXP* primeiro = nullptr;
    for (const auto& l : linhas) {
        auto* e = new TEditCurrencyXP(&d);
        e->SetFormatoExibicao(l.formato);
        e->SetValor(Moeda{l.valor});
        e->SetPositivoAzul(l.azul);
        f->addRow(l.rotulo, e);
        if (!primeiro) primeiro = e;
    }
    // Height 0 lets the layout settle on the smallest height that holds the rows.
    d.resize(320, 0);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    primeiro->setFocus();
    QApplication::processEvents();
    // The focused edit shows the number ready for typing, without the group separator its format
    // would add: "1234,56", not "1.234,56".
    EXPECT_EQ(primeiro->text(), "1234,56");
    EXPECT_TRUE(d.grab().save(QString::fromStdString(ArtefatoPng("edit-moeda"))));
    QLocale::setDefault(QLocale::system());
}

}  // namespace
}  // namespace quodrel
