// Trying a rulebook before it is saved, with real widgets offscreen on real
// databases: the comparison window (its models under QAbstractItemModelTester,
// a branch's changes on a click, the budget, the export, the previous
// quarter's rulebook), the parameters dialog's foot line as fields are left
// and "Simular" returning to the dialog with everything typed, nothing written
// in either database mode; and screenshots on the demo data.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include "report/Cores.h"
#include "scoring/Catalogo.h"
#include "scoring/CorCelula.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/Artefatos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DialogosTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/Processo.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/SimulacaoTeste.h"
#include "tools/DadosDemo.h"
#include "tools/ServidorWeb.h"
#include "ui/MensageiroDialogos.h"
#include "ui/TEditCurrencyXP.h"
#include "ui/main/TFormPrincipal.h"
#include "ui/parameters/TFormConfig.h"
#include "ui/simulation/ModeloTabela.h"
#include "ui/simulation/TFormSimulacao.h"

namespace quodrel {
namespace {

using teste::W;

// The focus comes in, the text is typed over what was there, the focus leaves.
void Digitar(QWidget* e, const QString& texto) {
    // The events are sent directly and synchronously, so the widget's focus handling runs whether
    // or not the offscreen window is active, and the FocusOut has been handled when Digitar
    // returns. That lets a caller read a label on the very next line.
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(e, &entra);
    QTest::keyClicks(e, texto);
    QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &sai);
}

// Acts on the first visible dialog of that class once it shows (modal, so
// from the event loop); whatever it leaves open is closed.
template <class T>
void QuandoAbrir(std::function<void(T&)> f) {
    // Call it before the action that opens the dialog: a click that opens a modal one does not
    // return until it closes. The timer then fires from whichever event loop is running, the
    // dialog's own included.
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, f] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                // Stopped before f runs, because f may start a nested event loop in which the
                // timer would fire again and call f a second time.
                t->stop();
                // A deferred deletion is not carried out inside a nested loop started by f, so
                // this lambda, and the f it holds, outlive the call.
                t->deleteLater();
                // f may close the dialog and have it destroyed, so afterwards it is only reached
                // through a pointer that turns null.
                QPointer<T> vivo(d);
                f(*d);
                // A failed ASSERT inside f returns from f alone and would leave the modal loop
                // waiting; rejecting the dialog ends that loop.
                if (vivo && vivo->isVisible()) vivo->reject();
                return;
            }
    });
    t->start();
}

QString Texto(const QAbstractItemModel& m, int linha, int coluna) { return m.index(linha, coluna).data().toString(); }
// Expects the model to answer BackgroundRole with a QBrush. A cell that gives none yields the
// default brush's black, not an invalid colour.
QColor Fundo(const QAbstractItemModel& m, int linha, int coluna) {
    return m.index(linha, coluna).data(Qt::BackgroundRole).value<QBrush>().color();
}

using teste::AzulDaBikeEm108;
using teste::ParametrosSimulacao;

std::string NovoBancoComTrimestre() {
    const std::string banco = teste::NovoBancoCentral();
    teste::InserirTrimestreSimulacao(banco, 2, 2024);
    // Without a WHERE, so each row gets the same fixed date.
    teste::Executar(banco, "UPDATE QUODREL SET ATUALIZADO = '2024-05-30'");
    return banco;
}

// Gives each test a new database and a session opened on 2/2024 with ParametrosSimulacao as the
// rulebook in force; the test then simulates another rulebook against it.
class SimulacaoJanelaTest : public ::testing::Test {
protected:
    // The expected texts are Brazilian, as in "1.150,00", so the locale is set here and not taken
    // from the machine. It stays set for the whole process, not just for this suite.
    static void SetUpTestSuite() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void SetUp() override {
        banco_ = NovoBancoComTrimestre();
        teste::Configurar(sessao_, banco_);
        // Stored before the quarter is opened, so that opening it finds a rulebook.
        sessao_.GravarParametros(2, 2024, ParametrosSimulacao());
        sessao_.AbrirTrimestre(2, 2024);
    }
    std::string banco_;
    SessaoTrimestre sessao_;
};

