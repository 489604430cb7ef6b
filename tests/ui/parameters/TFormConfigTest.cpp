// The parameters dialog with real widgets (offscreen): its pages and edits
// found by object name, the fill and read-back, the weight total; and from the
// main window over a real database: OK saves and reopens, Fechar changes
// nothing, the copy asks first and says when it is done.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "data/Utilitarios.h"
#include "scoring/Catalogo.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/Artefatos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/DialogosTeste.h"
#include "tests/support/LinhasTeste.h"
#include "ui/MensageiroDialogos.h"
#include "ui/TEditCurrencyXP.h"
#include "ui/main/TFormPrincipal.h"
#include "tools/ServidorWeb.h"
#include "ui/parameters/TFormConfig.h"

namespace quodrel {
namespace {

// Finds a descendant by exact object name and type. The check is non-fatal, because the fatal kind
// can stand only in functions that return void, so a missing name is reported here and null goes
// back to the caller.
template <class T>
T* W(QObject& pai, const QString& nome) {
    T* w = pai.findChild<T*>(nome);
    EXPECT_NE(w, nullptr) << nome.toStdString();
    return w;
}
TEditCurrencyXP* E(QObject& pai, const QString& nome) { return W<TEditCurrencyXP>(pai, nome); }

using teste::ArtefatoPng;

// The six edit names of each threshold page, in column order.
std::vector<QString> NomesDaPagina(const PaginaLimites& p) {
    std::vector<QString> r;
    // The prefix is a view, so its length is passed instead of counting on a terminating zero. The
    // suffixes follow the order of kColunasLimites: PreencheELeDeVoltaPelosNomes pairs both lists
    // by position, and a change of order here must be made there too.
    for (const char* s : {"Azul", "Verde1", "Verde2", "Amarelo1", "Amarelo2"})
        r.push_back(QString::fromUtf8(p.prefixo.data(), static_cast<qsizetype>(p.prefixo.size())) + s);
    // The red edit of DEV_PEDIDOS ends in a small letter, "DPvermelho", and the search by object
    // name tells capitals from small letters.
    r.push_back(QString::fromUtf8(p.prefixo.data(), static_cast<qsizetype>(p.prefixo.size())) +
                (p.chave == "DEV_PEDIDOS" ? "vermelho" : "Vermelho"));
    return r;
}

// Every value different, each exactly a four-decimal value as the edits hold it.
TParametrosTrimestre Distintos() {
    TParametrosTrimestre p;
    int64_t n = 0;
    // The counter goes up before it is used: the first values are 1.2345, 2.469 and 3.7035. Going
    // through Moeda gives the very double that an edit gives back, so the tests can compare with
    // plain equality.
    auto proximo = [&n] { return RealDeMoeda(Moeda{(++n) * 12345}); };
    for (auto& l : p.limites)
        for (const ColunaLimite& c : kColunasLimites) l.*c.membro = proximo();
    // The same counter runs on, but as whole numbers, which a display format without decimals also
    // shows in full.
    for (auto& m : p.modificadores)
        for (double& x : m) x = static_cast<double>(++n);
    for (size_t i = 0; i < p.peso.size(); ++i) {
        p.peso[i] = proximo();
        p.salario[i] = proximo();
    }
    p.variacao = {10, 50, 80, 100};
    return p;
}

// The focus comes into the edit and leaves it, as a user tabbing through.
void SairDoFoco(QWidget* w) {
    // The events are sent straight to the widget, so the window need be neither shown nor active.
    // sendEvent returns after the handlers have run, and the caller can read their effect at once.
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &entra);
    QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &sai);
}

class TFormConfigTest : public ::testing::Test {
protected:
    // Amounts are written with the default locale, so it is set before a dialog is built: the
    // total expected below reads "105,00 %", with a comma.
    static void SetUpTestSuite() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
};

