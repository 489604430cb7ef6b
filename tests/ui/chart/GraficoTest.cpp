// The "Gráfico" page with real widgets (offscreen) over a fresh central
// database, through the database client and through the web server: the
// statement's six years, the shared quarter axis with its gaps, the branch
// boxes, the values at the points, the hint and a failing statement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QToolTip>
#include <QValueAxis>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "data/Erros.h"
#include "scoring/Catalogo.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/Artefatos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tools/ServidorWeb.h"
#include "ui/Cores.h"
#include "ui/TratadorErros.h"
#include "ui/chart/TPaginaGrafico.h"

namespace quodrel {
namespace {

// The first five stand in the order of kLinhasGrafico, since the tests use one index for both a
// branch name and its line. The last two are rows the page has to leave out. The index also sets
// the thousands of a value, so a figure from the wrong branch stands out: QUELVA has 1xxx and
// "Quelva" 7xxx.
const char* const kFiliais[] = {"QUELVA", "VARZEL I", "BRUNELA", "CADORIM", "DRAVIA", "OUTRA", "Quelva"};
constexpr size_t kBrunela = 2, kCadorim = 3, kDravia = 4;

// Distinct values per branch and quarter: 1000 per branch, 10 per year from 2020, the quarter, a quarter unit.
double Geral(size_t filial, int trimestre, int ano) { return (filial + 1) * 1000.0 + (ano - 2020) * 10 + trimestre + 0.25; }
// On a scale of its own, so the two indicators cannot be taken for each other: DRAVIA (index 4) in
// 2/2022 gives 500 + 2 + 0.2 = 502.2, while its Geral is 5022.25.
double PorFuncionario(size_t filial, int trimestre, int ano) { return (filial + 1) * 100.0 + (ano - 2020) + trimestre / 10.0; }
// The axis position of a quarter when every quarter from 1/2021 is there.
int Posicao(int trimestre, int ano) { return (ano - 2021) * 4 + trimestre - 1; }

using teste::ArtefatoPng;

// Finds a child widget at any depth by object name and type. EXPECT is used because ASSERT needs a
// function returning void, so a missing widget is recorded as a failure and the null still goes
// back to the caller.
template <class T>
T* W(QObject& pai, const char* nome) {
    T* w = pai.findChild<T*>(QString::fromUtf8(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
}

// The parameter picks the way to the data: false for the database client, true for the web server.
// The rows are inserted once for the suite, and each test gets its own file copy, session and
// page, so updates made by one test do not reach the next.
class GraficoTest : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() {
        // The expected texts have Brazilian separators, such as "5.043,25", so the default locale
        // is set before any page exists and does not depend on the machine.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        banco_ = new std::string(teste::NovoBancoCentral());
        // Seven years from 2020 (one too many for the statement) for seven
        // branches: the five drawn, one more and a "Quelva" in lower case.
        // BRUNELA has no row for 2/2023; DRAVIA's 1/2022 has no figure per employee.
        std::vector<std::string> sqls;
        // 7 years × 4 quarters × 7 branches make 196 combinations; with the one skipped below, 195
        // rows are inserted.
        for (int ano = 2020; ano <= 2026; ++ano)
            for (int q = 1; q <= 4; ++q)
                for (size_t f = 0; f < std::size(kFiliais); ++f) {
                    // A row that is absent, not a row with NULL: this one has to break the line,
                    // while the NULL further down has to stay a point.
                    if (f == kBrunela && ano == 2023 && q == 2) continue;
                    std::string colunas = "FILIAL, TRIMESTRE, ANO, TRIMESTRE_ATUAL_GERAL",
                                valores = "'" + std::string(kFiliais[f]) + "', " + std::to_string(q) + ", " +
                                          std::to_string(ano) + ", " + std::to_string(Geral(f, q, ano));
                    // Leaving the column out of the INSERT stores NULL in FATURAMENTO_FUNC, while
                    // the general sales of the same row are still filled in.
                    if (!(f == kDravia && ano == 2022 && q == 1)) {
                        colunas += ", FATURAMENTO_FUNC";
                        valores += ", " + std::to_string(PorFuncionario(f, q, ano));
                    }
                    sqls.push_back("INSERT INTO QUODREL (" + colunas + ") VALUES (" + valores + ")");
                }
        teste::ExecutarTodos(*banco_, sqls);
    }
    static void TearDownTestSuite() {
        delete banco_;
        banco_ = nullptr;
    }

    void SetUp() override {
        // Each test may change rows: a copy of the suite's database of its own.
        banco = teste::NovoCaminho("grafico") + ".fdb";
        std::filesystem::copy_file(*banco_, banco);
        // The session's today is fixed in 2026, which makes the expected statement start at 2021
        // whatever day the tests run. The rows of 2020 are there to be left out.
        sessao = std::make_unique<SessaoTrimestre>([] { return DataDe(2026, 5, 10); });
        teste::Configurar(*sessao, banco);
        // The server has to be running before its address can go into the session's settings, and
        // both come before Conectar, so that the connection already goes through the web server.
        if (GetParam()) {
            servidor_ = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
            sessao->DefinirIni(teste::IniServidorWeb(servidor_->Url()));
        }
        sessao->Conectar();
        // The page works on this session by reference, so it is built after the session is
        // connected and has to be destroyed before it.
        pagina = std::make_unique<TPaginaGrafico>(*sessao);
        pagina->resize(1100, 620);
        pagina->show();
        // Errors raised in the page's slots end up in this list instead of a message box, so a
        // test can require that there were none, or exactly one. The handler captures the fixture,
        // which is why TearDown removes it first.
        InstalarTratador(pagina.get(), [this](const std::exception& e) { erros.push_back(e.what()); });
        QApplication::processEvents();
    }
    void TearDown() override {
        RemoverTratador(pagina.get());
        // Users go before what they use: the page refers to the session, and in web mode the
        // session talks to the server. The server pointer is simply null in client mode.
        pagina.reset();
        sessao.reset();
        servidor_.reset();
    }

    // Acts as a user picking an entry. setCurrentIndex alone does not emit activated, so the
    // signal is sent by hand; this also means that picking the entry already shown loads the data
    // again.
    void Escolher(int entrada) {
        auto* c = W<QComboBox>(*pagina, "CIndice");
        c->setCurrentIndex(entrada);
        emit c->activated(entrada);
        QApplication::processEvents();
    }
    // The name goes on as a plain C string, so the table's text has to end in a null character.
    QCheckBox* Caixa(size_t linha) { return W<QCheckBox>(*pagina, kLinhasGrafico[linha].caixa.data()); }
    // The values held by the page's history, whether or not the line is visible. Desenhados reads
    // the chart series instead, so the tests can tell what was loaded from what was drawn.
    std::vector<double> Valores(size_t linha) {
        std::vector<double> v;
        for (const auto& p : pagina->Historico().Pontos(linha)) v.push_back(p.valor);
        return v;
    }
    // The points Qt draws for a line, every stroke in turn.
    std::vector<QPointF> Desenhados(size_t linha) {
        // The strokes are joined without a mark between them, so for a line with a gap the index
        // in this list is no longer the axis position after the gap.
        std::vector<QPointF> r;
        for (QLineSeries* s : pagina->Trechos(linha))
            for (const QPointF& p : s->points()) r.push_back(p);
        return r;
    }

    static std::string* banco_;
    std::string banco;
    std::unique_ptr<ServidorWebKiv> servidor_;
    std::unique_ptr<SessaoTrimestre> sessao;
    std::unique_ptr<TPaginaGrafico> pagina;
    std::vector<std::string> erros;
};
std::string* GraficoTest::banco_ = nullptr;

TEST_P(GraficoTest, PaginaComoCriadaNadaDesenhado) {
    auto& p = *pagina;
    EXPECT_EQ(W<QWidget>(p, "Panel2")->height(), 34);
    const QStringList entradas = {"VENDA BIKE", "VENDA MOTO", "VENDA BALCÃO", "VENDA GERAL", "RENTABILIDADE",
                                  "INADIMPLÊNCIA TRIMESTRE", "INADIMPLÊNCIA ACUMULADA", "PERDIDOS",
                                  "ENDEVIDAMENTO QUELVA", "ENDEVIDAMENTO QUELVA ATRASADO", "CAPITAL DE GIRO",
                                  "DESPESAS", "VARIEDADE", "LINHAS", "DEVOLUÇÃO DE ITENS", "DEVOLUÇÃO DE PEDIDOS",
                                  "DEVOLUÇÃO TOTAL", "FOLHA/FATURAMENTO", "FATURAMENTO/FUNCIONÁRIO"};
    auto* c = W<QComboBox>(p, "CIndice");
    QStringList vistas;
    for (int i = 0; i < c->count(); ++i) vistas << c->itemText(i);
    EXPECT_EQ(vistas, entradas);
    // No entry is chosen at the start, which is the state behind the empty lines checked further
    // down.
    EXPECT_EQ(c->currentIndex(), -1);
    EXPECT_FALSE(c->isEditable());
    const QStringList colunas = {"TRIMESTRE_ATUAL_BIKE", "TRIMESTRE_ATUAL_MOTO", "TRIMESTRE_ATUAL_BALCAO",
                                 "TRIMESTRE_ATUAL_GERAL", "RENTABILIDADE", "INADIMPLENCIA_TRIMESTRE",
                                 "INADIMPLENCIA_ACUMULADA", "PERDIDOS", "ENDIV_QUELVA", "ENDIV__VENCIDO_QUELVA",
                                 "CAPITAL_GIRO", "DESPESAS", "VARIEDADE", "LINHAS", "DEV_ITENS", "DEV_PEDIDOS",
                                 "DEV_TOTAL", "FOLHA_FATURAMENTO", "FATURAMENTO_FUNC"};
    // The position in the combo box is the key to the column, so both lists must keep the same
    // order: entry 3, "VENDA GERAL", reads TRIMESTRE_ATUAL_GERAL.
    for (int i = 0; i < colunas.size(); ++i)
        EXPECT_EQ(std::string(IndicadorDoGrafico(i).colunaA), colunas[i].toStdString()) << i;
    // With nothing chosen, the index -1 falls back to the general sales, the same column as entry
    // 3.
    EXPECT_EQ(IndicadorDoGrafico(-1).colunaA, "TRIMESTRE_ATUAL_GERAL");

    bool rotuloNegrito = false;
    // The label is looked up by its text. If there is none, the flag stays false and the check
    // fails as well.
    for (auto* l : W<QWidget>(p, "Panel2")->findChildren<QLabel*>())
        if (l->text() == "Índice:") rotuloNegrito = l->font().bold();
    EXPECT_TRUE(rotuloNegrito);
    EXPECT_EQ(W<QCheckBox>(p, "CValores")->text(), "Valores");
    EXPECT_FALSE(W<QCheckBox>(p, "CValores")->isChecked());

    struct Esperado {
        const char* caixa;
        const char* legenda;
        QColor linha, legendaCor;
    };
    // Line and box share a colour except for Dravia, whose line is (255, 0, 255) and whose box
    // text is (255, 0, 128); hence the two colour fields.
    const Esperado esperados[] = {{"CQuelva", "Quelva", {255, 0, 0}, {255, 0, 0}},
                                  {"CVarzel1", "Varzel I", {255, 128, 0}, {255, 128, 0}},
                                  {"CBrunela", "Brunela", {0, 0, 255}, {0, 0, 255}},
                                  {"CCadorim", "Cadorim", {128, 128, 128}, {128, 128, 128}},
                                  {"CDravia", "Dravia", {255, 0, 255}, {255, 0, 128}}};
    QChart* chart = p.Chart();
    for (size_t i = 0; i < std::size(esperados); ++i) {
        const auto& e = esperados[i];
        auto* caixa = W<QCheckBox>(p, e.caixa);
        EXPECT_EQ(caixa->text(), e.legenda);
        EXPECT_TRUE(caixa->isChecked());
        EXPECT_EQ(caixa->palette().color(QPalette::WindowText), e.legendaCor) << e.caixa;
        // Even without data a line owns one empty stroke, which gives it its legend entry. ASSERT,
        // because front() on an empty list would be undefined.
        ASSERT_EQ(p.Trechos(i).size(), 1u);
        QLineSeries* s = p.Trechos(i).front();
        EXPECT_EQ(s->name(), e.legenda);
        EXPECT_EQ(s->pen().color(), e.linha) << e.caixa;
        EXPECT_EQ(s->pen().width(), 3);
        EXPECT_FALSE(s->pointsVisible());
        EXPECT_EQ(s->count(), 0) << "nothing drawn before the first click";
        EXPECT_FALSE(p.MarcasVisiveis(i));
        const auto marcadores = chart->legend()->markers(s);
        ASSERT_EQ(marcadores.size(), 1);
        EXPECT_EQ(marcadores[0]->label(), e.legenda);
    }
    EXPECT_TRUE(chart->title().isEmpty());
    EXPECT_TRUE(chart->legend()->isVisible());
    EXPECT_EQ(chart->backgroundBrush().color(), QColor(Qt::white));
    auto* eixo = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(eixo, nullptr);
    // Either direction of rotation is accepted, as long as the labels stand upright.
    EXPECT_EQ(std::abs(eixo->labelsAngle()), 90);
    EXPECT_TRUE(pagina->Historico().Trimestres().empty());
    EXPECT_TRUE(erros.empty());
}

TEST_P(GraficoTest, SeisAnosNumEixoComumComLacunas) {
    Escolher(3);  // VENDA GERAL
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(sessao->ComandoGraficos(),
              (std::vector<std::string>{"select * from quodrel", "where ano >= 2021", "order by ano, trimestre, filial"}));
    const auto& h = pagina->Historico();
    ASSERT_EQ(h.Trimestres().size(), 24u) << "2021 to 2026, four quarters each";
    EXPECT_EQ(h.Trimestres().front(), "1/2021");
    // Posicao(3, 2024) is 3 × 4 + 3 - 1 = 14, the fifteenth label counted from 1/2021.
    EXPECT_EQ(h.Trimestres()[static_cast<size_t>(Posicao(3, 2024))], "3/2024");
    EXPECT_EQ(h.Trimestres().back(), "4/2026");
    auto* eixo = qobject_cast<QBarCategoryAxis*>(pagina->Chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(eixo, nullptr);
    EXPECT_EQ(eixo->count(), 24);
    EXPECT_EQ(eixo->at(0), "1/2021");
    EXPECT_EQ(eixo->at(23), "4/2026");

    for (size_t f = 0; f < kLinhasGrafico.size(); ++f) {
        const auto& pontos = h.Pontos(f);
        ASSERT_EQ(pontos.size(), f == kBrunela ? 23u : 24u) << kFiliais[f];
        for (const auto& p : pontos) {
            // The inverse of Posicao: position 14 gives 2021 + 14 / 4 = 2024 and quarter 14 % 4 +
            // 1 = 3. The expected value thus comes from where the point stands, and a point
            // shifted by the gap would fail.
            const int ano = 2021 + p.posicao / 4, q = p.posicao % 4 + 1;
            EXPECT_EQ(p.valor, Geral(f, q, ano)) << kFiliais[f] << " " << q << "/" << ano
                                                 << ": not the sixth branch's, not \"Quelva\"'s";
        }
        EXPECT_EQ(Desenhados(f).size(), pontos.size());
    }
    // BRUNELA's gap: two strokes, the later points on their own quarters.
    const auto& brunela = pagina->Trechos(kBrunela);
    ASSERT_EQ(brunela.size(), 2u);
    // Posicao(2, 2023) is 9, the missing place. The first stroke therefore has the nine points 0
    // to 8, and the second runs from 10 to 23 with fourteen, 23 in all.
    EXPECT_EQ(brunela[0]->count(), Posicao(2, 2023));
    EXPECT_EQ(brunela[0]->points().back(), QPointF(Posicao(1, 2023), Geral(kBrunela, 1, 2023)));
    EXPECT_EQ(brunela[1]->points().front(), QPointF(Posicao(3, 2023), Geral(kBrunela, 3, 2023)));
    EXPECT_EQ(brunela[1]->points().back(), QPointF(Posicao(4, 2026), Geral(kBrunela, 4, 2026)));
    EXPECT_EQ(brunela[1]->pen(), brunela[0]->pen());
    EXPECT_TRUE(brunela[1]->isVisible());
    // Each series brings its own legend marker, so the one of the second stroke is hidden;
    // otherwise Brunela would be listed twice.
    for (QLegendMarker* m : pagina->Chart()->legend()->markers(brunela[1])) EXPECT_FALSE(m->isVisible());
    for (QLegendMarker* m : pagina->Chart()->legend()->markers(brunela[0])) EXPECT_TRUE(m->isVisible());
    // The other lines have a point on that quarter, at the same place on the axis.
    EXPECT_EQ(Desenhados(kDravia)[static_cast<size_t>(Posicao(2, 2023))],
              QPointF(Posicao(2, 2023), Geral(kDravia, 2, 2023)));
    // The vertical axis takes in every visible value.
    auto* valores = qobject_cast<QValueAxis*>(pagina->Chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(valores, nullptr);
    // The lowest value is QUELVA's 1/2021, 1011.25, and the highest DRAVIA's 4/2026, 5064.25.
    EXPECT_LE(valores->min(), Geral(0, 1, 2021));
    EXPECT_GE(valores->max(), Geral(kDravia, 4, 2026));
}

TEST_P(GraficoTest, CaixaDaFilialRecarregaEEscondeOuMostra) {
    Escolher(3);
    teste::Executar(banco, "UPDATE QUODREL SET TRIMESTRE_ATUAL_GERAL = 7 WHERE FILIAL = 'CADORIM' AND ANO = 2021 AND TRIMESTRE = 1");
    // One click does two things: it reads the data again and hides the line. The 7 just written,
    // in place of 4011.25, shows that the reload took place.
    Caixa(kCadorim)->click();
    QApplication::processEvents();
    EXPECT_FALSE(Caixa(kCadorim)->isChecked());
    EXPECT_FALSE(pagina->LinhaVisivel(kCadorim));
    for (QLineSeries* s : pagina->Trechos(kCadorim)) EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(Valores(kCadorim).front(), 7) << "reloaded, and filled while hidden";
    EXPECT_EQ(Desenhados(kCadorim).size(), 24u);
    EXPECT_TRUE(pagina->LinhaVisivel(kDravia));

    teste::Executar(banco, "UPDATE QUODREL SET TRIMESTRE_ATUAL_GERAL = 8 WHERE FILIAL = 'CADORIM' AND ANO = 2021 AND TRIMESTRE = 1");
    Caixa(kCadorim)->click();
    QApplication::processEvents();
    EXPECT_TRUE(pagina->LinhaVisivel(kCadorim));
    EXPECT_EQ(Valores(kCadorim).front(), 8);
    EXPECT_TRUE(erros.empty());
}

TEST_P(GraficoTest, ValoresMostraEEscondeOsDasCincoLinhasSemRecarregar) {
    Escolher(3);
    Caixa(kBrunela)->click();  // Brunela hidden
    auto* valores = W<QCheckBox>(*pagina, "CValores");
    // A trap for an unwanted reload: had the click on "Valores" read the database, DRAVIA's values
    // would all be 1 and the text looked for below would be missing.
    teste::Executar(banco, "UPDATE QUODREL SET TRIMESTRE_ATUAL_GERAL = 1 WHERE FILIAL = 'DRAVIA'");
    valores->click();
    QApplication::processEvents();
    // The switch is set on all five lines, including the hidden Brunela. It is Marcas that leaves
    // out the values of a line that is not visible.
    for (size_t i = 0; i < kLinhasGrafico.size(); ++i) EXPECT_TRUE(pagina->MarcasVisiveis(i)) << i;
    const auto marcas = pagina->Marcas();
    EXPECT_EQ(marcas.size(), 4u * 24u) << "the hidden line's values are not drawn";
    size_t daDravia = 0;
    for (const auto& m : marcas) {
        EXPECT_NE(m.linha, kBrunela);
        if (m.linha == kDravia && m.texto == "5.043,25") ++daDravia;  // 3/2024, not reloaded
    }
    EXPECT_EQ(daDravia, 1u);
    EXPECT_EQ(Valores(kDravia)[static_cast<size_t>(Posicao(3, 2024))], Geral(kDravia, 3, 2024));

    // Brunela back (a reload) with its values shown: the screenshot to look at.
    Caixa(kBrunela)->click();
    // This reload does bring in DRAVIA's new values of 1, but the number of its points stays 24,
    // so the total is 96 + 23 = 119.
    QApplication::processEvents();
    EXPECT_EQ(pagina->Marcas().size(), 4u * 24u + 23u);
    ASSERT_EQ(pagina->Trechos(kBrunela).size(), 2u);
    for (QLegendMarker* m : pagina->Chart()->legend()->markers(pagina->Trechos(kBrunela)[1]))
        EXPECT_FALSE(m->isVisible()) << "shown again, the stroke after the gap still has no legend entry";
    EXPECT_TRUE(pagina->grab().save(QString::fromStdString(ArtefatoPng(GetParam() ? "grafico-valores-web" : "grafico-valores"))));

    valores->click();
    QApplication::processEvents();
    for (size_t i = 0; i < kLinhasGrafico.size(); ++i) EXPECT_FALSE(pagina->MarcasVisiveis(i));
    EXPECT_TRUE(pagina->Marcas().empty());
    EXPECT_TRUE(erros.empty());
}

// Five lines of 24 points with their values on: a value is written only
// where its box has room, never over another one or another point and never
// past the plot's edge; the others show on hover. One line on a wide page has room for all.
TEST_P(GraficoTest, ValoresSoOndeCabem) {
    Escolher(3);
    W<QCheckBox>(*pagina, "CValores")->click();
    // The values of neighbouring branches close together: the lines cross.
    teste::Executar(banco, "UPDATE QUODREL SET TRIMESTRE_ATUAL_GERAL = 4000 + MOD(TRIMESTRE * 7 + ANO + ASCII_VAL(FILIAL) * 5, 11) * 4.5");
    Escolher(3);
    pagina->resize(1280, 720);
    QApplication::processEvents();
    pagina->grab();  // laid out and painted
    // Checks the written labels against the marks, that is, the values that could be written, and
    // returns how many labels were placed. The caller decides whether that should be all of them
    // or fewer.
    auto conferir = [&](size_t esperadas) {
        const QRectF area = pagina->Chart()->plotArea();
        const auto marcas = pagina->Marcas();
        const auto rotulos = pagina->Rotulos();
        EXPECT_EQ(marcas.size(), esperadas);
        EXPECT_FALSE(rotulos.empty());
        for (size_t i = 0; i < rotulos.size(); ++i) {
            const auto& a = rotulos[i];
            EXPECT_TRUE(area.contains(a.caixa)) << i << " outside the plot";
            const QSizeF texto = QFontMetricsF(TPaginaGrafico::FonteRotulos()).size(Qt::TextSingleLine, a.texto);
            EXPECT_GE(a.caixa.width(), texto.width()) << "never clipped";
            EXPECT_GE(a.caixa.height(), texto.height());
            // Only the horizontal position is compared, by taking the box's own middle height, so
            // a label may stand above or below its point.
            EXPECT_TRUE(a.caixa.contains(QPointF(a.ponto.x(), a.caixa.center().y()))) << "over its own point";
            for (size_t j = i + 1; j < rotulos.size(); ++j)
                EXPECT_FALSE(a.caixa.intersects(rotulos[j].caixa)) << i << " overlaps " << j;
            // A label's own point is left out by its coordinates, which also leaves out a point of
            // another line lying on exactly the same spot.
            for (const auto& m : marcas)
                if (m.ponto != a.ponto) EXPECT_FALSE(a.caixa.contains(m.ponto)) << i << " hides a point";
            // The label must match a mark in line, point and text together, so a right number
            // written at the wrong point fails.
            const bool deUmPonto = std::any_of(marcas.begin(), marcas.end(), [&](const auto& m) {
                return m.linha == a.linha && m.ponto == a.ponto && m.texto == a.texto;
            });
            EXPECT_TRUE(deUmPonto) << a.texto.toStdString();
        }
        return rotulos.size();
    };
    const size_t escritos = conferir(5u * 24u - 1u);
    // Guards the test itself: if every label fitted, the overlap checks above would prove little
    // about leaving labels out.
    EXPECT_LT(escritos, 5u * 24u - 1u) << "too crowded for all";
    EXPECT_TRUE(pagina->grab().save(QString::fromStdString(
        ArtefatoPng(GetParam() ? "grafico-24-pontos-web" : "grafico-24-pontos"))));

    // Starts at 1 so that only QUELVA stays visible, with its 24 values.
    for (size_t i = 1; i < kLinhasGrafico.size(); ++i) Caixa(i)->click();
    pagina->resize(2400, 720);
    QApplication::processEvents();
    pagina->grab();
    EXPECT_EQ(conferir(24u), 24u) << "one line with room for every value";
    EXPECT_TRUE(erros.empty());
}

TEST_P(GraficoTest, FaturamentoPorFuncionarioENuloLidoComoZero) {
    Escolher(18);
    ASSERT_TRUE(erros.empty()) << erros.front();
    const auto v = Valores(kDravia);
    ASSERT_EQ(v.size(), 24u);
    // The quarter keeps its point at 0 and the line its 24 points, unlike a missing row, which
    // leaves a gap.
    EXPECT_EQ(v[static_cast<size_t>(Posicao(1, 2022))], 0) << "NULL reads 0";
    EXPECT_EQ(v[static_cast<size_t>(Posicao(2, 2022))], PorFuncionario(kDravia, 2, 2022));
    EXPECT_EQ(Valores(0).front(), PorFuncionario(0, 1, 2021));
    EXPECT_EQ(pagina->TextoValor(PorFuncionario(kDravia, 2, 2022)), "502,20");
}

TEST_P(GraficoTest, DicaDoPontoSobOMouse) {
    Escolher(3);
    pagina->grab();  // laid out and painted
    QChart* chart = pagina->Chart();
    // Turns quarter and value into chart coordinates by way of the line's own axes, so it needs
    // the layout forced by the grab above.
    const QPointF ponto = chart->mapToPosition(QPointF(Posicao(3, 2024), Geral(kDravia, 3, 2024)), pagina->Trechos(kDravia).front());
    // Two pixels off the point in both directions: the hint must not ask for an exact hit.
    EXPECT_EQ(pagina->Dica(ponto + QPointF(2, -2)), "Dravia\n3/2024: 5.043,25");
    EXPECT_EQ(pagina->Dica(chart->plotArea().topLeft() + QPointF(1, 1)), "") << "far from every point";

    // The mouse over the point in the view shows it.
    auto* vista = W<QChartView>(*pagina, "Chart1");
    // Chart, scene and view each have their own coordinates, so the point goes through both
    // conversions. The event is then sent to the viewport, which is the widget of a graphics view
    // that receives the mouse.
    const QPoint naVista = vista->mapFromScene(chart->mapToScene(ponto));
    QMouseEvent mover(QEvent::MouseMove, naVista, vista->viewport()->mapToGlobal(naVista), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(vista->viewport(), &mover);
    EXPECT_EQ(QToolTip::text(), "Dravia\n3/2024: 5.043,25");
    // The tooltip is shared by the whole application, so it is cleared before going on.
    QToolTip::hideText();

    Caixa(kDravia)->click();
    // Only Dravia's text is ruled out, since the point may still be close to another line.
    EXPECT_NE(pagina->Dica(ponto), "Dravia\n3/2024: 5.043,25") << "a hidden line has no hints";
}

TEST_P(GraficoTest, ComandoQueFalhaMantemAsLinhasEChegaAoTratador) {
    Escolher(3);
    // Copies, not references, so they keep the state before the failure for the comparison at the
    // end.
    const auto antes = Desenhados(kDravia);
    const auto trimestres = pagina->Historico().Trimestres();
    // Closes the working connection first, so the next choice has to connect again and meets the
    // stopped server or the path where no database exists.
    sessao->Desconectar();
    if (GetParam()) servidor_.reset();  // nobody answers
    else teste::Configurar(*sessao, teste::NovoCaminho("nao-existe") + ".fdb");
    Escolher(18);
    ASSERT_EQ(erros.size(), 1u) << "the error reaches the handler";
    // The new choice must not clear or half fill the page: points, history and quarters all remain
    // those of the general sales loaded first.
    EXPECT_EQ(Desenhados(kDravia), antes);
    EXPECT_EQ(Valores(kDravia).size(), 24u);
    EXPECT_EQ(Valores(kDravia).front(), Geral(kDravia, 1, 2021));
    EXPECT_EQ(pagina->Historico().Trimestres(), trimestres);
    EXPECT_EQ(pagina->TextoValor(1234.5), "1.234,50");
}

// Runs every test of the fixture once per mode. The generated names must be unique and contain no
// spaces or punctuation, as the test framework requires.
INSTANTIATE_TEST_SUITE_P(Modos, GraficoTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ServidorWeb" : "Cliente"; });

}  // namespace
}  // namespace quodrel