// ALFA and BETA hold today's awards, 1.200 + 1.150 = 2.350. With the bike's blue at 108, BETA
// falls from blue to green there and loses its whole award, which leaves ALFA's 1.200.
TEST_F(SimulacaoJanelaTest, ComparaFilialPorFilialComOrcamentoEExportacao) {
    TFormSimulacao w(sessao_, AzulDaBikeEm108(), QStringLiteral("os valores digitados na janela Configurações"));
    // Fatal ends the process at the first broken model rule. Both testers stay attached to the end
    // of the test, so they also watch the changes the clicks below cause.
    QAbstractItemModelTester testador(w.Modelo, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester testadorMudancas(w.ModeloMudancas, QAbstractItemModelTester::FailureReportingMode::Fatal);
    w.resize(1060, 620);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), "Simulação da premiação — 2º Trimestre de 2024");
    EXPECT_EQ(w.LFonte->text(),
              "Simulado com os valores digitados na janela Configurações, aplicados aos números do 2º Trimestre de 2024.");

    const ModeloTabela& m = *w.Modelo;
    QStringList titulos;
    for (int c = 0; c < m.columnCount(); ++c) titulos << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titulos, (QStringList{"Filial", "Posição hoje", "Posição simulada", "Lugares", "Conceito hoje",
                                    "Conceito simulado", "Premiação hoje", "Premiação simulada", "Diferença",
                                    "Mudam de faixa"}));
    ASSERT_EQ(m.rowCount(), 5);
    QStringList filiais;
    for (int r = 0; r < m.rowCount(); ++r) filiais << Texto(m, r, 0);
    EXPECT_EQ(filiais, (QStringList{"ALFA", "BETA", "GAMA", "DELTA", "EPSILON"})) << "today's order";
    QStringList beta;
    for (int c = 0; c < m.columnCount(); ++c) beta << Texto(m, 1, c);
    // BETA keeps second place, but its concept falls by 2,50, exactly what Vendas Bike loses
    // (10,00 to 7,50), and its award goes to zero instead of shrinking in proportion.
    EXPECT_EQ(beta, (QStringList{"BETA", "2", "2", "=", "12,00", "9,50", "1.150,00", "0,00", "-1.150,00", "1"}));
    EXPECT_EQ(Fundo(m, 1, 4), CorQt(kCorAzul));
    EXPECT_EQ(Fundo(m, 1, 5), CorQt(kCorVerde));
    EXPECT_EQ(Fundo(m, 1, 6), CorQt(kCorPremioDevido));
    EXPECT_EQ(Fundo(m, 1, 7), CorQt(kCorPremioNaoDevido));
    EXPECT_EQ(m.index(1, 9).data(Qt::ToolTipRole).toString(), "Vendas Bike: Azul → Verde");
    // 887,50 is 1.150,00 - 1.050,00 + 787,50: the bike's part at its new band, the rest as it was.
    EXPECT_NE(m.index(1, 7).data(Qt::ToolTipRole).toString().indexOf("R$ 887,50"), -1)
        << "what BETA's award would be, were it due";
    EXPECT_EQ(Texto(m, 2, 3), "=");
    // The percentage is taken on today's total: -1.150 / 2.350 = -48,9 %.
    EXPECT_EQ(w.LTotais->text(),
              "Premiação do trimestre: hoje R$ 2.350,00; simulada R$ 1.200,00; diferença -R$ 1.150,00 (-48,9 %)");
    EXPECT_EQ(w.LGanhos->text(), "nenhuma filial ganha, 1 filial perde e 4 filiais ficam como estão");

    // A click on a branch lists what changes band.
    QTest::mouseClick(w.GradeSimulacao->viewport(), Qt::LeftButton, {},
                      w.GradeSimulacao->visualRect(m.index(1, 0)).center());
    const ModeloTabela& mm = *w.ModeloMudancas;
    ASSERT_EQ(mm.rowCount(), 1);
    QStringList mudanca;
    for (int c = 0; c < mm.columnCount(); ++c) mudanca << Texto(mm, 0, c);
    EXPECT_EQ(mudanca, (QStringList{"Vendas Bike", "Azul", "Verde", "10,00", "7,50", "1.050,00", "787,50"}));
    EXPECT_EQ(Fundo(mm, 0, 2), CorQt(kCorVerde));
    EXPECT_EQ(w.LMudancas->text(), "BETA: indicadores que mudam de faixa");
    // None of GAMA's indicators changes, so the lower table must empty itself and not keep BETA's
    // row.
    QTest::mouseClick(w.GradeSimulacao->viewport(), Qt::LeftButton, {},
                      w.GradeSimulacao->visualRect(m.index(2, 0)).center());
    EXPECT_EQ(mm.rowCount(), 0);
    EXPECT_EQ(w.LMudancas->text(), "GAMA: nenhum indicador muda de faixa.");

    // The budget only says whether the total fits; no award changes.
    EXPECT_EQ(w.LOrcamento->text(), "Digite quanto o programa pode custar para ver se o total simulado cabe.");
    // 1.200 - 1.000 = 200 too much, and 1.000 / 1.200 = 83,3 %.
    Digitar(w.EOrcamento, "1000");
    EXPECT_EQ(w.LOrcamento->text(),
              "O total simulado passa do orçamento de R$ 1.000,00 em R$ 200,00: cabe com 83,3 % de cada premiação.");
    EXPECT_EQ(Texto(m, 0, 7), "1.200,00");
    Digitar(w.EOrcamento, "5000");
    EXPECT_EQ(w.LOrcamento->text(), "O total simulado cabe no orçamento de R$ 5.000,00 (sobram R$ 3.800,00).");
    EXPECT_TRUE(w.grab().save(QString::fromStdString(teste::ArtefatoPng("simulacao-comparacao"))));

    // Its table leaves as a workbook and as a CSV.
    const std::string pasta = teste::NovoCaminho("exportacao");
    std::filesystem::create_directories(pasta);
    // Takes the place of asking the user for a file name, with one fixed name for each format.
    w.EscolherArquivo = [&](FormatoExportacao f) {
        return QString::fromStdString(pasta + (f == FormatoExportacao::Xlsx ? "/s.xlsx" : "/s.csv"));
    };
    W<QAction>(w, "ExportarCSV")->trigger();
    W<QAction>(w, "ExportarExcel")->trigger();
    const std::string csv = teste::LerArquivo(pasta + "/s.csv");
    // rfind from position 0 is a prefix test. The literal is split after the byte order mark
    // because the F of "Filial" is a hexadecimal digit and would be read as part of the last
    // escape.
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF" "Filial;Posição hoje;Posição simulada;Lugares;Conceito hoje;", 0), 0u) << csv;
    // The file carries values where the window has formatted text: 0 for "=", 9,5 for "9,50", and
    // 1150 without the thousands point.
    EXPECT_NE(csv.find("\r\nBETA;2;2;0;12;9,5;1150;0;-1150;1\r\n"), std::string::npos) << csv;
    // A workbook is a zip archive that keeps its texts in the shared strings, so they can be
    // searched without a spreadsheet reader.
    const std::string textos = teste::Rodar("unzip", "-p '" + pasta + "/s.xlsx' xl/sharedStrings.xml").texto;
    for (const char* t : {"Simulação da premiação — 2º Trimestre de 2024", "Premiação simulada", "BETA",
                          "O total simulado cabe no orçamento de R$ 5.000,00 (sobram R$ 3.800,00)."})
        EXPECT_NE(textos.find(t), std::string::npos) << t;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta), std::filesystem::directory_iterator()), 2)
        << "no temporary file left";
}

