// What a manager reads in the main window without knowing the system: the
// colours' legend, the words behind every title, the awards kept in sight at
// 1280 pixels, and the full value and limits behind a cell whose two
// decimals hide why it has its colour. Real widgets offscreen over a real
// database.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "report/Cores.h"
#include "report/Legenda.h"
#include "scoring/Catalogo.h"
#include "scoring/NomesCampos.h"
#include "tests/support/DialogosTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/LinhasTeste.h"
#include "ui/growth/TPaginaEstatistica.h"
#include "ui/main/PainelLegenda.h"

namespace quodrel {
namespace {

using teste::W;

teste::Colunas Linha(double bike, double devPedidos, const teste::Colunas& mais = {}) {
    teste::Colunas c = teste::LinhaSoBike(bike);
    c["DEV_PEDIDOS"] = devPedidos;
    for (const auto& [k, v] : mais) c[k] = v;
    return c;
}

class LeituraJanelaTest : public teste::JanelaComBanco {
protected:
    void SetUp() override {
        JanelaComBanco::SetUp();
        container_->resize(1280, 720);
        teste::InserirLimites(banco_, 2, 2024, "VENDAS_BIKE", 100, 90, 100, 80, 90, 80);
        // A falling index whose bands are thousandths apart: two decimals show 0,00 for all of them.
        teste::InserirLimites(banco_, 2, 2024, "DEV_PEDIDOS", 0.001, 0.001, 0.002, 0.002, 0.004, 0.004);
        teste::InserirLimites(banco_, 2, 2024, "CONCEITO", 70, 60, 70, 40, 60, 40);
        teste::InserirPesos(banco_, 2, 2024, {{"PESO1", 60}, {"PESO14", 40}, {"VARIACAO1", 10}, {"VARIACAO2", 50},
                                               {"VARIACAO3", 75}, {"VARIACAO4", 100}, {"SALARIO1", 10}});
        // D.Ped.: 0.004 (red), 0.003 (yellow) and 0.0005 (blue) of the sales.
        teste::InserirResultado(banco_, "ALFA", 2, 2024, Linha(120000, 4), "nota");
        teste::InserirResultado(banco_, "BETA", 2, 2024, Linha(95000, 3, {{"ENDIV_QUELVA", 152000.5}}));
        teste::InserirResultado(banco_, "GAMA", 2, 2024, Linha(85000, 1, {{"TRIMESTRE_ATUAL_GERAL", 200000}}));
        teste::Executar(banco_, "UPDATE QUODREL SET ATUALIZADO = '2024-06-25'");
    }
    TFormPrincipal& AbrirNaTela() {
        teste::DialogosTeste avisos;
        auto& j = Abrir();
        container_->resize(1280, 720);
        j.MostrarMaximizado();
        QApplication::processEvents();
        return j;
    }
    QTableView* Direita() { return W<QTableView>(*janela_, "Grade1FixaDireita"); }
    QTableView* Esquerda() { return W<QTableView>(*janela_, "Grade1Fixa"); }
    void Visao(const char* acao) {
        W<QAction>(*janela_, acao)->trigger();
        QApplication::processEvents();
    }
    // The tooltip a pointer resting on a title shows.
    static QString DicaDoTitulo(QTableView* v, int coluna) {
        QHeaderView* h = v->horizontalHeader();
        const QPoint centro(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2);
        QHelpEvent e(QEvent::ToolTip, centro, h->viewport()->mapToGlobal(centro));
        QApplication::sendEvent(h->viewport(), &e);
        const QString t = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return t;
    }
    // The tooltip a pointer resting on a cell shows, in the view the user sees it in.
    QString DicaDaCelula(int linha, int coluna) {
        QTableView* v = VistaDaCelula(linha, coluna);
        const QPoint centro = v->visualRect(Modelo()->index(linha, coluna)).center();
        QHelpEvent e(QEvent::ToolTip, centro, v->viewport()->mapToGlobal(centro));
        QApplication::sendEvent(v->viewport(), &e);
        const QString t = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return t;
    }
};

// The "Legenda" button beside the summary panel opens one line per colour,
// each with the very colour the grid paints and report/Legenda's words for
// the quarter on screen (its band percentages, its concept threshold).
TEST_F(LeituraJanelaTest, LegendaAoLadoDoResumo) {
    auto& j = AbrirNaTela();
    auto* botao = W<QToolButton>(j, "BtLegenda");
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->text(), "Legenda");
    EXPECT_EQ(botao->parentWidget(), W<QWidget>(j, "Panel1"));
    EXPECT_GT(botao->geometry().left(), W<QWidget>(j, "Shape2")->geometry().right()) << "beside the summary";
    QTest::mouseClick(botao, Qt::LeftButton);
    QApplication::processEvents();
    auto* painel = W<PainelLegenda>(j, "PainelLegenda");
    ASSERT_TRUE(painel->isVisible());
    const auto itens = Legenda(j.Sessao().Parametros());
    ASSERT_EQ(itens.size(), 8u);
    EXPECT_EQ(itens[1].texto, "rende 75,00 % do peso") << "the quarter's own percentages";
    EXPECT_EQ(itens[5].texto, "o conceito alcançou o limite azul do conceito (70,00)");
    for (size_t i = 0; i < itens.size(); ++i) {
        const QString n = QString::number(i);
        auto* amostra = painel->findChild<QFrame*>("CorLegenda" + n);
        ASSERT_NE(amostra, nullptr) << i;
        EXPECT_EQ(amostra->palette().color(QPalette::Window), CorQt(itens[i].cor)) << i;
        EXPECT_EQ(painel->findChild<QLabel*>("TituloLegenda" + n)->text(), itens[i].titulo) << i;
        EXPECT_EQ(painel->findChild<QLabel*>("TextoLegenda" + n)->text(), itens[i].texto) << i;
        EXPECT_TRUE(amostra->isVisible()) << i;
    }
    EXPECT_EQ(painel->findChild<QLabel*>("CorLegenda8"), nullptr) << "one line per item";
    const QRect tela = painel->screen()->availableGeometry();
    EXPECT_TRUE(tela.contains(painel->frameGeometry())) << "whole on the screen";
    EXPECT_TRUE(painel->grab().save(QString::fromStdString(teste::ArtefatoPng("legenda"))));
    painel->hide();
}

// Every title of Grade1 (in both bindings) and of Grade2 says the field's
// name written out and what it is, from the catalogue; the grid's coloured
// columns say how their colour is decided. The titles the user sees over the
// kept columns say the same.
TEST_F(LeituraJanelaTest, CadaTituloDizONomeEOQueE) {
    auto& j = AbrirNaTela();
    auto esperada = [](const std::string& campo, bool grade1) {
        const DescricaoCampo* d = DescricaoDoCampo(campo);
        EXPECT_NE(d, nullptr) << campo;
        if (!d) return QString();
        QString t = QString::fromStdString(d->nome + "\n" + d->descricao);
        if (!grade1) return t;
        for (const ColunaGrade& g : kColunasGrade)
            if (g.campoNormal == campo || g.campoCalculado == campo) {
                if (g.papel == PapelColuna::Indicador)
                    t += "\n" + QString::fromStdString(RegraDaCor(kIndicadores[static_cast<size_t>(g.indicador)]));
                if (g.papel == PapelColuna::Conceito) t += "\n" + QString::fromStdString(RegraDaCor(kConceito));
            }
        return t;
    };
    for (const char* vista : {"Normal1", "ndices1"}) {
        Visao(vista);
        const auto campos = CamposGrade1(std::string(vista) == "Normal1" ? 0 : 1);
        for (size_t c = 0; c < campos.size(); ++c)
            EXPECT_EQ(Modelo()->headerData(static_cast<int>(c), Qt::Horizontal, Qt::ToolTipRole).toString(),
                      esperada(campos[c], true))
                << vista << " " << campos[c];
    }
    const auto campos2 = TPaginaEstatistica::CamposGrade2();
    for (size_t c = 0; c < campos2.size(); ++c)
        EXPECT_EQ(Modelo()->headerData(Modelo()->ColunasPrimarias() + static_cast<int>(c), Qt::Horizontal,
                                       Qt::ToolTipRole)
                      .toString(),
                  esperada(campos2[c], false))
            << campos2[c];

    // As the pointer finds them, over the title the user sees.
    Visao("Normal1");
    auto coluna = [&](const std::string& campo) { return ColunaDoCampo(campo); };
    const QString evq = DicaDoTitulo(Grade1(), coluna("ENDIV__VENCIDO_QUELVA"));
    EXPECT_TRUE(evq.startsWith("Endividamento vencido com a matriz\nA parte já vencida")) << evq.toStdString();
    EXPECT_TRUE(evq.endsWith("A cor é vermelha quando há valor vencido (acima de 0), azul sem ele.")) << evq.toStdString();
    EXPECT_TRUE(DicaDoTitulo(Esquerda(), 1).startsWith("Filial\nNome da filial"));
    EXPECT_TRUE(DicaDoTitulo(Direita(), coluna("PREMIACAO_TOTAL")).startsWith("Premiação total\n"));
    EXPECT_TRUE(DicaDoTitulo(Grade1(), coluna("TRIMESTRE_ATUAL_BIKE"))
                    .endsWith("A cor é a faixa do índice Venda do trimestre — Bike × 100 / Meta de venda — Bike nos "
                              "limites do trimestre (maior é melhor)."));
    j.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(2);
    QApplication::processEvents();
    QTableView* g2 = W<QTableView>(j, "Grade2");
    const struct {
        const char* legenda;
        const char* nome;
    } grade2[] = {{"T.A.A.A.B.", "Venda do trimestre anterior, um ano atrás — Bike"},
                  {"C.Q.(B)", "Crescimento no ano anterior — Bike"},
                  {"M. CQ. (B)", "Crescimento médio — Bike"},
                  {"M.P.G.", "Meta prevista — Geral"}};
    for (const auto& c : grade2) {
        int secao = -1;
        for (int s = 0; s < Modelo()->columnCount(); ++s)
            if (!g2->isColumnHidden(s) && Modelo()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString() == c.legenda) secao = s;
        ASSERT_GE(secao, 0) << c.legenda;
        g2->scrollTo(Modelo()->index(0, secao));
        EXPECT_TRUE(DicaDoTitulo(g2, secao).startsWith(QString::fromUtf8(c.nome) + "\n")) << c.legenda;
    }
}

// At 1280 pixels the grid is too narrow for every column: "P. Fin.",
// "P. Adm", "P. Total" and "Obs" stay at its right edge over the same model,
// selection and painter, with their captions and widths, as "Pos." and
// "Loja" stay at the left; scrolled to the end, the columns beneath are
// exactly under them. A click on their titles ranks as the grid's do.
TEST_F(LeituraJanelaTest, PremiosEmVistaNaDireita) {
    auto& j = AbrirNaTela();
    QTableView* g = Grade1();
    QTableView* d = Direita();
    ASSERT_GT(g->horizontalScrollBar()->maximum(), 0) << "too narrow for every column";
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(d->model(), g->model());
    EXPECT_EQ(d->selectionModel(), g->selectionModel());
    EXPECT_EQ(d->itemDelegate(), g->itemDelegate());
    QStringList legendas;
    for (int c = 0; c < Modelo()->columnCount(); ++c)
        if (!d->isColumnHidden(c)) {
            legendas << Modelo()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            EXPECT_EQ(d->columnWidth(c), g->columnWidth(c)) << c;
            EXPECT_EQ(d->columnWidth(c), Modelo()->Leitor().Largura(c)) << c;
        }
    EXPECT_EQ(legendas, (QStringList{"P. Fin.", "P. Adm", "P. Total", "Obs"}));
    const QRect vista(g->viewport()->mapTo(g, QPoint(0, 0)), g->viewport()->size());
    EXPECT_EQ(d->geometry().right(), vista.right()) << "at the right edge";
    EXPECT_EQ(d->geometry().top(), g->frameWidth());
    EXPECT_EQ(d->width(), d->horizontalHeader()->length());
    // The awards' cells as the grid paints them.
    const QImage inicio = j.grab().toImage();
    inicio.save(QString::fromStdString(teste::ArtefatoPng("janela-1280-premios")));

    // Scrolled to the end, the columns beneath lie exactly under the kept ones.
    g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    const int premio = ColunaDoCampo("PREMIACAO_FINANCEIRO");
    EXPECT_EQ(g->viewport()->mapTo(g, g->visualRect(Modelo()->index(0, premio)).topLeft()).x(), d->geometry().left());
    const QRect conceito = g->visualRect(Modelo()->index(0, ColunaDoCampo("CONCEITO")));
    EXPECT_LE(g->viewport()->mapTo(g, conceito.topRight()).x(), d->geometry().left()) << "Conceito in full beside them";
    const QImage rolada = j.grab().toImage();
    rolada.save(QString::fromStdString(teste::ArtefatoPng("janela-1280-rolada")));
    // What the user sees of the kept columns does not move with the scroll.
    for (QTableView* fixa : {Esquerda(), d}) {
        const QRect r(fixa->mapTo(&j, QPoint(0, 0)), fixa->size());
        EXPECT_EQ(rolada.copy(r), inicio.copy(r)) << fixa->objectName().toStdString();
    }

    // A cell beneath the kept columns, chosen with the keyboard, comes out
    // beside them; one kept in sight moves nothing.
    g->horizontalScrollBar()->setValue(0);
    const int fatFunc = ColunaDoCampo("FATURAMENTO_FUNC");
    g->setCurrentIndex(Modelo()->index(0, fatFunc));
    QApplication::processEvents();
    EXPECT_LE(g->viewport()->mapTo(g, g->visualRect(Modelo()->index(0, fatFunc)).topRight()).x(), d->geometry().left());
    const int rolagem = g->horizontalScrollBar()->value();
    EXPECT_GT(rolagem, 0);
    g->setCurrentIndex(Modelo()->index(1, ColunaDoCampo("PREMIACAO_TOTAL")));
    QApplication::processEvents();
    EXPECT_EQ(g->horizontalScrollBar()->value(), rolagem);
    g->setCurrentIndex(Modelo()->index(1, 1));
    QApplication::processEvents();
    EXPECT_EQ(g->horizontalScrollBar()->value(), rolagem) << "nor on the left";

    // A click on "P. Total" in the kept titles ranks by it, descending, as a
    // click on the grid's own title does.
    auto ordem = [&] {
        QStringList r;
        for (int l = 0; l < Modelo()->rowCount(); ++l) r << Modelo()->Texto(l, 1);
        return r;
    };
    const int total = ColunaDoCampo("PREMIACAO_TOTAL");
    QHeaderView* titulos = d->horizontalHeader();
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                      QPoint(titulos->sectionViewportPosition(total) + 5, titulos->height() / 2));
    QApplication::processEvents();
    const QStringList pelaDireita = ordem();
    for (int l = 1; l < Modelo()->rowCount(); ++l)
        EXPECT_GE(Modelo()->Leitor().ValorDe(l - 1, total).ComoReal(), Modelo()->Leitor().ValorDe(l, total).ComoReal());
    emit g->horizontalHeader()->sectionClicked(1);  // by name first, then the grid's own "P. Total"
    QApplication::processEvents();
    EXPECT_NE(ordem(), pelaDireita);
    emit g->horizontalHeader()->sectionClicked(total);
    QApplication::processEvents();
    EXPECT_EQ(ordem(), pelaDireita);
    EXPECT_EQ(pelaDireita.first(), "ALFA");

