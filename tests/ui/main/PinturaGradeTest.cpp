// Grade1 as painted by its delegate, which keeps each cell's colours and
// shaped text between paints, under its own style, against the same grid
// painted the plain way from scratch under the application's style: the same bytes after every kind of change that must drop what
// was kept. Then the amounts a column is too narrow for: the tooltip with the
// whole value and the fit of a column by a double click on its title's border.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QScreen>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "data/TDataSetMemoria.h"
#include "data/TVumoIBDatabase.h"
#include "data/Utilitarios.h"
#include "scoring/Catalogo.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/Artefatos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/DialogosTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/PinturaDireta.h"
#include "ui/MensageiroDialogos.h"
#include "ui/main/DelegadoGrade1.h"
#include "ui/main/ModeloPremiacao.h"
#include "ui/main/TFormPrincipal.h"

namespace quodrel {
namespace {

using teste::Colunas;

std::string Artefato(const std::string& nome) { return teste::ArtefatoPng(nome); }

Colunas Linha(double bike, const Colunas& mais = {}) {
    Colunas c = {{"TRIMESTRE_ATUAL_BIKE", bike}, {"META_VENDA_BIKE", 100000}, {"TRIMESTRE_ATUAL_MOTO", 40000},
                 {"META_VENDA_MOTO", 50000},      {"TRIMESTRE_ATUAL_GERAL", 150000}, {"META_VENDA", 160000},
                 {"VENDA_TOTAL", 900000},         {"PERDIDOS", 250},               {"PERDIDOS_ANTERIOR", 300},
                 {"CAPITAL_GIRO", 7000},          {"CAPITAL_GIRO_ANTERIOR", 6500}, {"VARIEDADE", 300},
                 {"VARIEDADE_ANTERIOR", 290},     {"LINHAS", 900},                 {"LINHAS_ANTERIOR", 850},
                 {"ENDIV_QUELVA", 146000},        {"DESPESAS", 12000},             {"RENTABILIDADE", 30000}};
    for (const auto& [k, v] : mais) c[k] = v;
    return c;
}

class PinturaGradeTest : public ::testing::Test {
protected:
    static constexpr int kAmplo = 1234567890;  // an amount no column of the catalogue holds

    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        banco_ = teste::NovoBancoCentral();
        for (const char* k : {"VENDAS_BIKE", "VENDAS_MOTO", "VENDAS_GERAL", "RENTABILIDADE", "CAPITAL_GIRO"})
            teste::InserirLimites(banco_, 2, 2024, k, 100, 90, 100, 80, 90, 80);
        teste::InserirLimites(banco_, 2, 2024, "CONCEITO", 70, 60, 70, 40, 60, 40);
        teste::InserirPesos(banco_, 2, 2024, {{"PESO1", 50}, {"PESO4", 50}, {"VARIACAO2", 50}, {"VARIACAO4", 90},
                                               {"SALARIO1", 10}});
        // Every kind of cell: bands of each colour, a row stopped at its first
        // indicator (no goal) and one stopped at "Rentab." (no sales), notes,
        // a negative amount, a name and an amount wider than their columns.
        teste::InserirResultado(banco_, "ALFA", 2, 2024, Linha(120000), "nota");
        teste::InserirResultado(banco_, "BETA", 2, 2024, Linha(85000, {{"CAPITAL_GIRO", -350.5}}));
        teste::InserirResultado(banco_, "GAMA", 2, 2024, Linha(95000, {{"META_VENDA_BIKE", 0}}));
        teste::InserirResultado(banco_, "DELTA", 2, 2024, Linha(70000, {{"TRIMESTRE_ATUAL_GERAL", 0}}), "outra");
        teste::InserirResultado(banco_, "FILIAL DE NOME MUITO COMPRIDO", 2, 2024, Linha(101000));
        teste::InserirResultado(banco_, "EPSILON", 2, 2024, Linha(kAmplo + 0.12));
        teste::Executar(banco_, "UPDATE QUODREL SET ATUALIZADO = '2024-06-25'");
        container_ = std::make_unique<QWidget>();
        container_->resize(1500, 400);
        container_->show();
        auto sessao = std::make_unique<SessaoTrimestre>([] { return DataDe(2024, 6, 30); });
        teste::Configurar(*sessao, banco_);
        janela_ = new TFormPrincipal(container_.get(), std::move(sessao),
                                     std::make_unique<MensageiroDialogos>(container_.get()));
        grade_ = janela_->findChild<QTableView*>(QStringLiteral("Grade1"));
        modelo_ = qobject_cast<ModeloPremiacao*>(grade_->model());
        delegado_ = static_cast<DelegadoGrade1*>(grade_->itemDelegate());
        testador_ = std::make_unique<QAbstractItemModelTester>(modelo_,
                                                               QAbstractItemModelTester::FailureReportingMode::Fatal);
        janela_->Sessao().Conectar();
        janela_->AbrirTrimestreAtual();
        janela_->Exibir();
        QApplication::processEvents();
        direta_ = std::make_unique<teste::PinturaDireta>(*delegado_);
    }
    void TearDown() override {
        testador_.reset();
        janela_->close();
        QApplication::processEvents();
        container_.reset();
    }

