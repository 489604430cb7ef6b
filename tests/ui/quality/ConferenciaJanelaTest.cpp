// What the check of the collected figures shows in the main window: the
// line under the grid, the cells' marks (only their corners change) and
// tooltips, the list behind "Ver" with the branch's explanation, and the
// line after a collection.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolTip>

#include "collection/ColetarTrimestre.h"
#include "report/ConferenciaGrade.h"
#include "tests/collection/FilialExemplo.h"
#include "tests/support/DialogosTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/LinhasTeste.h"
#include "ui/explain/TPainelExplicacao.h"
#include "ui/main/DelegadoGrade1.h"
#include "ui/main/FaixaConferencia.h"
#include "ui/quality/ModeloConferencia.h"

namespace quodrel {
namespace {

using teste::W;

// Steps back k quarters from the 2nd of 2024, the quarter these tests open: Atras(1) is the 1st of
// 2024, Atras(2) the 4th of 2023, Atras(8) the 2nd of 2022. Atras(0) is the open quarter itself.
TrimestreAno Atras(int k) {
    TrimestreAno t{2, 2024};
    for (int i = 0; i < k; ++i) t = TrimestreVizinho(t.trimestre, t.ano, Sentido::Anterior);
    return t;
}

// Fills the database and gives short access to the window's parts. Rows go in with Preparar()
// before Abrir(), and the helpers below read the window, so they need it open.
class ConferenciaJanelaTest : public teste::JanelaComBanco {
protected:
    // ALFA sold far more bikes than ever and its 720 days of sales are gone;
    // BETA's database did not move since April; GAMA is new.
    void Preparar() {
        std::vector<std::string> sql;
        // ALFA gets eight past quarters of 1010, 1020 and so on to 1080, whose median is (1040 +
        // 1050) / 2 = 1045. BETA gets six, all 500, and only its latest carries the April date
        // that its tooltip quotes.
        for (int k = 1; k <= 8; ++k) {
            const TrimestreAno t = Atras(k);
            sql.push_back(teste::InsercaoFiguras("ALFA", t.trimestre, t.ano, 1000 + 10 * k));
            if (k <= 6) sql.push_back(teste::InsercaoFiguras("BETA", t.trimestre, t.ano, 500, {}, k == 1 ? "2024-04-02" : "2024-01-01"));
        }
        // The braces override single figures of a row otherwise filled with 1000: 2500 lies above
        // the upper limit of 1567,50, and the zero follows eight quarters with a value.
        sql.push_back(teste::InsercaoFiguras("ALFA", 2, 2024, 1000, {{"TRIMESTRE_ATUAL_BIKE", 2500}, {"VENDA_TOTAL", 0}},
                                             "2024-06-25"));
        // The same 500 as the quarter before but a later collection date, which is what makes BETA
        // count as stopped.
        sql.push_back(teste::InsercaoFiguras("BETA", 2, 2024, 500, {}, "2024-06-25"));
        sql.push_back(teste::InsercaoFiguras("GAMA", 2, 2024, 0, {}, "2024-06-25"));
        teste::ExecutarTodos(banco_, sql);
    }