TEST_F(TFormConfigTest, PaginasLegendasESinais) {
    TFormConfig f;
    EXPECT_EQ(f.objectName(), "FormConfig");
    EXPECT_EQ(f.windowTitle(), "Configurações");
    QTabWidget* pc1 = W<QTabWidget>(f, "PageControl1");
    const char* legendas[] = {"Vendas Bike", "Vendas Moto", "Vendas Balcão", "Vendas Gerais", "Rentabilidade",
                              "Inad. Trimestre", "Inad. Acumulada", "Perdidos", "Capital de Giro", "Despesas",
                              "Variedade", "Linhas", "Dev. Itens", "Dev. Pedidos", "Dev. Total", "Folha/Faturamento",
                              "Funcionários/Faturamento", "Conceito", "Pesos/Salários"};
    // The tab order is a contract with the tables: the tab at index k is the page of
    // kPaginasLimites[k], and the weights page comes right after the last of them.
    ASSERT_EQ(pc1->count(), static_cast<int>(std::size(legendas)));
    for (int i = 0; i < pc1->count(); ++i) EXPECT_EQ(pc1->tabText(i), QString::fromUtf8(legendas[i])) << i;

    for (size_t k = 0; k < kPaginasLimites.size(); ++k) {
        const PaginaLimites& p = kPaginasLimites[k];
        SCOPED_TRACE(std::string(p.chave));
        QWidget* pagina = pc1->widget(static_cast<int>(k));
        for (const QString& n : NomesDaPagina(p)) {
            // The search starts at the page and not at the dialog, so an edit with the right name
            // on the wrong tab fails too.
            TEditCurrencyXP* e = E(*pagina, n);
            if (!e) continue;
            EXPECT_EQ(e->FormatoExibicao(), ",0.00");
            EXPECT_TRUE(e->PositivoAzul());
        }
        // Signs of the blue row and the red row, as the band rule has them.
        auto* g = pagina->findChild<QGridLayout*>();
        ASSERT_NE(g, nullptr);
        // Rows run from 0 for blue to 3 for red. The outer rows have one sign, in column 1; the
        // two between have a lower bound in column 1 and an upper one in column 3. The cell asked
        // for must be occupied, and "?" stands for a widget that is no label.
        auto sinal = [&](int linha, int coluna) {
            auto* l = qobject_cast<QLabel*>(g->itemAtPosition(linha, coluna)->widget());
            return l ? l->text().toStdString() : std::string("?");
        };
        // With a rising indicator and limits 100, 90-100, 80-90, 80, blue is >= 100 and red is <
        // 80. With a falling one and 2, 2-4, 4-6, 6, blue is < 2 and red is >= 6. The middle bands
        // take their lower bound and leave out the upper: on the rising page 90 is green, not
        // yellow.
        const bool crescente = IndicadorDaChave(p.chave).direcao == Direcao::Crescente;
        EXPECT_EQ(sinal(0, 1), crescente ? ">=" : "<");
        EXPECT_EQ(sinal(1, 1), ">=");
        EXPECT_EQ(sinal(1, 3), "<");
        EXPECT_EQ(sinal(2, 1), ">=");
        EXPECT_EQ(sinal(2, 3), "<");
        EXPECT_EQ(sinal(3, 1), crescente ? "<" : ">=");
        // A page without a note starts as found; the others must show the exact text in one of
        // their labels.
        bool achouNota = p.nota.empty();
        for (auto* l : pagina->findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(p.nota.data(), static_cast<qsizetype>(p.nota.size()))) {
                achouNota = true;
                EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::red));
            }
        EXPECT_TRUE(achouNota);
    }
    EXPECT_EQ(IndicadorDaChave("INADIMPLENCIA").direcao, Direcao::Decrescente) << "a falling page was checked";

    // The hidden modifiers: present, hidden, with their formats.
    for (const char* pre : {"VMod", "LMod"})
        for (size_t i = 1; i <= kNumModificadoresGuardados; ++i) {
            TEditCurrencyXP* e = E(f, QString::fromLatin1(pre) + QString::number(i));
            ASSERT_NE(e, nullptr) << pre << i;
            // isHidden, not isVisible: this dialog is not shown, so isVisible would be false for
            // its ordinary edits as well, while isHidden tells those hidden on their own account.
            EXPECT_TRUE(e->isHidden());
            EXPECT_EQ(e->FormatoExibicao(), (i == 1 || i == 3 || i == 4) ? "0" : ",0.00") << pre << i;
        }

    QTabWidget* pc3 = W<QTabWidget>(f, "PageControl3");
    EXPECT_EQ(pc3->tabText(0), "Variações");
    // These captions are not a copy of the threshold pages': there is no "Conceito", and the last
    // one has its two words the other way round.
    const char* pesos[] = {"Vendas Bike", "Vendas Moto", "Vendas Balcão", "Vendas Gerais", "Rentabilidade",
                           "Inad. Trimestre", "Inad. Acumulada", "Perdidos", "Capital de Giro", "Despesas",
                           "Variedade", "Linhas", "Dev. Itens", "Dev. Pedidos", "Dev. Total", "Folha/Faturamento",
                           "Faturamento/Funcionários"};
    ASSERT_EQ(pc3->count(), static_cast<int>(std::size(pesos)) + 1);
    // Tab 0 holds the variations, so from 1 on the tab index is also the slot number in the names
    // EP1, ES1 and so on, while the caption list is one behind.
    for (int i = 1; i < pc3->count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pc3->tabText(i), QString::fromUtf8(pesos[i - 1]));
        QWidget* pagina = pc3->widget(i);
        ASSERT_NE(E(*pagina, "EP" + QString::number(i)), nullptr);
        ASSERT_NE(E(*pagina, "ES" + QString::number(i)), nullptr);
        EXPECT_EQ(E(*pagina, "EP" + QString::number(i))->FormatoExibicao(), ",0.00");
        // Slots 1 to 4 pay a percentage of sales and slot 5 one of profitability, shown with five
        // decimals; from slot 6 on the salary is a fixed amount with two. The note checked below
        // changes at the same slots.
        EXPECT_EQ(E(*pagina, "ES" + QString::number(i))->FormatoExibicao(), i <= 5 ? ",0.00000" : ",0.00");
        const QString nota = i <= 4 ? "Salário % sobre venda" : i == 5 ? "Salário % sobre rentabilidade" : "Salário fixo";
        bool achou = false;
        for (auto* l : pagina->findChildren<QLabel*>()) achou = achou || l->text() == nota;
        EXPECT_TRUE(achou) << nota.toStdString();
    }
    for (int i = 1; i <= 4; ++i) EXPECT_NE(E(*pc3->widget(0), "EV" + QString::number(i)), nullptr);
    EXPECT_EQ(W<QPushButton>(f, "BtOk")->text(), "OK");
    // The object name has its letters in this order, and the tests that close the dialog find the
    // button by it.
    EXPECT_EQ(W<QPushButton>(f, "BtFecahr")->text(), "Fechar");
}