    QImage Imagem() { return grade_->grab().toImage(); }

    // The grid painted by its delegate twice (what it works out, then what it
    // kept), and painted plainly; all three the same bytes.
    void Comparar(const std::string& caso) {
        SCOPED_TRACE(caso);
        ASSERT_EQ(grade_->itemDelegate(), delegado_);
        const QImage primeira = Imagem(), segunda = Imagem();
        QImage direta;
        {
            teste::GradeComum comum(*grade_, *direta_);
            ASSERT_TRUE(comum.Completa());
            direta = Imagem();
        }
        ASSERT_EQ(grade_->itemDelegate(), delegado_);
        ASSERT_EQ(direta.format(), primeira.format());
        ASSERT_EQ(direta.size(), primeira.size());
        const bool iguais = primeira == direta && segunda == direta &&
                            std::memcmp(segunda.constBits(), direta.constBits(), static_cast<size_t>(direta.sizeInBytes())) == 0;
        if (!iguais) {
            primeira.save(QString::fromStdString(Artefato("grade-" + caso + "-delegado")));
            direta.save(QString::fromStdString(Artefato("grade-" + caso + "-direta")));
        }
        EXPECT_TRUE(iguais) << "pixels differ; both images saved";
        // Each step must show something new, or a stale cell would go unseen.
        if (!anterior_.isNull()) EXPECT_NE(direta, anterior_) << "the change showed nothing";
        anterior_ = direta;
    }

    std::string banco_;
    std::unique_ptr<QWidget> container_;
    TFormPrincipal* janela_ = nullptr;
    QTableView* grade_ = nullptr;
    ModeloPremiacao* modelo_ = nullptr;
    DelegadoGrade1* delegado_ = nullptr;
    std::unique_ptr<QAbstractItemModelTester> testador_;
    std::unique_ptr<teste::PinturaDireta> direta_;
    QImage anterior_;
};

TEST_F(PinturaGradeTest, OsMesmosPixelsDepoisDeCadaMudanca) {
    Comparar("aberta");
    grade_->setCurrentIndex(modelo_->index(1, 2));
    Comparar("selecao");
    grade_->setCurrentIndex(modelo_->index(3, 25));
    Comparar("outra-selecao");

    // New values in place: the model says dataChanged.
    auto& ds = janela_->Sessao().Resultados();
    ds.SetRecNo(2);
    ds.AtribuirArmazenado("TRIMESTRE_ATUAL_BIKE", Valor(40000.0));
    janela_->Sessao().Recalcular();
    Comparar("valores");

    // Flags of the figures' check: marks on an indicator's cell, on a name
    // and on the four figures of a database that did not move.
    const auto sinal = [](const char* filial, const char* coluna, RegraConferencia r) {
        Sinalizacao s;
        s.filial = filial;
        s.figura = IndiceFiguraConferida(coluna);
        s.regra = r;
        return s;
    };
    const ConferenciaTrimestre conferencia(
        2, 2024, {},
        {sinal("ALFA", "VENDA_TOTAL", RegraConferencia::Zerado), sinal("BETA", "TRIMESTRE_ATUAL_BIKE", RegraConferencia::ForaDoPadrao),
         sinal("FILIAL DE NOME MUITO COMPRIDO", "", RegraConferencia::Parado)});
    modelo_->DefinirConferencia(&conferencia);
    Comparar("conferencia");

    grade_->setColumnWidth(2, 30);
    grade_->setColumnWidth(10, 120);
    Comparar("larguras");
    grade_->setColumnWidth(3, 6);  // narrower than the ellipsis
    Comparar("coluna-estreita");

    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    grade_->setFont(f);
    Comparar("fonte");

    QPalette p = grade_->palette();
    p.setColor(QPalette::Highlight, QColor(200, 30, 30));
    p.setColor(QPalette::HighlightedText, QColor(250, 250, 0));
    p.setColor(QPalette::Base, QColor(240, 240, 255));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(90, 90, 90));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, QColor(0, 200, 200));
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(225, 225, 225));
    grade_->setPalette(p);
    Comparar("paleta");

    // Disabled, the palette is the same but its group is not.
    grade_->setCurrentIndex(modelo_->index(0, 1));
    Comparar("selecao-com-paleta");
    grade_->setEnabled(false);
    Comparar("desabilitada");
    grade_->setEnabled(true);
    Comparar("habilitada");

    emit grade_->horizontalHeader()->sectionClicked(1);  // ranked by name: the same rows in another order
    Comparar("ordem");

    for (QAction* a : janela_->findChildren<QAction*>())
        if (a->objectName() == "ndices1") a->trigger();
    QApplication::processEvents();
    Comparar("indices");

    grade_->verticalHeader()->setDefaultSectionSize(24);
    Comparar("altura");

    // Wider than the window: scrolled, the cells start left of the viewport.
    grade_->setColumnWidth(1, 700);
    QApplication::processEvents();
    ASSERT_GT(grade_->horizontalScrollBar()->maximum(), 0);
    grade_->horizontalScrollBar()->setValue(grade_->horizontalScrollBar()->maximum() / 2);
    Comparar("rolada");

    // A quarter with no rows: only background.
    teste::DialogosTeste dialogos;  // whatever it says of a quarter never collected
    janela_->AbrirTrimestre(3, 2024);
    ASSERT_EQ(modelo_->rowCount(), 0);
    Comparar("vazia");
}