// One click applies the previous quarter's stored rulebook to this quarter's
// figures, another comes back to the values typed.
TEST_F(SimulacaoJanelaTest, CompararComOTrimestreAnterior) {
    sessao_.GravarParametros(1, 2024, teste::PercentuaisTrocados());
    TFormSimulacao w(sessao_, AzulDaBikeEm108(), QStringLiteral("os valores digitados"));
    QAbstractItemModelTester testador(w.Modelo, QAbstractItemModelTester::FailureReportingMode::Fatal);
    w.show();
    // Selected before the switch, to see whether the selection survives the new comparison.
    w.GradeSimulacao->selectRow(4);
    EXPECT_EQ(w.BtTrimestreAnterior->text(), "Comparar com o trimestre anterior");
    w.BtTrimestreAnterior->click();
    EXPECT_EQ(w.LFonte->text(),
              "Simulado com os parâmetros gravados do 1º Trimestre de 2024, aplicados aos números do 2º Trimestre de 2024.");
    EXPECT_EQ(w.BtTrimestreAnterior->text(), "Comparar com os valores digitados");
    EXPECT_EQ(w.Comparacao().totalSimulado, 725) << "only EPSILON (red, now the best band) is due";
    EXPECT_EQ(Texto(*w.Modelo, 4, 2), "1");
    // From fifth to first is four places up. The row is still 4 because the table stays in today's
    // order.
    EXPECT_EQ(Texto(*w.Modelo, 4, 3), "▲ 4");
    // Its place and award change although no band does: what differs for EPSILON is what its band
    // is worth.
    EXPECT_EQ(w.LMudancas->text(), "EPSILON: nenhum indicador muda de faixa.") << "the selected branch followed";
    w.BtTrimestreAnterior->click();
    EXPECT_EQ(w.Comparacao().totalSimulado, 1200);
    EXPECT_EQ(w.BtTrimestreAnterior->text(), "Comparar com o trimestre anterior");
}