// As the thresholds, weights and salaries all differ, two edits swapped in the fill show up here.
// The edits are checked by name first, so that a swap made both in the fill and in the read-back
// cannot cancel out.
TEST_F(TFormConfigTest, PreencheELeDeVoltaPelosNomes) {
    TFormConfig f;
    const TParametrosTrimestre p = Distintos();
    f.Preencher(p);
    for (size_t k = 0; k < kPaginasLimites.size(); ++k) {
        const auto nomes = NomesDaPagina(kPaginasLimites[k]);
        for (size_t c = 0; c < 6; ++c)
            EXPECT_EQ(E(f, nomes[c])->ValorReal(), p.limites[k].*kColunasLimites[c].membro) << nomes[c].toStdString();
    }
    for (size_t i = 1; i <= kNumModificadoresGuardados; ++i) {
        // Row 0 of the modifiers belongs to the VMod edits and row 1 to the LMod ones. The names
        // count from 1 and the array from 0.
        EXPECT_EQ(E(f, "VMod" + QString::number(i))->ValorReal(), p.modificadores[0][i - 1]);
        EXPECT_EQ(E(f, "LMod" + QString::number(i))->ValorReal(), p.modificadores[1][i - 1]);
    }
    for (int i = 1; i <= kNumSlots; ++i) {
        EXPECT_EQ(E(f, "EP" + QString::number(i))->ValorReal(), p.Peso(i));
        EXPECT_EQ(E(f, "ES" + QString::number(i))->ValorReal(), p.Salario(i));
    }
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(E(f, "EV" + QString::number(i))->ValorReal(), p.Variacao(i));

    // What is typed into any edit comes back in its place.
    E(f, "DPvermelho")->SetValor(Moeda{-123456});
    // Moeda counts ten-thousandths: 70000 is 7, -123456 is -12.3456 and 1 is 0.0001, the smallest
    // step an edit can hold. LMod4 comes back as modificadores[1][3].
    E(f, "LMod4")->SetValor(Moeda{70000});
    E(f, "ES" + QString::number(kNumSlots))->SetValor(Moeda{1});
    const TParametrosTrimestre v = f.Valores();
    EXPECT_EQ(v.limites[static_cast<size_t>(IndiceChave("DEV_PEDIDOS"))].VERMELHO, -12.3456);
    EXPECT_EQ(v.modificadores[1][3], 7);
    EXPECT_EQ(v.salario.back(), 0.0001);
    // Groups in which nothing was typed must come back equal to what was filled in.
    EXPECT_EQ(v.peso, p.peso);
    EXPECT_EQ(v.variacao, p.variacao);
}