    // Wide enough for every column, the columns are in sight at their place.
    container_->resize(2400, 720);
    j.MostrarMaximizado();
    QApplication::processEvents();
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(Esquerda()->isVisible());
}

// In the Índices and Pontos views D.Ped. shows 0,00 for a red, a yellow and a
// blue branch: each cell's tooltip gives the index the colour was decided by,
// every digit of it, the band and the band's limits. The concept's cell too,
// in every view; the Normal view's amounts need none.
TEST_F(LeituraJanelaTest, DicaDaFaixaDizOValorInteiroEOsLimites) {
    AbrirNaTela();
    const QString limites = QStringLiteral(
        "Limites do trimestre (menor é melhor): vermelho a partir de 0,004; amarelo de 0,002 até antes de 0,004; "
        "verde de 0,001 até antes de 0,002; azul abaixo de 0,001");
    const int dped = ColunaDoCampo("DEV_PEDIDOS");
    ASSERT_GE(dped, 0);
    EXPECT_EQ(DicaDaCelula(LinhaDe("ALFA"), dped), "");
    for (const char* vista : {"ndices1", "Pontos1"}) {
        Visao(vista);
        const int c = ColunaDoCampo("CDEV_PEDIDOS");
        const struct {
            const char* filial;
            const char* indice;
            const char* faixa;
        } casos[] = {{"ALFA", "0,004", "Vermelho"}, {"BETA", "0,003", "Amarelo"}, {"GAMA", "0,0005", "Azul"}};
        for (const auto& k : casos) {
            const int l = LinhaDe(k.filial);
            if (std::string(vista) == "ndices1") EXPECT_EQ(Modelo()->Texto(l, c), "0,00") << k.filial;
            const QString dica = DicaDaCelula(l, c);
            EXPECT_TRUE(dica.startsWith(QStringLiteral("Índice que decide a cor: ") + k.indice)) << dica.toStdString();
            EXPECT_TRUE(dica.contains(QStringLiteral("\nFaixa: ") + k.faixa + "\n")) << dica.toStdString();
            EXPECT_TRUE(dica.endsWith(limites)) << dica.toStdString();
        }
        // The fixed bands of the debt towards the head branch, with their limits.
        EXPECT_EQ(DicaDaCelula(LinhaDe("BETA"), ColunaDoCampo("CENDIV_QUELVA")),
                  "Valor que decide a cor: 152.000,5\nFaixa: Amarelo\nLimites fixos (menor é melhor): vermelho a partir "
                  "de 155.000; amarelo de 150.000 até antes de 155.000; verde de 145.000 até antes de 150.000; azul "
                  "abaixo de 145.000");
    }
    Visao("Normal1");
    const QString conceito = DicaDaCelula(LinhaDe("ALFA"), ColunaDoCampo("CONCEITO"));
    EXPECT_TRUE(conceito.startsWith("Conceito: ")) << conceito.toStdString();
    EXPECT_TRUE(conceito.endsWith("Limites do conceito: vermelho abaixo de 40; amarelo de 40 até antes de 60; verde de "
                                  "60 até antes de 70; azul a partir de 70"))
        << conceito.toStdString();
    EXPECT_EQ(DicaDaCelula(LinhaDe("ALFA"), ColunaDoCampo("OBS")), "nota") << "the observation keeps its own";
}

}  // namespace
}  // namespace quodrel
