// The "Estatística" page through the real window (offscreen) on a fresh
// database: the four expectation boxes as a quarter opens, saving them,
// their unsaved values in the forecasts at once, and Grade2 on the results
// grid's own rows, order and current row.
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>

#include "tests/support/DialogosTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/LinhasTeste.h"
#include "ui/TEditCurrencyXP.h"

namespace quodrel {
namespace {

using teste::Colunas;
using teste::W;

// A row that scores to its end (no indicator divides by zero), so the growth
// figures and forecasts are filled: bike sales one year back 800, the
// previous quarter 1000, nothing two years back.
Colunas Linha(double bike, const Colunas& mais = {}) {
    Colunas c = {{"TRIMESTRE_ATUAL_BIKE", bike}, {"META_VENDA_BIKE", 100000}, {"TRIMESTRE_ATUAL_MOTO", 1},
                 {"META_VENDA_MOTO", 1},         {"TRIMESTRE_ATUAL_GERAL", 1000}, {"META_VENDA", 1000},
                 {"VENDA_TOTAL", 1},             {"PERDIDOS_ANTERIOR", 1},        {"VARIEDADE_ANTERIOR", 1},
                 {"LINHAS", 1},                  {"LINHAS_ANTERIOR", 1},          {"TRIMESTRE_ANO_ANTERIOR_BIKE", 800},
                 {"TRIMESTRE_ANTERIOR_BIKE", 1000}};
    for (const auto& [k, v] : mais) c[k] = v;
    return c;
}

class EstatisticaTest : public teste::JanelaComBanco {
protected:
    void SetUp() override {
        JanelaComBanco::SetUp();
        teste::InserirLimites(banco_, 2, 2024, "VENDAS_BIKE", 100, 1e9, 1e9, 0, 100, 0);
        teste::InserirLimites(banco_, 2, 2024, "CONCEITO", 70, 60, 70, 40, 60, 40);
        teste::InserirPesos(banco_, 2, 2024, {{"PESO1", 100}, {"VARIACAO2", 50}, {"VARIACAO4", 90}});
        const Colunas expectativas = {{"EXPECTATIVA_BIKE", 5}, {"EXPECTATIVA_MOTO", -3.5}, {"EXPECTATIVA_BALCAO", 1.25},
                                      {"EXPECTATIVA_GERAL", 10}};
        teste::InserirResultado(banco_, "ALFA", 2, 2024, Linha(50000, expectativas));
        teste::InserirResultado(banco_, "BETA", 2, 2024, Linha(120000, expectativas));
        teste::InserirResultado(banco_, "GAMA", 1, 2024, Linha(1, {{"EXPECTATIVA_BIKE", 7}}));
        teste::Executar(banco_, "UPDATE QUODREL SET ATUALIZADO = '2024-06-29'");
    }
    TEditCurrencyXP* Caixa(const char* nome) { return W<TEditCurrencyXP>(*janela_, nome); }
    QStringList Caixas() {
        QStringList r;
        for (const char* n : {"ECrescimentoBike", "ECrescimentoMoto", "ECrescimentoBalcao", "ECrescimentoGeral"})
            r << Caixa(n)->text();
        return r;
    }
    QTableView* Grade2() { return W<QTableView>(*janela_, "Grade2"); }
    // What Grade2 shows of a branch in the column of a field.
    QString Celula2(const std::string& filial, const std::string& campo) {
        const auto& c = Modelo()->Campos();
        for (int i = Modelo()->ColunasPrimarias(); i < static_cast<int>(c.size()); ++i)
            if (c[static_cast<size_t>(i)] == campo) return Modelo()->Texto(LinhaDe(filial), i);
        ADD_FAILURE() << campo;
        return {};
    }
    void Pagina() {
        W<QTabWidget>(*janela_, "PageControl1")->setCurrentWidget(W<QWidget>(*janela_, "TabEstatistica"));
        QApplication::processEvents();
    }
    void Digitar(const char* caixa, const QString& texto) {
        teste::Ativar(*janela_);
        TEditCurrencyXP* e = Caixa(caixa);
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);  // Enter moves on, and the box is left
        QApplication::processEvents();
    }
    void MudarTrimestre(int indice) {
        auto* c = W<QComboBox>(*janela_, "CTrimestre");
        c->setCurrentIndex(indice);
        emit c->activated(indice);
        QApplication::processEvents();
    }
    std::map<std::string, std::map<std::string, Valor>> Linhas(const std::string& sql = "SELECT * FROM QUODREL") {
        teste::ConexaoTeste cx(banco_);
        return teste::LinhasPorFilial(cx.db, sql);
    }
};

TEST_F(EstatisticaTest, Grade2NasLinhasDaGrade1) {
    teste::DialogosTeste mensagens;
    Abrir();
    Pagina();
    QTableView* g2 = Grade2();
    EXPECT_EQ(g2->model(), Grade1()->model()) << "one model";
    EXPECT_EQ(g2->selectionModel(), Grade1()->selectionModel()) << "one current row";
    EXPECT_EQ(g2->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(g2->horizontalHeader()->sectionsClickable());
    QStringList titulos, titulosGrade1;
    std::vector<int> larguras;
    for (int c = 0; c < Modelo()->columnCount(); ++c) {
        if (!g2->isColumnHidden(c)) {
            titulos << Modelo()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            larguras.push_back(g2->columnWidth(c));
        }
        if (!Grade1()->isColumnHidden(c)) titulosGrade1 << Modelo()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QStringList esperado = {"Pos.", "Loja"};
    for (const char* l : {"B", "M", "V", "G"}) {
        const char* tri[] = {"Tri. Bike", "Tri. Moto", "Tri. Balcão", "Tri. Geral"};
        esperado << tri[QString("BMVG").indexOf(l)];
        for (const char* f : {"T.A.A.A.%1.", "T.A.A.%1.", "T.A.%1.", "C.Q.(%1)", "M. CQ. (%1)", "M.P.%1.", "M. Est.(%1)"})
            esperado << QString(f).arg(l);
    }
    EXPECT_EQ(titulos, esperado);
    ASSERT_EQ(larguras.size(), 34u);
    EXPECT_EQ(larguras[0], 28);
    EXPECT_EQ(larguras[1], 78);
    EXPECT_EQ(std::count(larguras.begin() + 2, larguras.end(), 62), 32);
    EXPECT_EQ(titulosGrade1.size(), 26) << "Grade1 keeps its own columns";
    EXPECT_EQ(titulosGrade1.front(), "Pos.");
    EXPECT_EQ(titulosGrade1.back(), "Obs");

    // Same rows in the same order (by concept), and the current row follows.
    EXPECT_EQ(Modelo()->Texto(0, 1), "BETA");
    Grade1()->setCurrentIndex(Modelo()->index(1, 3));
    EXPECT_EQ(g2->currentIndex().row(), 1);
    // The titles do nothing when clicked: the order stays.
    const int posicao = Modelo()->ColunasPrimarias() + 2;
    QTest::mouseClick(g2->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(g2->horizontalHeader()->sectionViewportPosition(posicao) + 5, 5));
    EXPECT_EQ(Modelo()->Texto(0, 1), "BETA");

    // Each line group's background, as painted.
    g2->setCurrentIndex({});
    g2->clearSelection();
    const std::vector<std::pair<int, QColor>> grupos = {
        {0, QColor(255, 239, 223)}, {2, QColor(221, 255, 221)}, {10, QColor(255, 255, 183)},
        {18, QColor(225, 225, 225)}, {26, QColor(221, 244, 255)}, {33, QColor(221, 244, 255)}};
    for (const auto& [c, cor] : grupos) {
        const int coluna = Modelo()->ColunasPrimarias() + c;
        g2->scrollTo(Modelo()->index(0, coluna));
        const QImage img = g2->viewport()->grab().toImage();
        const QRect r = g2->visualRect(Modelo()->index(0, coluna));
        EXPECT_EQ(img.pixelColor(r.left() + 1, r.bottom() - 1), cor) << "column " << c + 1;
    }
    g2->scrollTo(Modelo()->index(0, Modelo()->ColunasPrimarias()));
    EXPECT_TRUE(janela_->grab().save(QString::fromStdString(teste::ArtefatoPng("pagina-estatistica"))));
    EXPECT_TRUE(mensagens.vistos.empty());
}

// The boxes show the first branch's stored values; a branch first in name
// order without any shows 0; a negative value shows its sign.
TEST_F(EstatisticaTest, CaixasVemDaPrimeiraFilial) {
    teste::DialogosTeste mensagens;
    Abrir();
    EXPECT_EQ(Caixas(), (QStringList{"5,00 %", "-3,50 %", "1,25 %", "10,00 %"}));
    teste::InserirResultado(banco_, "AAA NOVA", 2, 2024, Linha(1));
    teste::Executar(banco_, "UPDATE QUODREL SET ATUALIZADO = '2024-06-29'");
    MudarTrimestre(1);
    EXPECT_EQ(Caixas(), (QStringList{"0,00 %", "0,00 %", "0,00 %", "0,00 %"}));
    EXPECT_TRUE(mensagens.vistos.empty());
}

// Saved for every row of the quarter on screen and for no other; a quarter
// switched away and back shows them; a quarter without rows saves nothing and
// says it did.
TEST_F(EstatisticaTest, SalvarGravaOTrimestreEVoltaAoTrocar) {
    teste::DialogosTeste mensagens;
    Abrir();
    Pagina();
    Digitar("ECrescimentoBike", "12,5");
    Digitar("ECrescimentoMoto", "-2");
    Digitar("ECrescimentoBalcao", "0");
    Digitar("ECrescimentoGeral", "1.000,1234");
    EXPECT_EQ(QApplication::focusWidget(), W<QPushButton>(*janela_, "Button2")) << "Enter moves on to Salvar";
    QTest::mouseClick(W<QPushButton>(*janela_, "Button2"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(mensagens.Textos(), QStringList{"Dados salvos com sucesso."});
    for (const auto& [filial, l] : Linhas()) {
        const bool doTrimestre = filial != "GAMA";
        EXPECT_EQ(l.at("EXPECTATIVA_BIKE"), Valor(doTrimestre ? 12.5 : 7.0)) << filial;
        EXPECT_EQ(l.at("EXPECTATIVA_MOTO"), doTrimestre ? Valor(-2.0) : Valor()) << filial;
        EXPECT_EQ(l.at("EXPECTATIVA_BALCAO"), doTrimestre ? Valor(0.0) : Valor()) << filial;
        EXPECT_EQ(l.at("EXPECTATIVA_GERAL"), doTrimestre ? Valor(1000.1234) : Valor()) << filial;
    }
    EXPECT_EQ(Historico(),
              (std::vector<std::string>{"EXPECTATIVAS|ALFA|EXPECTATIVA_BIKE|5|12.5",
                                        "EXPECTATIVAS|ALFA|EXPECTATIVA_MOTO|-3.5|-2",
                                        "EXPECTATIVAS|ALFA|EXPECTATIVA_BALCAO|1.25|0",
                                        "EXPECTATIVAS|ALFA|EXPECTATIVA_GERAL|10|1000.1234",
                                        "EXPECTATIVAS|BETA|EXPECTATIVA_BIKE|5|12.5",
                                        "EXPECTATIVAS|BETA|EXPECTATIVA_MOTO|-3.5|-2",
                                        "EXPECTATIVAS|BETA|EXPECTATIVA_BALCAO|1.25|0",
                                        "EXPECTATIVAS|BETA|EXPECTATIVA_GERAL|10|1000.1234"}));
    MudarTrimestre(0);
    EXPECT_EQ(Caixas(), (QStringList{"7,00 %", "0,00 %", "0,00 %", "0,00 %"}));
    MudarTrimestre(1);
    EXPECT_EQ(Caixas(), (QStringList{"12,50 %", "-2,00 %", "0,00 %", "1.000,12 %"}));

    mensagens.vistos.clear();
    MudarTrimestre(3);  // never collected: the warning
    mensagens.vistos.clear();
    const auto antes = Linhas();
    Digitar("ECrescimentoBike", "9");
    QTest::mouseClick(W<QPushButton>(*janela_, "Button2"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(mensagens.Textos(), QStringList{"Dados salvos com sucesso."});
    EXPECT_EQ(Linhas(), antes);
}

// A box changed and left changes the average growth and the forecast of both
// grids at once, saved or not; a refused save says so and not the success.
TEST_F(EstatisticaTest, CaixaAlteradaRecalculaAPrevisao) {
    teste::Executar(banco_, "CREATE EXCEPTION EXPECTATIVA_RECUSADA 'Expectativa recusada'");
    teste::Executar(banco_,
                    "CREATE TRIGGER RECUSA_EXPECTATIVA FOR QUODREL BEFORE UPDATE AS BEGIN "
                    "IF (NEW.EXPECTATIVA_BIKE = 666) THEN EXCEPTION EXPECTATIVA_RECUSADA; END");
    teste::DialogosTeste mensagens;
    Abrir();
    Pagina();
    // Average growth: (expectation + growth two years back, here none) / 2.
    EXPECT_EQ(Celula2("ALFA", "MEDIA_CRESCIMENTO_BIKE"), "2,50 %");
    Digitar("ECrescimentoBike", "10");
    EXPECT_EQ(Celula2("ALFA", "MEDIA_CRESCIMENTO_BIKE"), "5,00 %");
    EXPECT_EQ(Celula2("BETA", "MEDIA_CRESCIMENTO_BIKE"), "5,00 %");
    EXPECT_EQ(Celula2("ALFA", "META_PREVISTA_BIKE"), "1.050,00") << "1000 grown by 5 %";
    Digitar("ECrescimentoBike", "0");
    EXPECT_EQ(Celula2("ALFA", "META_PREVISTA_BIKE"), "1.000,00");
    EXPECT_EQ(Linhas().at("ALFA").at("EXPECTATIVA_BIKE"), Valor(5.0)) << "not saved";
    EXPECT_TRUE(mensagens.vistos.empty());

    Digitar("ECrescimentoBike", "666");
    QTest::mouseClick(W<QPushButton>(*janela_, "Button2"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(mensagens.vistos.size(), 1u);
    EXPECT_TRUE(mensagens.vistos[0].texto.contains("Expectativa recusada")) << mensagens.vistos[0].texto.toStdString();
    EXPECT_EQ(Linhas().at("ALFA").at("EXPECTATIVA_BIKE"), Valor(5.0));
    EXPECT_EQ(Caixas().front(), "666,00 %") << "what was typed stays";
}

}  // namespace
}  // namespace quodrel