// ---- From the parameters dialog, in the main window ------------------------------------

// The main window on the simulation's quarter (2/2024, its "today" 30 June).
class ConfigSimulacaoTest : public teste::JanelaComBanco, public ::testing::WithParamInterface<bool> {
protected:
    // The base fixture comes first, then the quarter and its rulebook, and the window is opened
    // last so that it starts with all of them in place.
    void SetUp() override {
        JanelaComBanco::SetUp();
        teste::InserirTrimestreSimulacao(banco_, 2, 2024);
        teste::Executar(banco_, "UPDATE QUODREL SET ATUALIZADO = '2024-06-20'");
        {
            // The inner scope ends this session before the mode is switched and before the window
            // works on the same database.
            SessaoTrimestre s;
            teste::Configurar(s, banco_);
            s.GravarParametros(2, 2024, ParametrosSimulacao());
        }
        // True runs the same tests in web server mode, false directly on the database.
        if (GetParam()) ModoServidorWeb();
        dialogos_ = std::make_unique<teste::DialogosTeste>();
        Abrir();
    }
    std::unique_ptr<teste::DialogosTeste> dialogos_;
};

// Runs each test once per mode and names the runs after the mode instead of an index.
INSTANTIATE_TEST_SUITE_P(Modos, ConfigSimulacaoTest, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "ServidorWeb" : "Comum"; });

