// The main window with real widgets (offscreen), over real databases: the
// quarter opening, the summary panel, the view modes, the ranking by title,
// the collection button and the error handler with its log.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QPointer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QAction>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QTimer>
#include <QAbstractItemModelTester>
#include <algorithm>
#include <deque>
#include <cstdlib>
#include <filesystem>

#include "tests/support/Artefatos.h"
#include "tests/support/DialogosTeste.h"
#include "tests/support/JanelaTeste.h"
#include "data/TVumoIBDatabase.h"
#include "data/Utilitarios.h"
#include "tests/collection/FilialExemplo.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/ServidorFixo.h"
#include "tools/ServidorWeb.h"
#include "data/Erros.h"
#include "data/Mensageiro.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "ui/JanelaEsperaWeb.h"
#include "data/UnidadeTrabalho.h"
#include <QPlainTextEdit>
#include "ui/MensageiroDialogos.h"
#include "session/SessaoTrimestre.h"
#include "ui/Cores.h"
#include "ui/main/DelegadoGrade1.h"
#include "ui/main/ModeloPremiacao.h"
#include "ui/main/TFormPrincipal.h"
#include "ui/main/TShape.h"
#include "ui/history/TFormHistorico.h"
#include "ui/chart/TPaginaGrafico.h"

namespace quodrel {
namespace {

using teste::Colunas;
using teste::W;

// The cast is unchecked, so it holds only while Grade1's item delegate is a DelegadoGrade1; a
// delegate of another type would make the colour test undefined rather than fail.
DelegadoGrade1* Delegado(QObject& janela) {
    return static_cast<DelegadoGrade1*>(W<QTableView>(janela, "Grade1")->itemDelegate());
}

// Every row scores through Vendas Bike alone: an index below 100 is yellow
// (weight 100 × 50 %), from 100 on blue (100 %). Concept thresholds: blue from 70.
Colunas Linha(double bike, const Colunas& mais = {}) {
    // Only the bike sale decides the score: against the goal of 100000, a bike of 50000 gives
    // index 50 and 120000 gives 120. The general sale and goal are both 1000, so three such rows
    // add up to 3.000,00 in the summary's totals.
    Colunas c = {{"TRIMESTRE_ATUAL_BIKE", bike}, {"META_VENDA_BIKE", 100000}, {"TRIMESTRE_ATUAL_MOTO", 1},
                 {"META_VENDA_MOTO", 1},         {"TRIMESTRE_ATUAL_GERAL", 1000}, {"META_VENDA", 1000},
                 {"VENDA_TOTAL", 1},             {"PERDIDOS_ANTERIOR", 1},        {"VARIEDADE_ANTERIOR", 1},
                 {"LINHAS", 1},                  {"LINHAS_ANTERIOR", 1},          {"ENDIV_QUELVA", 200000}};
    // Assigning through the key lets a caller replace one of the defaults above as well as add a
    // new column; when both name the same column, the caller's value wins.
    for (const auto& [k, v] : mais) c[k] = v;
    return c;
}

using teste::ArtefatoPng;

// Window tests on a database whose limits and weights exist for the 2nd quarter of 2024 alone. A
// test inserts its branches first and calls Abrir() afterwards, so that the window finds them when
// it opens the quarter.
class JanelaTest : public teste::JanelaComBanco {
protected:
    // The base SetUp comes first because the inserts below go to banco_, and the limits have to be
    // stored before a test opens the window on them.
    void SetUp() override {
        JanelaComBanco::SetUp();
        // The band between blue and yellow starts and ends at 1e9, so no index here reaches it:
        // from 100 on the bike cell is blue and from 0 up to 100 it is yellow. Two branches are
        // then enough to show both colours.
        teste::InserirLimites(banco_, 2, 2024, "VENDAS_BIKE", 100, 1e9, 1e9, 0, 100, 0);
        // Read with the row above, this gives the concept blue from 70, yellow from 40 up to 60
        // and another band from 60 to 70. The concepts used here are 90 and 50, well inside their
        // bands, so rounding cannot move them.
        teste::InserirLimites(banco_, 2, 2024, "CONCEITO", 70, 60, 70, 40, 60, 40);
        teste::InserirLimites(banco_, 2, 2024, "VENDAS_GERAL", 100, 90, 100, 80, 90, 80);
        // These weights give the numbers expected below: a blue index earns 100 × 90 % = 90
        // points, a yellow one 100 × 50 % = 50. SALARIO1 is the 10 % of the award, so a bike sale
        // of 100000 pays 100000 × 0.9 × 10 / 100 = 9000.
        teste::InserirPesos(banco_, 2, 2024, {{"PESO1", 100}, {"VARIACAO2", 50}, {"VARIACAO4", 90}, {"SALARIO1", 10}});
    }

    // Rows ALFA (concept 90, a note), BETA (50, yellow), GAMA (90); collected some days before "today".
    void TresFiliais(int atualizadoHa = 5) {
        // ALFA and GAMA reach the same 90 points with different sales, so the rank between them
        // rests on the name. ALFA alone carries a note, which the colour test looks for in the
        // last column.
        teste::InserirResultado(banco_, "ALFA", 2, 2024, Linha(100000), "nota");
        teste::InserirResultado(banco_, "BETA", 2, 2024, Linha(50000));
        teste::InserirResultado(banco_, "GAMA", 2, 2024, Linha(120000));
        // The statement has no WHERE, so the three rows get the same collection date, counted back
        // from hoje_ and not from the machine's clock. The default of 5 days stays below the 30
        // that bring up the warning.
        teste::Executar(banco_, "UPDATE QUODREL SET ATUALIZADO = '" + FormatarDataISO(Data{hoje_.serial - atualizadoHa}) + "'");
    }

    // Reads the cells as the model shows them, top to bottom, so one comparison checks both the
    // ranking and the Brazilian number format.
    std::vector<std::string> Coluna(int c) {
        std::vector<std::string> r;
        auto* m = Modelo();
        for (int i = 0; i < m->rowCount(); ++i) r.push_back(m->Texto(i, c).toStdString());
        return r;
    }