    FaixaConferencia* Faixa() { return W<FaixaConferencia>(*janela_, "PConferencia"); }
    // The cast is unchecked: it holds only while the grid's delegate is a DelegadoGrade1.
    DelegadoGrade1* Delegado() { return static_cast<DelegadoGrade1*>(Grade1()->itemDelegate()); }
    // FILIAL is answered here with column 1, the branch's name; other fields are looked up in the
    // view on show, so the field must have a column there.
    QModelIndex Celula(const std::string& filial, const std::string& campo) {
        return Modelo()->index(LinhaDe(filial), campo == "FILIAL" ? 1 : ColunaDoCampo(campo));
    }
    // A cell without a tooltip gives an empty string, which is how the GAMA check below reads "no
    // flag".
    QString Dica(const std::string& filial, const std::string& campo) {
        return Celula(filial, campo).data(Qt::ToolTipRole).toString();
    }
};

TEST_F(ConferenciaJanelaTest, LinhaMarcasEDicasDasCelulas) {
    Preparar();
    auto& j = Abrir();
    ASSERT_EQ(Modelo()->rowCount(), 3);
    EXPECT_TRUE(Faixa()->isVisible());
    // The two flagged values are ALFA's bike sales and its 720 days of sales. BETA's four marked
    // cells count once, as a stopped branch.
    EXPECT_EQ(W<QLabel>(j, "LConferencia")->text(), "Conferência: 2 valores sinalizados em 1 filial; 1 filial parada.");
    EXPECT_EQ(W<QPushButton>(j, "BtVerConferencia")->text(), "Ver");

    // Which cells: the figure's column, the branch's name for a figure
    // without one, the four figures a database that did not move compares.
    const std::vector<std::pair<std::string, std::string>> marcadas = {
        {"ALFA", "TRIMESTRE_ATUAL_BIKE"}, {"ALFA", "FILIAL"},       {"BETA", "CAPITAL_GIRO"},
        {"BETA", "PERDIDOS"},             {"BETA", "ENDIV_QUELVA"}, {"BETA", "ENDIV__VENCIDO_QUELVA"}};
    // The total over the three rows and the primary columns is compared with the list's size, and
    // then each listed cell is checked. Together they prove that these six cells are marked and no
    // other.
    int total = 0;
    for (const std::string f : {"ALFA", "BETA", "GAMA"})
        for (int c = 0; c < Modelo()->ColunasPrimarias(); ++c) total += Delegado()->Marcada(Modelo()->index(LinhaDe(f), c));
    EXPECT_EQ(total, static_cast<int>(marcadas.size()));
    for (const auto& [f, c] : marcadas) EXPECT_TRUE(Delegado()->Marcada(Celula(f, c))) << f << " " << c;

    EXPECT_EQ(Dica("ALFA", "TRIMESTRE_ATUAL_BIKE"),
              "Venda do trimestre — Bike de ALFA: 2.500,00 — fora do padrão dos últimos 8 trimestres "
              "(mediana 1.045,00; esperado entre 522,50 e 1.567,50)");
    // This figure has no column of its own in the view, so its sentence hangs on the branch's
    // name.
    EXPECT_EQ(Dica("ALFA", "FILIAL"),
              "Venda dos últimos 720 dias de ALFA: 0,00 — zerado, com valor em 8 dos últimos 8 trimestres");
    EXPECT_EQ(Dica("BETA", "PERDIDOS"),
              "Perdidos de BETA: 500,00 — parado: capital de giro, perdidos, endividamento com a matriz e "
              "endividamento vencido com a matriz iguais aos do 1º trimestre de 2024, coletado em 02/04/2024 "
              "(este, em 25/06/2024)");
    EXPECT_EQ(Dica("GAMA", "TRIMESTRE_ATUAL_BIKE"), "");
    // Where the amount is cut, the pointer still gets the flag's sentence,
    // which has the amount in full.
    {
        QTableView* g = Grade1();
        const int coluna = ColunaDoCampo("TRIMESTRE_ATUAL_BIKE");
        const int largura = g->columnWidth(coluna);
        // The centre is taken after the column is narrowed, because visualRect follows the current
        // width; a point taken earlier could fall in another column.
        g->setColumnWidth(coluna, 30);
        const QPoint centro = g->visualRect(Celula("ALFA", "TRIMESTRE_ATUAL_BIKE")).center();
        QHelpEvent e(QEvent::ToolTip, centro, g->viewport()->mapToGlobal(centro));
        QApplication::sendEvent(g->viewport(), &e);
        EXPECT_TRUE(QToolTip::text().startsWith("Venda do trimestre — Bike de ALFA: 2.500,00 — fora do padrão"))
            << QToolTip::text().toStdString();
        QToolTip::hideText();
        g->setColumnWidth(coluna, largura);
    }

    // Pixels: with and without the flags, only the marked cells' corners differ.
    QTableView* g = Grade1();
    // The current cell is moved to GAMA, which has no marks, so that its highlight does not cover
    // a corner being compared.
    g->setCurrentIndex(Celula("GAMA", "DESPESAS"));
    QApplication::processEvents();
    const QImage com = g->grab().toImage();
    // Without a check the model has nothing to mark, so the second picture differs from the first
    // by the marks alone.
    Modelo()->DefinirConferencia(nullptr);
    const QImage sem = g->grab().toImage();
    // The loop reads both images at the same coordinates, so it must not run on different sizes.
    ASSERT_EQ(com.size(), sem.size());
    int diferentes = 0, fora = 0;
    for (int y = 0; y < com.height(); ++y)
        for (int x = 0; x < com.width(); ++x) {
            if (com.pixel(x, y) == sem.pixel(x, y)) continue;
            ++diferentes;
            bool noCanto = false;
            for (const auto& [f, c] : marcadas) {
                // visualRect counts from the viewport, while the picture is of the whole table
                // with its headers; the translation brings the cell into the picture's
                // coordinates.
                const QRect r = g->visualRect(Celula(f, c)).translated(g->viewport()->mapTo(g, QPoint(0, 0)));
                // A mark is the triangle where the distances from the left and top edges add up to
                // less than 5: x offsets 0 to 4 on the first row, 0 to 3 on the next, down to one
                // pixel, 15 in all. Six marks make 90.
                noCanto |= x >= r.left() && y >= r.top() && (x - r.left()) + (y - r.top()) < 5;
            }
            // A pixel inside a corner also counts as wrong unless it has exactly the mark's
            // colour, so blended edges would fail.
            fora += !noCanto || QColor(com.pixel(x, y)) != kCorMarcaConferencia;
        }
    EXPECT_EQ(fora, 0) << "a pixel changed outside a mark";
    EXPECT_EQ(diferentes, 15 * static_cast<int>(marcadas.size())) << "five, four, three, two and one pixels a mark";
    com.save(QString::fromStdString(teste::ArtefatoPng("conferencia-grade")));
    com.copy(0, 0, 700, 90).scaled(2100, 270).save(QString::fromStdString(teste::ArtefatoPng("conferencia-marcas")));
    // The model is handed the address of the session's own check. The marks must be back before
    // the next view is examined.
    Modelo()->DefinirConferencia(&j.Sessao().Conferencia());
    EXPECT_EQ(g->grab().toImage(), com) << "the flags back, the marks back";

    // Another view shows other numbers on the same marks; a quarter without
    // rows has nothing to say.
    for (QAction* a : j.findChildren<QAction*>())
        if (a->objectName() == "ndices1") a->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(Faixa()->isVisible());
    EXPECT_TRUE(Delegado()->Marcada(Modelo()->index(LinhaDe("ALFA"), ColunaDoCampo("CTRIMESTRE_ATUAL_BIKE"))));
    teste::DialogosTeste dialogos;
    // No row was inserted for this quarter, so the check comes out empty and the line hides.
    j.AbrirTrimestre(3, 2024);
    EXPECT_FALSE(Faixa()->isVisible());
    EXPECT_TRUE(j.Sessao().Conferencia().Vazia());
}

TEST_F(ConferenciaJanelaTest, ListaOrdenavelAbreAExplicacaoDaFilial) {
    Preparar();
    auto& j = Abrir();
    teste::RespostasDialogo respostas;
    QStringList filiais, valores, porValor, porRegra, explicacao;
    QString titulo;
    // Queued before the button is pressed, as it runs while the dialog is open. It only collects
    // what it sees into the outer variables; most comparisons wait until the dialog has closed.
    respostas.acoes.push_back([&](QDialog& d) {
        titulo = d.windowTitle();
        auto* grade = W<QTableView>(d, "GradeConferencia");
        // Both the proxy and the model under it are watched during the sorts below; in Fatal mode
        // an inconsistency ends the run at once.
        QAbstractItemModelTester testador(grade->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        auto* proxy = qobject_cast<QSortFilterProxyModel*>(grade->model());
        ASSERT_NE(proxy, nullptr);
        QAbstractItemModelTester fonte(proxy->sourceModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Reads a column's shown text through the proxy, so each call gives the rows in the order
        // of the latest sort.
        const auto coluna = [&](int c) {
            QStringList r;
            for (int i = 0; i < grade->model()->rowCount(); ++i) r << grade->model()->index(i, c).data().toString();
            return r;
        };
        filiais = coluna(ModeloConferencia::Filial);
        valores = coluna(ModeloConferencia::Valor);
        d.grab().save(QString::fromStdString(teste::ArtefatoPng("conferencia-lista")));
        grade->sortByColumn(ModeloConferencia::Valor, Qt::DescendingOrder);
        porValor = coluna(ModeloConferencia::Valor);
        grade->sortByColumn(ModeloConferencia::Regra, Qt::AscendingOrder);
        porRegra = coluna(ModeloConferencia::Regra);
        // A double click on ALFA's zero opens the explanation of ALFA's row.
        grade->sortByColumn(ModeloConferencia::Valor, Qt::AscendingOrder);
        // Ascending, BETA's empty value comes first, then 0,00, then 2.500,00, so ALFA's zero is
        // row 1. The text is checked before the click relies on it.
        const QModelIndex zero = grade->model()->index(1, ModeloConferencia::Valor);
        ASSERT_EQ(zero.data().toString(), "0,00");
        // As a user does it: the first click of the two is a press on the row.
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(zero).center());
        QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(zero).center());

        auto* painel = d.findChild<TPainelExplicacao*>(QStringLiteral("PainelExplicacao"));
        ASSERT_NE(painel, nullptr);
        explicacao = painel->Texto().split(QLatin1Char('\n'));
        painel->grab().save(QString::fromStdString(teste::ArtefatoPng("conferencia-explicacao")));
    });
    // Emitting the signal runs the connected code directly, so the dialog has been opened, handled
    // and closed when the next line reads the results.
    emit W<QPushButton>(j, "BtVerConferencia")->clicked();
    EXPECT_EQ(respostas.vistos, QStringList{"FormConferencia"});
    EXPECT_EQ(titulo, "Conferência dos valores coletados — 2º trimestre de 2024");
    EXPECT_EQ(filiais, (QStringList{"ALFA", "ALFA", "BETA"})) << "in the check's order";
    // BETA is one row here although four of its cells are marked in the grid, and its value is
    // empty because the flag covers several figures.
    EXPECT_EQ(valores, (QStringList{"2.500,00", "0,00", ""}));
    EXPECT_EQ(porValor, (QStringList{"2.500,00", "0,00", ""})) << "by number, not by text";
    EXPECT_EQ(porRegra, (QStringList{"fora do padrão", "parado", "zerado"}));
    // A failed ASSERT inside the action leaves only the action, and the test goes on; this one
    // keeps front() from being called on an empty list.
    ASSERT_FALSE(explicacao.isEmpty());
    EXPECT_EQ(explicacao.front(), "ALFA");
    EXPECT_TRUE(explicacao.join(' ').contains("Inad. Acumulada")) << "the indicator that reads the 720 days' sales";
}

// A collection that brings a figure out of its pattern shows the line when
// the quarter opens again.
TEST_F(ConferenciaJanelaTest, DepoisDaColetaALinhaAparece) {
    const std::string filial = teste::NovoBancoFilial();
    teste::PreencherFilialA(filial);
    teste::Executar(banco_, "INSERT INTO FILIAIS_PF (NOME, DB, RENT_CUSTO) VALUES ('A', '" + filial + "', 'SIM')");
    {
        // The branch's figures of the quarter as its eight predecessors
        // (collected the same day: nothing stood still), with a working
        // capital that was always ten times larger.
        SessaoTrimestre s([this] { return hoje_; });
        teste::Configurar(s, banco_);
        OpcoesColeta o;
        o.hoje = [this] { return hoje_; };
        s.Coletar(2, 2024, o);
    }
    // The values to select and the column names are built from the same table in the same order,
    // so they match by position; only working capital is replaced, by the constant 31710.
    std::string colunas;
    for (const RegraFigura& f : kRegrasFiguras)
        colunas += ", " + std::string(f.coluna == "CAPITAL_GIRO" ? "31710" : f.coluna);
    std::string nomes;
    for (const RegraFigura& f : kRegrasFiguras) nomes += ", " + std::string(f.coluna);
    std::vector<std::string> sql;
    for (int k = 1; k <= 8; ++k)
        sql.push_back("INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, ATUALIZADO" + nomes + ") SELECT FILIAL, " +
                      std::to_string(Atras(k).trimestre) + ", " + std::to_string(Atras(k).ano) + ", ATUALIZADO" +
                      colunas + " FROM QUODREL WHERE TRIMESTRE = 2 AND ANO = 2024");
    // The open quarter gets the same 31710 as its past, so nothing is flagged when the window
    // first opens.
    sql.push_back("UPDATE QUODREL SET CAPITAL_GIRO = 31710 WHERE TRIMESTRE = 2 AND ANO = 2024");
    teste::ExecutarTodos(banco_, sql);

    auto& j = Abrir();
    EXPECT_FALSE(Faixa()->isVisible()) << "nothing to say before the collection";
    teste::DialogosTeste dialogos;
    // The answer has to be in place before the click, since the question comes up while the click
    // is being handled.
    dialogos.respostas = {QMessageBox::Yes};
    emit W<QPushButton>(j, "BtAtualizar")->clicked();
    // The exact list also shows that the collection raised no other message.
    EXPECT_EQ(dialogos.Textos(), QStringList{"Deseja realmente atualizar? Isso tomará algum tempo."});
    EXPECT_TRUE(Faixa()->isVisible());
    // Collecting again replaces 31.710,00 with the branch's real 3.171,00, a tenth of its median;
    // the other figures come back as they were, hence a single value.
    EXPECT_EQ(Faixa()->Mensagem(), "Conferência: 1 valor fora do padrão em 1 filial.");
    EXPECT_TRUE(Delegado()->Marcada(Celula("A", "CAPITAL_GIRO")));
    EXPECT_TRUE(Dica("A", "CAPITAL_GIRO").startsWith("Capital de giro de A: 3.171,00 — fora do padrão dos últimos 8"));
}

}  // namespace
}  // namespace quodrel