// The lines and flags are collected while the dialogs are open and judged after the outer click
// returns. A dialog that never showed is noticed there too, since linhas would then be empty.
TEST_P(ConfigSimulacaoTest, RodapeAcompanhaOsCamposESimularVoltaAoDialogo) {
    ASSERT_EQ(janela_->Sessao().Trimestre(), 2);
    // The content before the dialog opens, to be compared with the content after it closes.
    const auto antes = teste::ConteudoDoBanco(banco_);
    const size_t pedidosAntes = servidor_ ? servidor_->Requisicoes().size() : 0;
    std::vector<QString> linhas;
    bool simulou = false, voltou = false;
    // Runs inside the BtConfig click further down, so the locals it captures by reference are
    // still alive.
    QuandoAbrir<TFormConfig>([&](TFormConfig& d) {
        QLabel* rodape = W<QLabel>(d, "LSimulacao");
        ASSERT_TRUE(rodape->isVisible());
        EXPECT_TRUE(W<QPushButton>(d, "BtSimular")->isVisible());
        linhas.push_back(rodape->text());
        Digitar(W<TEditCurrencyXP>(d, "VBAzul"), "108");
        linhas.push_back(rodape->text());
        Digitar(W<TEditCurrencyXP>(d, "VBVerde2"), "108");
        linhas.push_back(rodape->text());
        Digitar(W<TEditCurrencyXP>(d, "EP1"), "20");
        linhas.push_back(rodape->text());
        EXPECT_TRUE(d.grab().save(QString::fromStdString(teste::ArtefatoPng("config-rodape-simulacao"))));

        // Registered from inside the first handler and before BtSimular is clicked, because that
        // click returns only once the simulation has closed.
        QuandoAbrir<TFormSimulacao>([&](TFormSimulacao& s) {
            simulou = true;
            EXPECT_EQ(s.Comparacao().totalSimulado, 3425);
            EXPECT_EQ(s.Modelo->rowCount(), 5);
            s.BtFechar->click();
        });
        W<QPushButton>(d, "BtSimular")->click();
        // Back in the dialog, with everything typed.
        voltou = d.isVisible() && W<TEditCurrencyXP>(d, "VBAzul")->ValorReal() == 108 &&
                 W<TEditCurrencyXP>(d, "EP1")->ValorReal() == 20 && rodape->text() == linhas.back();
        W<QPushButton>(d, "BtFecahr")->click();
    });
    W<QPushButton>(*janela_, "BtConfig")->click();

    ASSERT_EQ(linhas.size(), 4u);
    EXPECT_EQ(linhas[0], "Premiação do trimestre com estes valores: R$ 2.350,00 (hoje R$ 2.350,00; 0,0 %)");
    // A blue at 108 with green still up to 100 leaves BETA's 105 in no band.
    EXPECT_EQ(linhas[1], "Premiação do trimestre com estes valores: R$ 1.200,00 (hoje R$ 2.350,00; -48,9 %)");
    // Moving green's end to 108 puts BETA's 105 in green, which still earns it no award, so the
    // total stays the same.
    EXPECT_EQ(linhas[2], "Premiação do trimestre com estes valores: R$ 1.200,00 (hoje R$ 2.350,00; -48,9 %)");
    // Twice the weight: GAMA and DELTA reach the concept's blue as well.
    EXPECT_EQ(linhas[3], "Premiação do trimestre com estes valores: R$ 3.425,00 (hoje R$ 2.350,00; +45,7 %)");
    EXPECT_TRUE(simulou);
    EXPECT_TRUE(voltou);
    EXPECT_TRUE(dialogos_->vistos.empty()) << dialogos_->Textos().join("; ").toStdString();
    EXPECT_EQ(teste::ConteudoDoBanco(banco_), antes) << "nothing saved: the dialog was closed with Fechar";
    // The rulebook the session holds in memory must be untouched as well, not just the stored one.
    EXPECT_EQ(janela_->Sessao().Parametros().limites[0].AZUL, 100);
    if (servidor_) {
        EXPECT_EQ(servidor_->Requisicoes().size(), pedidosAntes) << "the simulation reads nothing";
    }
}