    // The tests take an empty result to mean that nothing was logged.
    std::string LerLog() { return teste::LerArquivo(pastaLog_ + "/KIVError.log"); }
};

// Checks the whole opening at once, since the summary labels, the shapes and the rank come from
// the same three rows. The expected numbers follow from the limits and weights in SetUp: change
// one there and several lines here change with it.
TEST_F(JanelaTest, AberturaResumoECoresEmPortugues) {
    TresFiliais();
    // Declared before Abrir() so that a message shown during the opening is recorded too; the test
    // ends by expecting none.
    teste::DialogosTeste dialogos;
    auto& j = Abrir();
    // The combo counts from zero, so index 1 is the 2nd quarter.
    EXPECT_EQ(W<QComboBox>(j, "CTrimestre")->currentIndex(), 1);
    EXPECT_EQ(W<QSpinBox>(j, "SAno")->value(), 2024);
    EXPECT_EQ(Coluna(1), (std::vector<std::string>{"ALFA", "GAMA", "BETA"})) << "ranked by concept, ties by name";
    EXPECT_EQ(Coluna(0), (std::vector<std::string>{"1", "2", "3"}));
    // Three branches with a general goal of 1000 each; the sales of 1000 each give the same total
    // on the next line.
    EXPECT_EQ(W<QLabel>(j, "LMeta")->text(), "3.000,00");
    EXPECT_EQ(W<QLabel>(j, "LTrimestre")->text(), "3.000,00");
    EXPECT_EQ(W<QLabel>(j, "LConceito")->text(), "76,67 %");  // (90 + 90 + 50) / 3
    // The award counts for the two concepts at the blue mark: 2 × 100000 × 0.9 × 10 / 100 (GAMA 120000).
    EXPECT_EQ(W<QLabel>(j, "LPremiacao")->text(), "19.800,00");
    EXPECT_EQ(W<TShape>(j, "Shape1")->Cor(), kCorAzul) << "Σ Tri / Σ Meta = 100 is blue";
    EXPECT_EQ(W<TShape>(j, "Shape3")->Cor(), kCorAzul);
    EXPECT_EQ(W<TShape>(j, "Shape2")->Cor(), kCorAzul);
    EXPECT_EQ(W<TShape>(j, "Shape4")->Cor(), kCorAzul);
    // Row 1 is GAMA, placed after ALFA by name although it sold more; column 2 is the quarter's
    // bike sale.
    EXPECT_EQ(Modelo()->Texto(1, 2).toStdString(), "120.000,00");
    EXPECT_EQ(Modelo()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "Tri. Balcão");
    EXPECT_TRUE(dialogos.vistos.empty());
    EXPECT_TRUE(W<QTableView>(j, "Grade1")->grab().save(QString::fromStdString(ArtefatoPng("janela-normal"))));
    EXPECT_TRUE(j.grab().save(QString::fromStdString(ArtefatoPng("janela-inteira"))));
}

// The rows exist only in the 2nd quarter, so moving to the 3rd opens an empty one. The test then
// goes back, to show that the zeros and white shapes came from the quarter and did not stick to
// the window.
TEST_F(JanelaTest, TrimestreVazioDizQueNaoTemDados) {
    TresFiliais();
    // The growth boxes need values other than zero here; otherwise keeping them and clearing them
    // would look the same after the empty quarter opens.
    teste::Executar(banco_, "UPDATE QUODREL SET EXPECTATIVA_BIKE = 12.5, EXPECTATIVA_GERAL = 3");
    teste::DialogosTeste dialogos;
    auto& j = Abrir();
    // A copy taken before the change of quarter; element 0 is the bike expectation and element 3
    // the general one, as the two stored values show.
    const Expectativas antes = j.Sessao().ExpectativasAtuais();
    ASSERT_EQ(antes[0], 12.5);
    W<QComboBox>(j, "CTrimestre")->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user. The
    // test emits it by hand, or the window would go on showing the old quarter.
    emit W<QComboBox>(j, "CTrimestre")->activated(2);
    QApplication::processEvents();
    EXPECT_EQ(Modelo()->rowCount(), 0);
    EXPECT_EQ(W<QLabel>(j, "LMeta")->text(), "0,00");
    EXPECT_EQ(W<QLabel>(j, "LTrimestre")->text(), "0,00");
    EXPECT_EQ(W<QLabel>(j, "LConceito")->text(), "0,00 %");
    EXPECT_EQ(W<QLabel>(j, "LPremiacao")->text(), "0,00");
    for (const char* s : {"Shape1", "Shape2", "Shape3", "Shape4"})
        EXPECT_EQ(W<TShape>(j, s)->Cor(), kCorBranca) << s << ": no colour of the quarter before beside zeros";
    // The two values written before the window opened are still there, so opening an empty quarter
    // does not overwrite them with zeros.
    EXPECT_EQ(j.Sessao().ExpectativasAtuais()[0], 12.5) << "the growth boxes stay as they were";
    EXPECT_EQ(j.Sessao().ExpectativasAtuais()[3], 3);
    // A change of view opens the quarter again: the message is not repeated.
    W<QAction>(j, "ndices1")->trigger();
    QApplication::processEvents();
    // Two openings of the empty quarter have happened by now, one from the combo and one from the
    // view change, and the list still holds a single message.
    EXPECT_EQ(dialogos.Textos(), QStringList{"Trimestre sem dados. Clique em Atualizar para coletar."})
        << "once, and no 30-day warning";
    // An empty quarter is an ordinary state and not an error, so the log file is not even created.
    EXPECT_FALSE(std::filesystem::exists(pastaLog_ + "/KIVError.log"));
    // Back to a quarter with rows: its colours and boxes again.
    W<QComboBox>(j, "CTrimestre")->setCurrentIndex(1);
    emit W<QComboBox>(j, "CTrimestre")->activated(1);
    QApplication::processEvents();
    EXPECT_EQ(W<TShape>(j, "Shape1")->Cor(), kCorAzul);
    // Still the one message from the empty quarter: the return to the filled one adds none, its
    // rows being 5 days old.
    EXPECT_EQ(dialogos.vistos.size(), 1u);
}

// The pair holds the days since the collection and whether the warning is expected.
class AvisoTest : public JanelaTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

// The number of recorded dialogs is the whole check: none at 29 days, one at 30, so the limit
// itself already warns.
TEST_P(AvisoTest, TrintaDiasOuMaisAvisa) {
    TresFiliais(GetParam().first);
    teste::DialogosTeste dialogos;
    Abrir();
    EXPECT_EQ(dialogos.vistos.size(), GetParam().second ? 1u : 0u);
}

// The two values sit on either side of the limit, where a comparison with the wrong sign would
// show. The generator names the cases "29_dias" and "30_dias", since googletest accepts only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Dias, AvisoTest, ::testing::Values(std::pair{29, false}, std::pair{30, true}),
                         [](const auto& info) { return std::to_string(info.param.first) + "_dias"; });

// One window goes through the three views and then the title clicks. The order of the steps
// matters: the clicks change the rank that later lines read, and the last one needs the index view
// to be on.
TEST_F(JanelaTest, ModosDeVisualizacaoEOrdenacaoPeloTitulo) {
    TresFiliais();
    teste::DialogosTeste dialogos;
    auto& j = Abrir();
    // Sales now show as a percentage of the goal: 100000, 120000 and 50000 over 100000 give 100,
    // 120 and 50, still in the order ALFA, GAMA, BETA.
    W<QAction>(j, "ndices1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(W<QToolButton>(j, "BtVisualizacao")->text(), "Índices");
    // The view replaces the stored field with a calculated one in the same position, which is why
    // the later click on this column cannot rank by it.
    EXPECT_EQ(Modelo()->Campos()[2], "CTRIMESTRE_ATUAL_BIKE");
    EXPECT_EQ(Coluna(2), (std::vector<std::string>{"100,00", "120,00", "50,00"}));
    EXPECT_TRUE(W<QTableView>(j, "Grade1")->grab().save(QString::fromStdString(ArtefatoPng("janela-indices"))));
    W<QAction>(j, "Pontos1")->trigger();
    QApplication::processEvents();
    // Points and indices share the same field name, so the name alone does not tell the views
    // apart; the cell texts below do.
    EXPECT_EQ(Modelo()->Campos()[2], "CTRIMESTRE_ATUAL_BIKE");
    // GAMA's index of 120 earns the same 90 points as ALFA's 100: points depend on the colour band
    // and do not grow with the index inside it.
    EXPECT_EQ(Coluna(2), (std::vector<std::string>{"90,00", "90,00", "50,00"}));
    EXPECT_EQ(Coluna(11), (std::vector<std::string>{"", "", ""})) << "E.V.Quelva has no points";
    EXPECT_TRUE(W<QTableView>(j, "Grade1")->grab().save(QString::fromStdString(ArtefatoPng("janela-pontos"))));
    W<QAction>(j, "Normal1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Coluna(11), (std::vector<std::string>{"", "", ""}));
    // Back in the normal view the debt column shows the stored ENDIV_QUELVA again, the same 200000
    // in each of the three rows.
    EXPECT_EQ(Coluna(10), (std::vector<std::string>{"200.000,00", "200.000,00", "200.000,00"}));

    // The position column is the result of the ranking, so a click on its title leaves the order
    // as it was.
    emit W<QTableView>(j, "Grade1")->horizontalHeader()->sectionClicked(0);  // Posicao: nothing
    EXPECT_EQ(Coluna(1), (std::vector<std::string>{"ALFA", "GAMA", "BETA"}));
    // Ranking by the name puts the largest first, so the names come out in reverse alphabetical
    // order.
    emit W<QTableView>(j, "Grade1")->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(Coluna(1), (std::vector<std::string>{"GAMA", "BETA", "ALFA"}));
    emit W<QTableView>(j, "Grade1")->horizontalHeader()->sectionClicked(24);  // P. Total: stored as IDX_GERAL
    EXPECT_EQ(Coluna(1).front(), "GAMA");
    // The stored value is GAMA's award: 120000 × 0.9 × 10 / 100 = 10800. ALFA's would be 9000,
    // which is why GAMA leads. Reading it from the database shows that the click wrote the ranking
    // value and did not just sort the view.
    EXPECT_DOUBLE_EQ(teste::ConsultarFloat(banco_, "SELECT IDX_GERAL FROM QUODREL WHERE FILIAL = 'GAMA'"), 10800);
    W<QAction>(j, "ndices1")->trigger();
    QApplication::processEvents();
    emit W<QTableView>(j, "Grade1")->horizontalHeader()->sectionClicked(2);  // a calculated column
    // Stops the test here if no message came, because back() on an empty list is undefined.
    ASSERT_FALSE(dialogos.vistos.empty());
    EXPECT_TRUE(dialogos.vistos.back().texto.startsWith("Não é possível ordenar por essa coluna: "));
}

// The colours are asked of the delegate directly instead of being read from painted pixels, so
// fonts and antialiasing have no part in the result.
TEST_F(JanelaTest, CoresDasCelulasNaGrade) {
    TresFiliais();
    auto& j = Abrir();
    const QPalette paleta = W<QTableView>(j, "Grade1")->palette();
    // Cores fills both colours, and only f, the one compared here, is used. CorWindows turns it
    // into the form of the kCor constants. The rows follow the opening rank: 0 is ALFA, 1 is GAMA
    // and 2 is BETA.
    auto cor = [&](int linha, int coluna, bool selecionada = false) {
        QColor f, t;
        Delegado(j)->Cores(Modelo()->index(linha, coluna), selecionada, paleta, f, t);
        return CorWindows(f);
    };
    EXPECT_EQ(cor(0, 2), kCorAzul);           // GAMA bike 120
    EXPECT_EQ(cor(2, 2), kCorAmarela);        // BETA bike 50
    EXPECT_EQ(cor(0, 21), kCorAzul);          // concept 90 ≥ 70
    EXPECT_EQ(cor(2, 21), kCorAmarela);       // concept 50: AMARELO1 40 ≤ 50 < 60
    // The award cell follows the concept: the 90 of row 0 is past the blue mark of 70 and the
    // award is due, the 50 of row 2 is not.
    EXPECT_EQ(cor(0, 24), kCorPremioDevido);
    EXPECT_EQ(cor(2, 24), kCorPremioNaoDevido);
    EXPECT_EQ(cor(0, 25), kCorComObservacao); // ALFA has a note
    EXPECT_EQ(cor(1, 25), kCorBranca);
    EXPECT_EQ(cor(0, 0), kCorColunaLoja);
    EXPECT_EQ(cor(0, 10), kCorVermelha);      // a debt of 200000
    // The same cell was blue a few lines above; selection takes precedence over the band's colour.
    EXPECT_EQ(cor(0, 2, true), kCorBranca);   // the selected cell
}

TEST_F(JanelaTest, AtualizarPedeConfirmacaoEBloqueiaOsControles) {
    // One branch database serves both registered names, so a single order is enough to fill two
    // rows.
    const auto filial = teste::NovoBancoFilial();
    // The order is dated in May 2024, inside the quarter on screen; outside it, the collection
    // would have nothing to show for these branches.
    teste::ExecutarTodos(filial, {"INSERT INTO VENDEDORES VALUES (1, 'NÃO')", "INSERT INTO PRODUTOS VALUES (10, 'M', 0, 0)",
                                  "INSERT INTO PEDIDOS_MESTRE VALUES (1, '2024-05-10', 1, 'SIM')",
                                  "INSERT INTO PEDIDOS_PRODUTOS VALUES (1, 10, 'R', 2, 500, 100)"});
    teste::Executar(banco_, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('ALFA', '" + filial + "')");
    teste::Executar(banco_, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('BETA', '" + filial + "')");
    teste::DialogosTeste dialogos;
    auto& j = Abrir();
    // The quarter is empty at this point and its opening has already shown a message; clearing the
    // list leaves only what the button causes.
    dialogos.vistos.clear();
    // The answers are queued before the click, because the question is asked and answered while
    // the click is still being handled.
    dialogos.respostas = {QMessageBox::No};
    emit W<QPushButton>(j, "BtAtualizar")->clicked();
    EXPECT_EQ(dialogos.Textos(), QStringList{"Deseja realmente atualizar? Isso tomará algum tempo."});
    EXPECT_EQ(Modelo()->rowCount(), 0) << "No changes nothing";

    // While the run lets the window work, nothing can start another run,
    // change the quarter or touch the grid (a close stops the run: see the
    // module's tests); the update button offers the cancel.
    // A title click ranks by writing IDX_GERAL: never in the middle of a run.
    teste::Executar(banco_, "CREATE TABLE TESTE_IDX (N INTEGER)");
    // The table holds one counter row, and the trigger adds to it when an update changes
    // IDX_GERAL. IS DISTINCT FROM also sees a change from or to NULL, which a plain <> would miss.
    teste::Executar(banco_, "INSERT INTO TESTE_IDX VALUES (0)");
    teste::Executar(banco_, "CREATE TRIGGER CONTAR_IDX FOR QUODREL AFTER UPDATE AS BEGIN "
                            "IF (NEW.IDX_GERAL IS DISTINCT FROM OLD.IDX_GERAL) THEN UPDATE TESTE_IDX SET N = N + 1; END");
    // One entry per probe during the run, true if any control was usable or a ranking value had
    // been written.
    std::vector<bool> liberados;
    int cancelaveis = 0;
    QTimer sonda;
    // The probe runs from inside the collection, each time the run lets the window handle events.
    // It returns at once outside a run, so the states before and after are not recorded.
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        if (!j.Coletando()) return;
        auto* bt = W<QPushButton>(j, "BtAtualizar");
        if (bt->isEnabled() && bt->text() == "Cancelar") ++cancelaveis;
        auto* titulos = W<QTableView>(j, "Grade1")->horizontalHeader();
        // Emitting the signal directly gets past the disabled header, so this tests the click's
        // handler itself and not just the greyed widget.
        emit titulos->sectionClicked(24);  // P. Total
        liberados.push_back(W<QComboBox>(j, "CTrimestre")->isEnabled() || W<QSpinBox>(j, "SAno")->isEnabled() ||
                            W<QTableView>(j, "Grade1")->isEnabled() || titulos->sectionsClickable() ||
                            teste::ConsultarFloat(banco_, "SELECT N FROM TESTE_IDX") != 0);
    });
    // A zero interval fires whenever the event loop is free, which gives as many probes as the run
    // allows.
    sonda.start(0);
    dialogos.vistos.clear();
    dialogos.respostas = {QMessageBox::Yes};
    // The click returns only when the run is over, so the lines after it see the finished state.
    emit W<QPushButton>(j, "BtAtualizar")->clicked();
    sonda.stop();
    // Without a probe the next two checks would hold for nothing, zero being equal to zero; this
    // makes sure the run was really observed.
    ASSERT_FALSE(liberados.empty());
    EXPECT_EQ(std::count(liberados.begin(), liberados.end(), true), 0);
    // The button offered the cancel at each probe, not just at some of them.
    EXPECT_EQ(cancelaveis, static_cast<int>(liberados.size()));
    EXPECT_EQ(W<QPushButton>(j, "BtAtualizar")->text(), "Atualizar");
    EXPECT_TRUE(W<QComboBox>(j, "CTrimestre")->isEnabled());
    EXPECT_TRUE(W<QTableView>(j, "Grade1")->isEnabled());
    ASSERT_TRUE(janela_) << "the window was not closed during the run";
    // Two equal results tie in concept, so the order is again by name.
    EXPECT_EQ(Coluna(1), (std::vector<std::string>{"ALFA", "BETA"}));
    EXPECT_EQ(Modelo()->Texto(0, 3).toStdString(), "1.000,00");
    EXPECT_TRUE(W<QPushButton>(j, "BtAtualizar")->isEnabled());
    EXPECT_EQ(W<QProgressBar>(j, "P1")->value(), 0);
    // The question is the only dialog: the empty quarter's message would appear here if the reload
    // had not found the new rows.
    EXPECT_EQ(dialogos.Textos(), QStringList{"Deseja realmente atualizar? Isso tomará algum tempo."})
        << "collected today: no warning after the reload";
}

// During a run the button reads "Cancelar" and the bar names the branches
// being read; cancelling interrupts the long branch statement and leaves the
// quarter as it was.
TEST_F(JanelaTest, CancelarDuranteAColeta) {
    TresFiliais();
    // ALFA finishes as usual while LENTA keeps a statement running, so the cancel arrives when one
    // branch may already be read and another is still busy.
    const auto alfa = teste::NovoBancoFilial(), lenta = teste::NovoBancoFilial();
    teste::PreencherFilialA(alfa);
    teste::TornarFilialLenta(lenta);
    teste::Executar(banco_, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('ALFA', '" + alfa + "')");
    teste::Executar(banco_, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('LENTA', '" + lenta + "')");
    teste::DialogosTeste dialogos;
    auto& j = Abrir();
    // A connection apart from the window's, so the comparison reads what is stored and not what
    // the session holds.
    TVumoIBDatabase db;
    teste::Configurar(db, banco_);
    // Full rows, all columns included, so that any write left behind by the cancelled run shows in
    // the comparison.
    const auto antes = teste::LinhasPorFilial(db, "SELECT * FROM QUODREL");
    const auto textoAntes = Modelo()->Texto(0, 2);
    dialogos.vistos.clear();
    // The first Yes starts the run and the second confirms the cancel.
    dialogos.respostas = {QMessageBox::Yes, QMessageBox::Yes};

    // The text also serves as the probe's flag: once it is filled, the probe has done its work and
    // later ticks return at once.
    QString barra, botao;
    bool botaoHabilitado = false;
    QTimer sonda;
    QElapsedTimer desdeAMarca;
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        // The slow branch leaves a mark when its statement has started; waiting for it ensures
        // that the cancel interrupts running work and not a run that has barely begun.
        if (!j.Coletando() || !barra.isEmpty() || teste::MarcasDeLentidao(lenta) == 0) return;
        auto* p1 = W<QProgressBar>(j, "P1");
        auto* bt = W<QPushButton>(j, "BtAtualizar");
        // The bar follows the readers at its own pace: give it a moment to name the slow one.
        if (!desdeAMarca.isValid()) desdeAMarca.start();
        // After 5 seconds the probe goes on with whatever the bar shows. The cancel is still
        // clicked, so a bar that never names LENTA ends in a failed check below and not in an
        // endless run.
        if (!p1->text().contains("LENTA") && desdeAMarca.elapsed() < 5000) return;
        barra = p1->text();
        botao = bt->text();
        botaoHabilitado = bt->isEnabled();
        j.grab().save(QString::fromStdString(ArtefatoPng("coleta-em-andamento")));
        // The click opens the cancel question inside this callback, where the timer may fire
        // again. The text was stored beforehand, so a nested tick does not click a second time.
        emit bt->clicked();
    });
    sonda.start(5);
    emit W<QPushButton>(j, "BtAtualizar")->clicked();
    sonda.stop();

    EXPECT_EQ(botao, "Cancelar");
    EXPECT_TRUE(botaoHabilitado);
    EXPECT_TRUE(barra.startsWith("Lendo ")) << barra.toStdString();
    EXPECT_TRUE(barra.contains("LENTA")) << barra.toStdString();
    // The order of the three texts is part of the check: start, confirm, and only then the notice
    // that nothing changed.
    EXPECT_EQ(dialogos.Textos(), (QStringList{"Deseja realmente atualizar? Isso tomará algum tempo.",
                                              "Deseja cancelar a coleta?", "Coleta cancelada. Nenhum dado foi alterado."}));
    EXPECT_EQ(W<QPushButton>(j, "BtAtualizar")->text(), "Atualizar");
    EXPECT_TRUE(W<QPushButton>(j, "BtAtualizar")->isEnabled());
    EXPECT_TRUE(W<QComboBox>(j, "CTrimestre")->isEnabled());
    EXPECT_EQ(W<QProgressBar>(j, "P1")->value(), 0);
    EXPECT_FALSE(W<QProgressBar>(j, "P1")->isTextVisible());
    EXPECT_EQ(teste::LinhasPorFilial(db, "SELECT * FROM QUODREL"), antes);
    EXPECT_EQ(Modelo()->Texto(0, 2), textoAntes) << "the grid shows what it showed";

    // Answering No goes on with the run, which then ends as usual.
    teste::Executar(banco_, "DELETE FROM FILIAIS_PF WHERE NOME = 'LENTA'");
    dialogos.vistos.clear();
    // Yes starts the run again; No turns down the cancel.
    dialogos.respostas = {QMessageBox::Yes, QMessageBox::No};
    bool perguntou = false;
    // A second slot on the same timer. The earlier one stays connected but returns at once, its
    // text being filled already.
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        if (!j.Coletando() || perguntou) return;
        // Set before the click for the same reason as above: the question handles events, and
        // another tick must not ask it again.
        perguntou = true;
        emit W<QPushButton>(j, "BtAtualizar")->clicked();
    });
    sonda.start(0);
    emit W<QPushButton>(j, "BtAtualizar")->clicked();
    sonda.stop();
    EXPECT_TRUE(perguntou);
    EXPECT_EQ(dialogos.Textos(), (QStringList{"Deseja realmente atualizar? Isso tomará algum tempo.",
                                              "Deseja cancelar a coleta?"}));
    // The run that went on to its end replaced the quarter: BETA and GAMA are not registered as
    // branches and are gone, which the cancelled run had left alone.
    EXPECT_EQ(Coluna(1), (std::vector<std::string>{"ALFA"}));
}

// A web server that would hang the window or fill its memory ends, within
// its bound, in a message of its own; the window stays usable, and the
// URL's password reaches neither the dialog nor the error log.
TEST_F(JanelaTest, RespostaSemLimiteViraMensagemEAJanelaSegue) {
    TresFiliais();
    auto& j = Abrir();
    ASSERT_EQ(Modelo()->rowCount(), 3);
    using R = ServidorWebKiv::Resposta;
    // Each case pairs a kind of answer with the setting that bounds it, 1 MiB or 2 s, and the
    // words its message must contain. The compressed case has a text of its own because its limit
    // applies to the size after unpacking.
    const struct {
        const char* nome;
        R resposta;
        const char* ini;
        const char* mensagem;
    } casos[] = {
        {"sem fim", R::SemFim, "WebServerRespostaMaxima=1\r\n", "A resposta do servidor web passa do limite de 1 MiB"},
        {"bomba zlib", R::BombaZlib, "WebServerRespostaMaxima=1\r\n",
         "A resposta compactada do servidor web passa do limite de 1 MiB depois de descompactada"},
        {"lenta", R::Gotejando, "WebServerTempoMaximo=2\r\n", "não concluiu a resposta no prazo de 2 s"},
    };
    auto& s = j.Sessao();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ServidorWebKiv::Opcoes o;
        o.resposta = c.resposta;
        o.bytesPorIntervalo = 2000;
        // A new server for each case; it lives until the end of the turn, past the request and the
        // checks on it.
        ServidorWebKiv servidor(o);
        // The session is disconnected before its settings change and connected again after, so
        // each case runs with its own limits.
        s.Desconectar();
        s.DefinirIni(teste::NovoIni("WebServerActive=1\r\nURLBase=http://ana:s3gr3d0@" + servidor.Url().substr(7) +
                                    "\r\n" + c.ini));
        s.Conectar();
        // Compression is asked for only in the case that needs it; the other two test the plain
        // answer.
        s.PedirRespostasCompactadas(c.resposta == R::BombaZlib);
        // A fresh recorder for each case keeps the count at one message per failure.
        teste::DialogosTeste dialogos;
        // Activating the current entry again reopens the same quarter, now through the web server.
        emit W<QComboBox>(j, "CTrimestre")->activated(W<QComboBox>(j, "CTrimestre")->currentIndex());
        ASSERT_TRUE(janela_);
        ASSERT_EQ(dialogos.vistos.size(), 1u);
        const std::string texto = dialogos.vistos[0].texto.toStdString();
        EXPECT_NE(texto.find(c.mensagem), std::string::npos) << texto;
        // The message need not show the address, but if it does, the password has to be masked in
        // it.
        if (texto.find("127.0.0.1") != std::string::npos)
            EXPECT_NE(texto.find("ana:***@127.0.0.1"), std::string::npos) << texto;
        EXPECT_EQ(texto.find("s3gr3d0"), std::string::npos) << texto;
        // Shows that the message came after a real request and not from a connection that was
        // never tried.
        EXPECT_GE(servidor.Requisicoes().size(), 1u);
    }
    const std::string log = LerLog();
    EXPECT_NE(log.find("passa do limite de 1 MiB"), std::string::npos) << log;
    EXPECT_EQ(log.find("s3gr3d0"), std::string::npos) << log;