// On the screen the grid repaints only what changed, over what its backing
// store holds: a moved selection and a hover repaint a few cells.
TEST_F(PinturaGradeTest, NaTelaOsMesmosPixels) {
    QWidget* topo = grade_->window();
    auto tela = [&] {
        QApplication::processEvents();
        // What the window's backing store holds, not a new rendering.
        const QPoint canto = grade_->mapTo(topo, QPoint(0, 0));
        return topo->screen()
            ->grabWindow(topo->winId(), canto.x(), canto.y(), grade_->width(), grade_->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    auto plana = [&] {
        teste::GradeComum comum(*grade_, *direta_);
        grade_->viewport()->update();
        return tela();
    };
    topo->repaint();
    const QImage inicio = tela();
    inicio.save(QString::fromStdString(Artefato("grade-tela")));
    EXPECT_EQ(inicio, plana());
    grade_->setCurrentIndex(modelo_->index(2, 5));
    const QImage selecionada = tela();
    EXPECT_NE(selecionada, inicio);
    EXPECT_EQ(selecionada, plana());
    grade_->setCurrentIndex(modelo_->index(4, 20));
    const QImage outra = tela();
    EXPECT_EQ(outra, plana());
    if (outra != plana()) outra.save(QString::fromStdString(Artefato("tela-delegado")));
}

TEST_F(PinturaGradeTest, ValorCortadoMostraTudoNaDica) {
    const int linha = [&] {
        for (int r = 0; r < modelo_->rowCount(); ++r)
            if (modelo_->Texto(r, 1) == "EPSILON") return r;
        return -1;
    }();
    ASSERT_GE(linha, 0);
    const QModelIndex amplo = modelo_->index(linha, 2), cabe = modelo_->index(linha, 3);
    EXPECT_EQ(modelo_->Texto(linha, 2), "1.234.567.890,12");
    // Over the view the user sees there: "Pos." and "Loja" are kept in sight
    // by a view of their own laid over the grid.
    auto* fixa = janela_->findChild<QTableView*>(QStringLiteral("Grade1Fixa"));
    ASSERT_NE(fixa, nullptr);
    auto dica = [&](const QModelIndex& i) {
        QTableView* v = i.column() < 2 ? fixa : grade_;
        const QPoint centro = v->visualRect(i).center();
        QHelpEvent e(QEvent::ToolTip, centro, v->viewport()->mapToGlobal(centro));
        QApplication::sendEvent(v->viewport(), &e);
        return e.isAccepted();
    };
    EXPECT_FALSE(dica(cabe)) << "an amount that fits has no tooltip";
    EXPECT_FALSE(QToolTip::isVisible());
    ASSERT_TRUE(dica(amplo));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "1.234.567.890,12");
    QToolTip::hideText();

    // Cut names show in full too; the observation keeps its own tooltip.
    for (int r = 0; r < modelo_->rowCount(); ++r)
        if (modelo_->Texto(r, 1).startsWith("FILIAL DE")) {
            ASSERT_TRUE(dica(modelo_->index(r, 1)));
            EXPECT_EQ(QToolTip::text(), "FILIAL DE NOME MUITO COMPRIDO");
        }
    for (int r = 0; r < modelo_->rowCount(); ++r)
        if (modelo_->Texto(r, 1) == "ALFA") {
            ASSERT_TRUE(dica(modelo_->index(r, 25)));
            EXPECT_EQ(QToolTip::text(), "nota");
        }
    QToolTip::hideText();
}

TEST_F(PinturaGradeTest, DuploCliqueNaBordaDoTituloAjustaAColuna) {
    QHeaderView* titulos = grade_->horizontalHeader();
    const auto ordem = [&] {
        std::vector<QString> r;
        for (int i = 0; i < modelo_->rowCount(); ++i) r.push_back(modelo_->Texto(i, 1));
        return r;
    };
    const auto antes = ordem();
    QStyleOptionViewItem opcao;
    opcao.initFrom(grade_->viewport());
    opcao.font = grade_->font();
    opcao.fontMetrics = QFontMetrics(opcao.font);
    auto cortadas = [&](int coluna) {
        int n = 0;
        for (int r = 0; r < modelo_->rowCount(); ++r) {
            opcao.rect = grade_->visualRect(modelo_->index(r, coluna));
            n += delegado_->Cortado(opcao, modelo_->index(r, coluna));
        }
        return n;
    };
    ASSERT_EQ(titulos->sectionSize(2), 62);
    ASSERT_EQ(cortadas(2), 1);
    const int larguraMoto = titulos->sectionSize(3);

    const QPoint borda(titulos->sectionViewportPosition(2) + titulos->sectionSize(2) - 1, titulos->height() / 2);
    QTest::mouseDClick(titulos->viewport(), Qt::LeftButton, {}, borda);
    QApplication::processEvents();
    EXPECT_GT(titulos->sectionSize(2), 62);
    EXPECT_EQ(cortadas(2), 0) << "every amount of the column in full";
    EXPECT_EQ(titulos->sectionSize(3), larguraMoto) << "only that column";
    EXPECT_EQ(ordem(), antes) << "a double click on a border is no title click: no ranking";
    EXPECT_EQ(kColunasGrade[2].largura, 62) << "the catalogue keeps the initial width";
    EXPECT_TRUE(grade_->grab().save(QString::fromStdString(Artefato("grade-coluna-ajustada"))));

    // The width chosen stays through a change of view, as any other width does.
    const int ajustada = titulos->sectionSize(2);
    for (QAction* a : janela_->findChildren<QAction*>())
        if (a->objectName() == "Pontos1") a->trigger();
    QApplication::processEvents();
    EXPECT_EQ(titulos->sectionSize(2), ajustada);

    // A name column fits its longest name, from the title the user sees: the
    // one kept in sight over the grid's.
    auto* fixa = janela_->findChild<QTableView*>(QStringLiteral("Grade1Fixa"));
    ASSERT_NE(fixa, nullptr);
    QHeaderView* titulosFixos = fixa->horizontalHeader();
    const QPoint bordaLoja(titulosFixos->sectionViewportPosition(1) + titulosFixos->sectionSize(1) - 1,
                           titulosFixos->height() / 2);
    ASSERT_EQ(cortadas(1), 1);
    QTest::mouseDClick(titulosFixos->viewport(), Qt::LeftButton, {}, bordaLoja);
    QApplication::processEvents();
    EXPECT_EQ(cortadas(1), 0);
    EXPECT_EQ(fixa->columnWidth(1), grade_->columnWidth(1));
    EXPECT_EQ(fixa->width(), grade_->columnWidth(0) + grade_->columnWidth(1)) << "the kept columns follow";
    EXPECT_EQ(ordem(), antes) << "no ranking from the kept titles either";
    EXPECT_TRUE(janela_->grab().save(QString::fromStdString(Artefato("janela-loja-ajustada"))));
}

}  // namespace
}  // namespace quodrel