TEST_F(TFormConfigTest, ValoresArredondadosAQuatroDecimaisEmCadaCampo) {
    struct Caso {
        double dado, mostrado;
    };
    // 1.03125 and 1.09375 are exact in binary and lie halfway between two steps: 10312.5 goes to
    // 10312 and 10937.5 to 10938, each to the even neighbour. Rounding halves up would give 1.0313
    // for the first. 0.00035 has no exact binary form, so it is no true half, and 0.0003 is
    // expected.
    const Caso casos[] = {{1.03125, 1.0312}, {1.09375, 1.0938}, {2.5, 2.5}, {-1.03125, -1.0312}, {0.00035, 0.0003}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dado);
        TParametrosTrimestre p;
        // The same value goes into one field of each group, at the first or last place of most, so
        // that a group filled or read by another path would show its own rounding.
        p.limites[0].AZUL = c.dado;
        p.limites.back().VERMELHO = c.dado;
        p.modificadores[0][0] = c.dado;
        p.peso.back() = c.dado;
        p.variacao[3] = c.dado;
        p.salario[0] = c.dado;
        TFormConfig f;
        f.Preencher(p);
        const TParametrosTrimestre v = f.Valores();
        EXPECT_EQ(v.limites[0].AZUL, c.mostrado);
        EXPECT_EQ(v.limites.back().VERMELHO, c.mostrado);
        EXPECT_EQ(v.modificadores[0][0], c.mostrado);
        EXPECT_EQ(v.peso.back(), c.mostrado);
        EXPECT_EQ(v.variacao[3], c.mostrado);
        EXPECT_EQ(v.salario[0], c.mostrado);
    }
}