    // Back on the ordinary connection, the same window opens the quarter again.
    s.Desconectar();
    // The settings file is now one that does not exist, which takes the session back to the direct
    // database connection.
    s.DefinirIni(teste::IniAusente());
    s.Conectar();
    teste::DialogosTeste dialogos;
    emit W<QComboBox>(j, "CTrimestre")->activated(W<QComboBox>(j, "CTrimestre")->currentIndex());
    EXPECT_TRUE(dialogos.vistos.empty()) << dialogos.Textos().join("\n").toStdString();
    EXPECT_EQ(Modelo()->rowCount(), 3);
    EXPECT_TRUE(W<QPushButton>(j, "BtAtualizar")->isEnabled());
}

// The "Gráfico" page inside the window: drawn from the window's session, and
// a statement that fails reaches the window's handler, its dialog and its log.
TEST_F(JanelaTest, PaginaGraficoNaJanelaEErroNoTratador) {
    // The chart covers six years, 2019 to 2024, so the row of 2018 must not appear among its
    // quarters.
    teste::InserirResultado(banco_, "DRAVIA", 4, 2018, Linha(1));  // before the six years to 2024
    teste::InserirResultado(banco_, "DRAVIA", 1, 2024, Linha(7));
    teste::InserirResultado(banco_, "DRAVIA", 2, 2024, Linha(9));
    teste::DialogosTeste dialogos;
    auto& j = Abrir();
    dialogos.vistos.clear();  // the quarter was never collected
    auto* abas = W<QTabWidget>(j, "PageControl1");
    ASSERT_EQ(abas->tabText(1), "Gráfico");
    abas->setCurrentIndex(1);
    auto* pagina = qobject_cast<TPaginaGrafico*>(abas->widget(1));
    ASSERT_NE(pagina, nullptr);
    auto* lista = W<QComboBox>(*pagina, "CIndice");
    lista->setCurrentIndex(0);
    emit lista->activated(0);
    EXPECT_EQ(pagina->Historico().Trimestres(), (std::vector<std::string>{"1/2024", "2/2024"}));
    // A point holds the position in the list of quarters and the value: {0, 7} is the bike sale of
    // 7 in 1/2024 and {1, 9} the 9 in 2/2024.
    EXPECT_EQ(pagina->Historico().Pontos(4), (std::vector<PontoHistorico>{{0, 7}, {1, 9}}));
    EXPECT_TRUE(dialogos.vistos.empty());
    QApplication::processEvents();
    EXPECT_TRUE(j.grab().save(QString::fromStdString(ArtefatoPng("janela-grafico"))));

    j.Sessao().Desconectar();
    // The session now points at a database file that was never created, so the next statement
    // fails when it tries to connect.
    teste::Configurar(j.Sessao(), teste::NovoCaminho("nao-existe") + ".fdb");
    emit lista->activated(0);
    ASSERT_EQ(dialogos.vistos.size(), 1u) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.vistos[0].texto.endsWith("Para mais informações fale com o Administrador do Sistema"));
    // The failed reading leaves the two earlier points on the chart instead of emptying it.
    EXPECT_EQ(pagina->Historico().Pontos(4).size(), 2u) << "the lines as they were";
    EXPECT_FALSE(LerLog().empty());
}