// The previous quarter without a rulebook: the window's handler says so, and
// the comparison stays with the values typed.
TEST_P(ConfigSimulacaoTest, TrimestreAnteriorSemParametrosEDito) {
    // No total is negative, so a handler that never ran fails the check on 2350.
    double total = -1;
    QuandoAbrir<TFormConfig>([&](TFormConfig& d) {
        QuandoAbrir<TFormSimulacao>([&](TFormSimulacao& s) {
            // Nothing was typed in the dialog, so the simulated total equals today's 2.350. This
            // window and the dialog are left open here, and QuandoAbrir closes both.
            s.BtTrimestreAnterior->click();
            total = s.Comparacao().totalSimulado;
            EXPECT_EQ(s.BtTrimestreAnterior->text(), "Comparar com o trimestre anterior");
        });
        W<QPushButton>(d, "BtSimular")->click();
    });
    W<QPushButton>(*janela_, "BtConfig")->click();
    EXPECT_EQ(total, 2350);
    ASSERT_EQ(dialogos_->vistos.size(), 1u);
    EXPECT_NE(dialogos_->vistos[0].texto.indexOf("O 1º trimestre de 2024 não tem parâmetros gravados."), -1)
        << dialogos_->vistos[0].texto.toStdString();
}

// ---- On the demo data ----------------------------------------------------------------

TEST(SimulacaoDemo, TelasDoDialogoEDaComparacao) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    demo::OpcoesDemo o;
    o.pasta = teste::NovoCaminho("demo");
    // The generator and the session get the same fixed day, so both agree on which quarter is the
    // current one.
    o.hoje = DataDe(2026, 5, 20);
    const std::string central = demo::GerarDadosDemo(o);
    SessaoTrimestre sessao([] { return DataDe(2026, 5, 20); });
    teste::Configurar(sessao, central);
    sessao.AbrirTrimestre(1, 2026);
    ASSERT_GT(sessao.Resultados().RecordCount(), 0);

    // Vendas Moto's blue from 105 to 115, as a manager would try it.
    TFormConfig d;
    d.Preencher(sessao.Parametros());
    d.PermitirSimulacao(sessao);
    d.show();
    QApplication::processEvents();
    const QString antes = W<QLabel>(d, "LSimulacao")->text();
    d.PageControl1->setCurrentIndex(1);
    Digitar(W<TEditCurrencyXP>(d, "VMAzul"), "115");
    // Both edges move together: with green still ending at 105, results between 105 and 115 would
    // fall in no band.
    Digitar(W<TEditCurrencyXP>(d, "VMVerde2"), "115");
    // The generated amounts are not pinned here; the line only has to change and keep its opening
    // words.
    EXPECT_NE(W<QLabel>(d, "LSimulacao")->text(), antes);
    EXPECT_EQ(W<QLabel>(d, "LSimulacao")->text().indexOf("Premiação do trimestre com estes valores: R$ "), 0);
    EXPECT_TRUE(d.grab().save(QString::fromStdString(teste::ArtefatoPng("demo-config-simulacao"))));

    TFormSimulacao w(sessao, d.Valores(), QStringLiteral("os valores digitados na janela Configurações, ainda não gravados"));
    w.show();
    QApplication::processEvents();
    Digitar(w.EOrcamento, "250000");
    int comMudancas = -1;
    // Finds the first branch with a band change. Its index in linhas then serves as a table row,
    // which holds only while the model lists linhas in the same order.
    for (size_t i = 0; i < w.Comparacao().linhas.size() && comMudancas < 0; ++i)
        if (!w.Comparacao().linhas[i].mudancas.empty()) comMudancas = static_cast<int>(i);
    ASSERT_GE(comMudancas, 0) << "some branch changes band";
    w.GradeSimulacao->selectRow(comMudancas);
    QApplication::processEvents();
    EXPECT_GT(w.ModeloMudancas->rowCount(), 0);
    EXPECT_TRUE(w.grab().save(QString::fromStdString(teste::ArtefatoPng("demo-simulacao"))));
    // Goes back to 4/2025, which has a rulebook only if the generator collected at least three
    // quarters: 2/2026, 1/2026 and 4/2025.
    w.BtTrimestreAnterior->click();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QString::fromStdString(teste::ArtefatoPng("demo-simulacao-trimestre-anterior"))));
}

}  // namespace
}  // namespace quodrel