TEST_F(TFormConfigTest, PesoTotal) {
    TFormConfig f;
    TParametrosTrimestre p;
    p.peso[0] = 50;
    p.peso[1] = 30;  // 80 stored
    // The fill alone does not work out the total: these weights add up to 80, yet the label keeps
    // its initial text.
    f.Preencher(p);
    QLabel* total = W<QLabel>(f, "LTotalPerc");
    const QColor normal = total->palette().color(QPalette::WindowText);
    EXPECT_EQ(total->text(), "Peso Total: 100%") << "until a weight edit is left";
    EXPECT_TRUE(total->font().bold());

    // 60 + 30 + 15 = 105. Setting the values does not touch the label; leaving one weight edit
    // adds up all of them, including those changed without focus.
    E(f, "EP1")->SetValor(Moeda{600000});
    E(f, "EP2")->SetValor(Moeda{300000});
    E(f, "EP3")->SetValor(Moeda{150000});
    SairDoFoco(E(f, "EP2"));
    EXPECT_EQ(total->text(), "Peso Total: 105,00 %");
    EXPECT_EQ(total->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    E(f, "EP3")->SetValor(Moeda{100000});
    // Another weight edit is left this time, the last one, whose own value did not change: the sum
    // is 60 + 30 + 10 = 100, and at exactly 100 the colour goes back to black.
    SairDoFoco(E(f, "EP" + QString::number(kNumSlots)));
    EXPECT_EQ(total->text(), "Peso Total: 100,00 %");
    EXPECT_EQ(total->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    // 10.0001 makes the sum 100.0001. The colour follows the exact sum and not the text, which
    // rounds to 100,00.
    E(f, "EP3")->SetValor(Moeda{100001});
    SairDoFoco(E(f, "EP3"));
    EXPECT_EQ(total->text(), "Peso Total: 100,00 %") << "two decimals shown";
    EXPECT_EQ(total->palette().color(QPalette::WindowText), QColor(255, 0, 0)) << "yet above 100";
    // Leaving another kind of edit changes nothing.
    E(f, "EP3")->SetValor(Moeda{0});
    // The weights now add up to 90, so a label that still says 100 proves that leaving a salary
    // edit does not run the sum.
    SairDoFoco(E(f, "ES3"));
    EXPECT_EQ(total->text(), "Peso Total: 100,00 %");
    (void)normal;
}

TEST_F(TFormConfigTest, AbreNaPrimeiraPaginaEAsMostraEmPortugues) {
    TFormConfig f;
    // A rulebook as a firm keeps it: tidy bands, weights that total 100.
    TParametrosTrimestre p;
    for (size_t k = 0; k < p.limites.size(); ++k) {
        // The limits must run the way the indicator does: a falling one has blue below 2 and red
        // from 6 up, the reverse of the rising set.
        const bool crescente = IndicadorDaChave(kChavesLimites[k]).direcao == Direcao::Crescente;
        p.limites[k] = crescente ? TLimitesIndicador{100, 90, 100, 80, 90, 80} : TLimitesIndicador{2, 2, 4, 4, 6, 6};
    }
    p.limites[static_cast<size_t>(kChaveConceito)] = {1234.5, 1000, 1234.5, 800, 1000, 800};
    for (size_t i = 0; i < p.peso.size(); ++i) p.peso[i] = i < 4 ? 15 : 2.5;
    p.salario = {0.125, 0.125, 0.1, 0.2, 1.03125, 1500, 1500, 800, 800, 800, 500, 500, 500, 500, 500, 1200, 1200};
    p.variacao = {0, 50, 80, 100};
    f.Preencher(p);
    // Both tab controls are moved off their first page before the dialog is shown, so the checks
    // for index 0 can pass only if showing it resets them.
    W<QTabWidget>(f, "PageControl1")->setCurrentIndex(5);
    W<QTabWidget>(f, "PageControl3")->setCurrentIndex(3);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(W<QTabWidget>(f, "PageControl1")->currentIndex(), 0);
    EXPECT_EQ(W<QTabWidget>(f, "PageControl3")->currentIndex(), 0);
    EXPECT_TRUE(f.grab().save(QString::fromStdString(ArtefatoPng("config-vendas-bike"))));
    W<QTabWidget>(f, "PageControl1")->setCurrentIndex(5);
    QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(QString::fromStdString(ArtefatoPng("config-inadimplencia"))));
    W<QTabWidget>(f, "PageControl1")->setCurrentIndex(static_cast<int>(kPaginasLimites.size()));  // the weights
    W<QTabWidget>(f, "PageControl3")->setCurrentIndex(1);
    // The total is worked out when a weight edit is left, so this comes before the picture is
    // taken; otherwise the label would still have its initial text.
    SairDoFoco(E(f, "EP1"));
    QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(QString::fromStdString(ArtefatoPng("config-pesos"))));
    f.close();
}

// ---- From the main window ----------------------------------------------------------