// While another manager's collection holds the quarter, a second collection
// and a typed observation are refused at once, each told whose run it is
// (no error: nothing logged, and the observation's dialog stays open with
// what was typed); the ranking's own writes, which nobody asked for, give
// way without a word. A lock conflict that is nobody's refusal is an error
// like any other now.
TEST_F(JanelaTest, OutraColetaEmAndamentoRecusaEDizDeQuem) {
    TresFiliais();
    teste::Executar(banco_, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('ALFA', '" + teste::NovoBancoFilial() + "')");
    teste::DialogosTeste dialogos;
    auto& j = Abrir();
    dialogos.vistos.clear();
    // A second connection plays the other manager, so the quarter is held by a real transaction
    // and not by a simulated state.
    TVumoIBDatabase outro;
    teste::Configurar(outro, banco_);
    // Kept in a pointer so that the hold can be released halfway through the test, before the last
    // part.
    auto u = std::make_unique<UnidadeTrabalho>(outro, 2, 2024);
    u->Tomar(kOperacaoColeta, "ANA", "PC1");

    dialogos.respostas = {QMessageBox::Yes};
    // Called while a message is on screen; it picks out the refusal by the name of whoever holds
    // the quarter and saves its picture.
    dialogos.aoVer = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* caixa = qobject_cast<QMessageBox*>(w); caixa && caixa->isVisible() && caixa->text().contains("ANA"))
                caixa->grab().save(QString::fromStdString(ArtefatoPng("coleta-recusada")));
    };
    emit W<QPushButton>(j, "BtAtualizar")->clicked();
    // The question about updating comes first and the refusal second, hence index 1 below.
    ASSERT_EQ(dialogos.vistos.size(), 2u) << dialogos.Textos().join("|").toStdString();
    const QString recusa = dialogos.vistos[1].texto;
    EXPECT_TRUE(recusa.startsWith("A coleta do 2º Trimestre de 2024 já está em andamento (ANA, estação PC1, desde "))
        << recusa.toStdString();
    EXPECT_FALSE(recusa.contains("Administrador")) << "a refusal, not a failure";
    EXPECT_EQ(dialogos.vistos[1].icone, QMessageBox::Critical);

    // The ranking opens the quarter and ranks it in memory; its stored
    // IDX_GERAL waits for the run, and nobody is told anything.
    dialogos.aoVer = {};
    dialogos.vistos.clear();
    j.AbrirTrimestre(2, 2024);
    EXPECT_TRUE(dialogos.vistos.empty()) << dialogos.Textos().join("|").toStdString();
    // The three rows are listed although the ranking could not be stored.
    EXPECT_EQ(Coluna(1).size(), 3u);

    bool aberto = false;
    QString digitado;
    // Looks at the observation's dialog while the refusal is on screen, the moment at which it
    // must still be open with its text in place.
    dialogos.aoVer = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "FormObs" && w->isVisible()) {
                aberto = true;
                digitado = w->findChild<QPlainTextEdit*>("MObs")->toPlainText();
            }
    };
    // Scheduled before the click on the cell, because that click does not return while the dialog
    // is open; the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "FormObs") {
                w->findChild<QPlainTextEdit*>("MObs")->setPlainText("nova nota");
                w->findChild<QPushButton*>("BtOk")->click();
                // The refused save leaves the dialog open, so something has to close it or the
                // click below would never return. Passing w as the context drops the call if the
                // dialog is destroyed first.
                QTimer::singleShot(50, w, [w] { static_cast<QDialog*>(w)->reject(); });
            }
    });
    // The column is found by its field and the row by its branch, so the test does not depend on
    // the rank or on the view.
    const int obs = ColunaDoCampo("OBS");
    emit W<QTableView>(j, "Grade1")->clicked(Modelo()->index(LinhaDe("ALFA"), obs));
    ASSERT_EQ(dialogos.vistos.size(), 1u) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.vistos[0].texto.startsWith("A observação não foi gravada. A coleta do 2º Trimestre de 2024"))
        << dialogos.vistos[0].texto.toStdString();
    EXPECT_TRUE(aberto) << "the dialog stays with what was typed";
    EXPECT_EQ(digitado, "nova nota");
    // The typed text stayed in the dialog alone; no row received it.
    EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT COUNT(*) FROM QUODREL WHERE OBS = 'nova nota'"), 0);
    // Checked before the error below, which does write to the log; the last line of the test then
    // proves the opposite for that error.
    EXPECT_TRUE(LerLog().empty()) << "refusals are not failures";
    u.reset();

    dialogos.aoVer = {};
    dialogos.vistos.clear();
    // The exception goes straight to the window's handler, since a real conflict between two
    // connections would be hard to time.
    j.TratarExcecao(EErroBancoDados("deadlock\r\nupdate conflicts with concurrent update", -913, 335544336, {},
                                    MotivoBanco::Conflito));
    ASSERT_EQ(dialogos.vistos.size(), 1u) << "shown, no longer dropped";
    EXPECT_TRUE(dialogos.vistos[0].texto.endsWith("Para mais informações fale com o Administrador do Sistema"));
    EXPECT_FALSE(LerLog().empty());
}

// The wait window stands while a web request blocks the thread, and goes when
// the exchange ends, whether it worked or not.
TEST(JanelaEsperaWeb, DuranteOPedidoEFechadaDepois) {
    // What was seen of a wait window, copied out because the window no longer exists when the
    // checks run.
    struct Vista {
        bool visivel = false, semFoco = false, porCima = false;
        QRect geometria;
        QString texto;
        QColor fundo;
    };
    std::vector<Vista> vistas;
    int fechadas = 0;
    // Wraps the real window and counts its own destruction, which is how the test knows that the
    // wait ended.
    struct Sonda : IJanelaEspera {
        explicit Sonda(int& f) : fechadas(f) {}
        ~Sonda() override { ++fechadas; }
        JanelaEsperaWeb real;
        int& fechadas;
    };
    // The picture is taken inside the factory: the window is already shown there, while afterwards
    // the thread is blocked by the request until the window goes.
    DefinirFabricaJanelaEspera([&] {
        auto s = std::make_unique<Sonda>(fechadas);
        QWidget* w = s->real.Janela();
        auto* rotulo = w->findChild<QLabel*>();
        // The pixel at (150, 5) is near the top edge, away from the label's words, so it gives the
        // background colour.
        vistas.push_back({w->isVisible(), w->testAttribute(Qt::WA_ShowWithoutActivating),
                          (w->windowFlags() & Qt::WindowStaysOnTopHint) != 0, w->geometry(),
                          rotulo ? rotulo->text() : QString(), w->grab().toImage().pixelColor(150, 5)});
        w->grab().save(QString::fromStdString(ArtefatoPng("janela-espera")));
        return s;
    });
    bool erro = false;
    // The handler reads erro at each request: a packet with N = 7 at first, then an error page
    // once the flag is set.
    teste::ServidorFixo servidor([&](const httplib::Request&, httplib::Response& res) {
        res.set_content(erro ? "<HTML><HEAD><TITLE>KIV.Net</TITLE></HEAD><BODY><p align=center><strong><font "
                               "face=Arial color=#990000 size=6>recusado</font></strong></p></BODY></HTML>"
                             : "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/>"
                               "</FIELDS></METADATA><ROWDATA><ROW N=\"7\"/></ROWDATA></DATAPACKET>",
                        "text/html");
    });
    teste::ConexaoTeste cx("/qualquer.fdb");
    cx.db.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nWebServerShowWait=1\r\nURLBase=" + servidor.Url() + "\r\n");
    cx.c.q.SetSQL("SELECT N FROM T");
    cx.c.q.Open();
    EXPECT_EQ(cx.c.q.FieldByName("N").AsInteger(), 7);
    erro = true;
    // The second request fails by exception, and its wait window must be destroyed on that path
    // too.
    EXPECT_THROW(cx.c.q.Open(), EErroServidorWeb);
    // The factory is global and its lambda refers to vistas and fechadas, so it has to be removed
    // before they go out of scope.
    DefinirFabricaJanelaEspera(nullptr);

    // One window for the request that worked and one for the request that failed.
    ASSERT_EQ(vistas.size(), 2u);
    EXPECT_EQ(fechadas, 2);
    const int altura = QGuiApplication::primaryScreen()->geometry().height();
    for (const auto& v : vistas) {
        EXPECT_TRUE(v.visivel);
        EXPECT_TRUE(v.semFoco);
        EXPECT_TRUE(v.porCima);
        // Ten pixels from the left and a hundred above the bottom of the primary screen: on a
        // screen 800 high the top is at 700. It is computed here so that the test does not depend
        // on the screen's size.
        EXPECT_EQ(v.geometria, QRect(10, altura - 100, 300, 40));
        EXPECT_EQ(v.texto, "Conectando ao WebServer");
        EXPECT_EQ(v.fundo, QColor(255, 255, 0));
    }
}

}  // namespace
}  // namespace quodrel