// In the ordinary mode and through the web server.
class ConfigJanelaTest : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void SetUp() override {
        banco_ = teste::NovoBancoCentral();
        teste::InserirLimites(banco_, 2, 2024, "VENDAS_BIKE", 100, 90, 100, 80, 90, 80);
        teste::InserirLimites(banco_, 2, 2024, "CONCEITO", 70, 60, 70, 40, 60, 40);
        teste::InserirPesos(banco_, 2, 2024, {{"PESO1", 60}, {"PESO2", 20}, {"VARIACAO4", 100}, {"SALARIO1", 1.03125}});
        teste::InserirResultado(banco_, "ALFA", 2, 2024, {{"TRIMESTRE_ATUAL_BIKE", 100}, {"META_VENDA_BIKE", 100}});
        // Two days before the date given to the session below. The tests count the messages seen,
        // so opening the quarter must not raise one.
        teste::Executar(banco_, "UPDATE QUODREL SET ATUALIZADO = '2024-05-30'");
        container_ = std::make_unique<QWidget>();
        container_->resize(1200, 600);
        container_->show();
        // The error log of the handler goes to this run's folder.
        const std::string pastaLog = teste::NovoCaminho("log");
        std::filesystem::create_directories(pastaLog);
        // Set before the window exists. The last argument replaces the value left by an earlier
        // test, as the environment belongs to the whole process.
        setenv("QUODREL_PASTA_LOG", pastaLog.c_str(), 1);
        // Made before the window, so that a message raised while it connects and opens is
        // collected too.
        dialogos_ = std::make_unique<teste::DialogosTeste>();
        // The clock is fixed at 1 June 2024, which makes the current quarter the second of 2024,
        // the one filled above.
        auto sessao = std::make_unique<SessaoTrimestre>([] { return DataDe(2024, 6, 1); });
        teste::Configurar(*sessao, banco_);
        if (GetParam()) {
            servidor_ = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
            // Must come before the session is moved into the window and connected, since the
            // connection then goes through the server at this address.
            sessao->DefinirIni(teste::IniServidorWeb(servidor_->Url()));
        }
        janela_ = new TFormPrincipal(container_.get(), std::move(sessao),
                                     std::make_unique<MensageiroDialogos>(container_.get()));
        janela_->Sessao().Conectar();
        janela_->AbrirTrimestreAtual();
        janela_->MostrarMaximizado();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The pointer is null if the set-up stopped before the window was made, or if the window
        // has already been destroyed.
        if (janela_) {
            janela_->close();
            QApplication::processEvents();
        }
        container_.reset();
    }

    // Acts on the dialog once it is shown (modal, so from the event loop).
    void QuandoAbrir(std::function<void(TFormConfig&)> f) {
        // Clicking the button blocks inside the dialog's own event loop, so the work has to be
        // queued before the click. The timer looks every 10 ms until a visible TFormConfig turns
        // up. The callback must close the dialog, or the click does not return.
        auto* t = new QTimer;
        t->setInterval(10);
        QObject::connect(t, &QTimer::timeout, [t, f] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TFormConfig*>(w); d && d->isVisible()) {
                    // Stopped before the callback runs: one that processes events would otherwise
                    // let the timer fire again and enter it twice. The deletion is deferred
                    // because this code runs inside the timer's own signal.
                    t->stop();
                    t->deleteLater();
                    f(*d);
                    return;
                }
        });
        t->start();
    }

    // A text picture of a quarter's stored parameters, to compare before and after. It reads
    // through a connection of its own, so it shows what is in the database and not what the
    // session holds. Each limit row gives "CAMPO:AZUL:VERMELHO;", sorted so that the order of
    // insertion does not matter, and the weights follow. Other columns are not compared.
    std::string Linhas(const std::string& onde) {
        teste::ConexaoTeste c(banco_);
        c.c.q.SetSQL("SELECT CAMPO, AZUL, VERMELHO FROM CONFIG_QUODREL WHERE " + onde + " ORDER BY CAMPO");
        c.c.q.Open();
        std::string r;
        for (c.c.q.First(); !c.c.q.Eof(); c.c.q.Next())
            r += c.c.q.Fields(0).AsString() + ":" + c.c.q.Fields(1).AsString() + ":" + c.c.q.Fields(2).AsString() + ";";
        c.c.q.Close();
        c.c.q.SetSQL("SELECT PESO1, PESO2, SALARIO1, VARIACAO4 FROM PESOS_QUODREL WHERE " + onde);
        c.c.q.Open();
        for (c.c.q.First(); !c.c.q.Eof(); c.c.q.Next())
            for (size_t i = 0; i < 4; ++i) r += c.c.q.Fields(i).AsString() + ";";
        return r;
    }

    std::string banco_;
    // Null in the ordinary mode. Declared before container_, so it is destroyed after it and is
    // still there while the window closes.
    std::unique_ptr<ServidorWebKiv> servidor_;
    std::unique_ptr<teste::DialogosTeste> dialogos_;
    std::unique_ptr<QWidget> container_;
    // Made with plain new and not deleted here. The guarded pointer turns null by itself when the
    // window is destroyed.
    QPointer<TFormPrincipal> janela_;
};

// Each test below runs twice, with false and true, and the names end in Comum or ServidorWeb.
INSTANTIATE_TEST_SUITE_P(Modos, ConfigJanelaTest, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "ServidorWeb" : "Comum"; });

TEST_P(ConfigJanelaTest, OkGravaEReabreFecharNaoMudaNada) {
    auto& dialogos = *dialogos_;
    QPushButton* bt = W<QPushButton>(*janela_, "BtConfig");
    ASSERT_TRUE(bt->isEnabled());
    const std::string antes = Linhas("TRIMESTRE = 2 AND ANO = 2024");

    // The first opening types 123.4567 and closes without saving: neither the database nor the
    // parameters already loaded may change.
    QuandoAbrir([](TFormConfig& d) {
        E(d, "VBAzul")->SetValor(Moeda{1234567});
        d.findChild<QPushButton*>("BtFecahr")->click();
    });
    bt->click();
    EXPECT_EQ(Linhas("TRIMESTRE = 2 AND ANO = 2024"), antes);
    EXPECT_EQ(janela_->Sessao().Parametros().limites[0].AZUL, 100);

    bool vistoNoDialogo = false;
    // The callback runs before click() returns, so taking the local flag by reference is sound. It
    // also shows that the value typed and dropped earlier is gone: the edit is back at 100.
    QuandoAbrir([&](TFormConfig& d) {
        vistoNoDialogo = E(d, "VBAzul")->ValorReal() == 100 && E(d, "ES1")->ValorReal() == 1.0312;
        E(d, "VBAzul")->SetValor(Moeda{1234567});
        d.findChild<QPushButton*>("BtOk")->click();
    });
    bt->click();
    EXPECT_TRUE(vistoNoDialogo) << "the dialog starts from the loaded set, rounded";
    // The quarter started with two limit rows, and a save writes one for each key. The filter
    // needs no year yet, as 2024 is the only one in this new database; the query for 2031 further
    // down does need it.
    EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT COUNT(*) FROM CONFIG_QUODREL WHERE TRIMESTRE = 2"),
              kChavesLimites.size());
    EXPECT_EQ(teste::ConsultarFloat(banco_,
                             "SELECT AZUL FROM CONFIG_QUODREL WHERE TRIMESTRE = 2 AND CAMPO = 'VENDAS_BIKE'"),
              123.4567);
    EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT SALARIO1 FROM PESOS_QUODREL WHERE TRIMESTRE = 2"), 1.0312);
    EXPECT_EQ(janela_->Sessao().Parametros().limites[0].AZUL, 123.4567) << "the quarter was opened again";
    EXPECT_TRUE(dialogos.vistos.empty());
    if (servidor_) {
        bool viaHttp = false;
        // The server keeps the parameters of each request, and "q" has the SQL text. A request
        // without it is passed over.
        for (const auto& r : servidor_->Requisicoes())
            viaHttp = viaHttp || (r.count("q") && r.at("q").find("INSERT INTO CONFIG_QUODREL") != std::string::npos);
        EXPECT_TRUE(viaHttp) << "the save went over HTTP";
    }

    // Another year selected but not opened: the values shown go to that year, which is then opened.
    W<QSpinBox>(*janela_, "SAno")->setValue(2031);
    QuandoAbrir([](TFormConfig& d) { d.findChild<QPushButton*>("BtOk")->click(); });
    bt->click();
    EXPECT_EQ(teste::ConsultarFloat(banco_,
                             "SELECT AZUL FROM CONFIG_QUODREL WHERE TRIMESTRE = 2 AND ANO = 2031 AND CAMPO = 'VENDAS_BIKE'"),
              123.4567);
    EXPECT_EQ(janela_->Sessao().Ano(), 2031);
}