namespace quodrel {
namespace {

// The change history opens from the button beside the exports and from the
// grid's menu, on the quarter on screen.
TEST_F(JanelaTest, HistoricoPeloBotaoEPeloMenuDaGrade) {
    TresFiliais();
    // A single history entry for the quarter on screen, so a window opened on it shows exactly one
    // row.
    teste::Executar(banco_, "INSERT INTO QUODREL_HISTORICO (ID, USUARIO, ACAO, TRIMESTRE, ANO, CHAVE, COLUNA, "
                            "VALOR_ANTERIOR, VALOR_NOVO) VALUES (1, 'ANA', 'OBS', 2, 2024, 'ALFA', 'OBS', NULL, 'nota')");
    teste::DialogosTeste dialogos;
    auto& j = Abrir();
    std::vector<int> linhasVistas;
    // Must be called before each opening, since it works once. The timer fires inside the history
    // window's event loop, notes the row count and closes it; without that the click would not
    // return.
    auto fecharQuandoAbrir = [&] {
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* h = qobject_cast<TFormHistorico*>(w); h && h->isVisible()) {
                    linhasVistas.push_back(h->findChild<QTableView*>("GradeHistorico")->model()->rowCount());
                    h->accept();
                }
        });
    };
    auto* botao = W<QPushButton>(j, "BtHistorico");
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->text(), "Histórico de alterações…");
    fecharQuandoAbrir();
    emit botao->clicked();
    fecharQuandoAbrir();
    W<QAction>(j, "HistoricoAlteracoes")->trigger();
    // Two entries mean that both ways opened a window, and their value that both showed the
    // quarter's one change.
    EXPECT_EQ(linhasVistas, (std::vector<int>{1, 1}));
    EXPECT_TRUE(dialogos.vistos.empty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(j.grab().save(QString::fromStdString(ArtefatoPng("janela-barra-superior"))));
}

}  // namespace
}  // namespace quodrel