TEST_P(ConfigJanelaTest, CopiarPerguntaAntesEDizQuandoTermina) {
    auto& dialogos = *dialogos_;
    ASSERT_TRUE(W<QPushButton>(*janela_, "BtCopiar")->isEnabled());
    QMenu* menu = W<QMenu>(*janela_, "PopupMenu2");
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Anterior");
    EXPECT_EQ(menu->actions()[1]->text(), "Posterior");
    // The second quarter has no DESPESAS row. Since the two must be equal after the copy, this row
    // has to disappear: the copy replaces the target's set and does not merge into it.
    teste::InserirLimites(banco_, 3, 2024, "DESPESAS", 1, 2, 3, 4, 5, 6);
    const std::string alvo = Linhas("TRIMESTRE = 3 AND ANO = 2024");

    dialogos.respostas = {QMessageBox::No};
    W<QAction>(*janela_, "Posterior1")->trigger();
    ASSERT_EQ(dialogos.vistos.size(), 1u) << "no further message after No";
    EXPECT_EQ(dialogos.vistos[0].texto, "Deseja realmente copiar os índices?");
    EXPECT_EQ(Linhas("TRIMESTRE = 3 AND ANO = 2024"), alvo);

    dialogos.vistos.clear();
    dialogos.respostas = {QMessageBox::Yes};
    W<QAction>(*janela_, "Posterior1")->trigger();
    // First the question, then the notice that it is done.
    ASSERT_EQ(dialogos.vistos.size(), 2u);
    EXPECT_EQ(dialogos.vistos[1].texto, "Concluído");
    EXPECT_EQ(dialogos.vistos[1].icone, QMessageBox::Information);
    EXPECT_EQ(Linhas("TRIMESTRE = 3 AND ANO = 2024"), Linhas("TRIMESTRE = 2 AND ANO = 2024"));

    dialogos.vistos.clear();
    dialogos.respostas = {QMessageBox::Yes};
    // The first quarter had no rows, so this covers a copy into an empty target as well as the
    // backward direction.
    W<QAction>(*janela_, "Anterior1")->trigger();
    EXPECT_EQ(Linhas("TRIMESTRE = 1 AND ANO = 2024"), Linhas("TRIMESTRE = 2 AND ANO = 2024"));
    EXPECT_EQ(janela_->Sessao().Trimestre(), 2) << "the window keeps the quarter it shows";
}

// A save refused part-way is shown by the window's handler, and the quarter
// keeps every row it had.
TEST_P(ConfigJanelaTest, GravacaoRecusadaMostraOErroEDeixaOTrimestre) {
    auto& dialogos = *dialogos_;
    // The exception is created first because the trigger refers to it by name. The trigger lets
    // other keys in and refuses PERDIDOS, so rows already written by the same save have to be
    // undone.
    teste::Executar(banco_, "CREATE EXCEPTION RECUSADA 'limite recusado'");
    teste::Executar(banco_, "CREATE TRIGGER RECUSAR FOR CONFIG_QUODREL BEFORE INSERT AS BEGIN "
                            "IF (NEW.CAMPO = 'PERDIDOS') THEN EXCEPTION RECUSADA; END");
    const std::string antes = Linhas("TRIMESTRE = 2 AND ANO = 2024");
    bool aberto = false;
    QuandoAbrir([&](TFormConfig& d) {
        E(d, "VBAzul")->SetValor(Moeda{10});
        d.findChild<QPushButton*>("BtOk")->click();
        QApplication::processEvents();
        // Refused: the dialog stays with what was typed.
        aberto = d.isVisible() && E(d, "VBAzul")->Valor() == Moeda{10};
        // A refused save leaves the dialog open, so it has to be closed here for the click below
        // to return.
        d.findChild<QPushButton*>("BtFecahr")->click();
    });
    W<QPushButton>(*janela_, "BtConfig")->click();
    EXPECT_TRUE(aberto);
    EXPECT_EQ(Linhas("TRIMESTRE = 2 AND ANO = 2024"), antes);
    ASSERT_EQ(dialogos.vistos.size(), 1u);
    // Searched for within the message, as the database's own text may surround it.
    EXPECT_NE(dialogos.vistos[0].texto.indexOf("limite recusado"), -1) << dialogos.vistos[0].texto.toStdString();
    EXPECT_EQ(janela_->Sessao().Parametros().limites[0].AZUL, 100) << "the loaded set is as it was";
}

}  // namespace
}  // namespace quodrel