namespace quodrel {
namespace {

// Closing the quarter on screen: the question with its totals, the quarter
// locked at a glance, a save refused in words, the reopening's reason.
TEST_F(JanelaTest, FecharPerguntaTravaEReabreComMotivo) {
    TresFiliais();
    teste::DialogosTeste dialogos;
    auto& j = Abrir();
    // The sentence carries the summary's own total, 9000 for ALFA plus 10800 for GAMA, and counts
    // the three branches, BETA included, though it earns no award.
    const QString pergunta = "Fechar o 2º Trimestre de 2024 com premiação total de R$ 19.800,00 para 3 filiais? "
                             "Depois de fechado, nada do trimestre muda até ser reaberto.";
    dialogos.respostas = {QMessageBox::No};
    W<QPushButton>(j, "BtFechar")->click();
    EXPECT_EQ(dialogos.Textos(), QStringList{pergunta});
    // Read from the session after the No, to show that declining stored no closing.
    EXPECT_FALSE(j.Sessao().LerFechamento(2, 2024)) << "declined";

    dialogos.vistos.clear();
    dialogos.respostas = {QMessageBox::Yes};
    // Takes the picture while the question is open over the window; it is removed right after the
    // click so that later dialogs do not overwrite the file.
    dialogos.aoVer = [&] {
        EXPECT_TRUE(j.grab().save(QString::fromStdString(ArtefatoPng("janela-pergunta-fechar"))));
    };
    W<QPushButton>(j, "BtFechar")->click();
    dialogos.aoVer = {};
    EXPECT_EQ(dialogos.Textos(), QStringList{pergunta});
    ASSERT_TRUE(j.Sessao().LerFechamento(2, 2024));
    auto* faixa = W<QLabel>(j, "LFechamento");
    // isVisibleTo tells whether the label would show along with its window, so the check does not
    // depend on the window itself being on screen.
    EXPECT_TRUE(faixa->isVisibleTo(&j));
    EXPECT_TRUE(faixa->text().startsWith("Fechado em ")) << faixa->text().toStdString();
    EXPECT_TRUE(faixa->text().endsWith(" por SYSDBA")) << faixa->text().toStdString();
    EXPECT_FALSE(W<QPushButton>(j, "BtAtualizar")->isEnabled());
    EXPECT_FALSE(W<QPushButton>(j, "BtFechar")->isVisibleTo(&j));
    EXPECT_TRUE(W<QPushButton>(j, "BtReabrir")->isEnabled());
    EXPECT_FALSE(W<QPushButton>(j, "Button2")->isEnabled()) << "the expectations' Salvar";
    EXPECT_TRUE(j.grab().save(QString::fromStdString(ArtefatoPng("janela-trimestre-fechado"))));
    // The goals, observation and parameters dialogs open, to read: their OK is off.
    {
        teste::RespostasDialogo respostas;
        QStringList desligados;
        // One action for each of the three dialogs opened below, run in the order they appear.
        for (int k = 0; k < 3; ++k)
            respostas.acoes.push_back([&](QDialog& d) {
                auto* ok = d.findChild<QPushButton*>(QStringLiteral("BtOk"));
                // The name is noted only if the OK exists, is off and its hint says why, so a
                // button that is merely disabled does not pass.
                if (ok && !ok->isEnabled() && ok->toolTip().contains("está fechado desde")) desligados << d.objectName();
            });
        auto* grade = W<QTableView>(j, "Grade1");
        emit grade->clicked(Modelo()->index(0, 2));
        // The last of the primary columns holds the observation, so this click opens the second
        // dialog.
        emit grade->clicked(Modelo()->index(0, Modelo()->ColunasPrimarias() - 1));
        W<QPushButton>(j, "BtConfig")->click();
        EXPECT_EQ(respostas.vistos, (QStringList{"FormDetalhar", "FormObs", "FormConfig"}));
        // Equal lists mean that none of the three dialogs that opened had a working OK.
        EXPECT_EQ(desligados, respostas.vistos);
    }

    // Reopened: an empty reason is asked again, giving up changes nothing.
    std::deque<std::optional<std::string>> motivos = {std::string("  "), std::nullopt};
    // Stands in for the dialog that asks for the reason. Each call takes one entry, and front() on
    // an empty queue is undefined, so the queue must hold as many reasons as the click will ask
    // for.
    j.PedirMotivo = [&](const QString&) {
        auto m = motivos.front();
        motivos.pop_front();
        return m;
    };
    dialogos.vistos.clear();
    // This one click uses both entries: the blank reason brings the message and a second question,
    // and the missing one gives up, leaving the quarter closed.
    W<QPushButton>(j, "BtReabrir")->click();
    EXPECT_EQ(dialogos.Textos(), QStringList{"Informe o motivo da reabertura."});
    EXPECT_TRUE(j.Sessao().LerFechamento(2, 2024));
    motivos = {std::string("meta corrigida")};
    W<QPushButton>(j, "BtReabrir")->click();
    EXPECT_FALSE(j.Sessao().LerFechamento(2, 2024));
    EXPECT_FALSE(faixa->isVisibleTo(&j));
    EXPECT_TRUE(W<QPushButton>(j, "BtAtualizar")->isEnabled());
    EXPECT_TRUE(W<QPushButton>(j, "Button2")->isEnabled());
    const auto h = j.Sessao().LerHistorico({2, 2024, "", "REABERTURA"});
    ASSERT_EQ(h.size(), 1u);
    // The reason is kept as the new value of the single history entry written by the reopening.
    EXPECT_EQ(h[0].novo, "meta corrigida");

    // Closed by someone else meanwhile: the save is refused in words, without
    // the administrator's tail, and nothing is written.
    teste::Executar(banco_, "INSERT INTO QUODREL_FECHAMENTO (TRIMESTRE, ANO, MOMENTO, USUARIO, PREMIACAO_TOTAL, FILIAIS, "
                            "ASSINATURA) VALUES (2, 2024, '2024-07-05 10:00:00', 'OUTRO', 0, 3, '" +
                                std::string(64, '0') + "')");
    dialogos.vistos.clear();
    // The window has not read the closing inserted behind its back, so the button is still
    // enabled; the refusal comes from the check made when saving.
    W<QPushButton>(j, "Button2")->click();
    ASSERT_EQ(dialogos.vistos.size(), 1u);
    EXPECT_EQ(dialogos.vistos[0].icone, QMessageBox::Critical);
    // The day comes from the stored closing, 2024-07-05 written as 05/07/2024, and so does the
    // user's name.
    EXPECT_EQ(dialogos.vistos[0].texto, "As expectativas não foram gravadas. O 2º Trimestre de 2024 está fechado desde "
                                        "05/07/2024 (OUTRO). Reabra-o para alterar.");
    // Its signature is not this quarter's: the next opening says the data changed.
    dialogos.vistos.clear();
    // Opening the quarter again is what reads the closing and compares its signature with the
    // present data.
    j.AbrirTrimestre(2, 2024);
    ASSERT_EQ(dialogos.vistos.size(), 1u);
    EXPECT_TRUE(dialogos.vistos[0].texto.startsWith("Os dados do 2º Trimestre de 2024 mudaram depois de fechado em "
                                                    "05/07/2024 por OUTRO"))
        << dialogos.vistos[0].texto.toStdString();
    EXPECT_TRUE(dialogos.vistos[0].texto.contains("filial ALFA (acrescentada)")) << dialogos.vistos[0].texto.toStdString();
    // The band keeps saying so after the message is dismissed.
    EXPECT_TRUE(faixa->text().contains("dados alterados")) << faixa->text().toStdString();
}

}  // namespace
}  // namespace quodrel
