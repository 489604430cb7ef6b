// The grid's model over rows built in memory: what each change of the
// dataset tells the views; and, in the window, what a ranking by a title
// click does to the indexes the window and its views keep.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>

#include "data/Mensageiro.h"
#include "data/TDataSetMemoria.h"
#include "tests/support/DialogosTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/LinhasTeste.h"
#include "ui/explain/TPainelExplicacao.h"
#include "ui/main/ModeloPremiacao.h"
#include "ui/main/TFormPrincipal.h"

namespace quodrel {
namespace {

TEST(ModeloPremiacao, RecargaOrdemERecalculo) {
    // The model takes the locale when new rows come.
    const QLocale antes;
    QLocale::setDefault(QLocale::c());
    struct Restaurar {
        QLocale l;
        ~Restaurar() { QLocale::setDefault(l); }
    } restaurar{antes};
    TDataSetMemoria ds;
    ds.DefinirCampo({"DOBRO", TipoCampo::Real, true, "Dobro", "#,###,###,##0.00"});
    double fator = 2;
    ds.OnCalcFields = [&](TDataSetMemoria& d) { d.FieldByName("DOBRO").SetAsFloat(d.FieldByName("N").AsFloat() * fator); };
    ModeloPremiacao m(ds);
    QAbstractItemModelTester testador(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    m.DefinirCampos({"FILIAL", "N", "DOBRO"});
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    QSignalSpy layout(&m, &QAbstractItemModel::layoutChanged);
    QSignalSpy dados(&m, &QAbstractItemModel::dataChanged);

    ds.CarregarLinhas({{"FILIAL", TipoCampo::Texto}, {"N", TipoCampo::Real}},
                      {{Valor("A"), Valor(1.0)}, {Valor("B"), Valor(3.0)}, {Valor("C"), Valor(2.0)}});
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Dobro");

    ds.SetIndexFieldNames("FILIAL");
    layout.clear();
    ds.AddIndexDef({"DESC", "N", ixDescending});
    ds.SetIndexName("DESC");
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(reset.count(), 1) << "the same rows in another order: no reset";
    EXPECT_EQ(m.index(0, 0).data().toString(), "B");

    fator = 10;
    ds.Recalcular();
    EXPECT_EQ(dados.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(dados.at(0).at(0).value<QModelIndex>(), m.index(0, 0));
    EXPECT_EQ(dados.at(0).at(1).value<QModelIndex>(), m.index(2, 2));
    EXPECT_EQ(m.Texto(0, 2), "30.00");

    ds.Close();
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(m.rowCount(), 0);
}

// A new order moves every persistent index to where its row of data went.
TEST(ModeloPremiacao, IndicesPersistentesSeguemALinhaNaNovaOrdem) {
    TDataSetMemoria ds;
    ModeloPremiacao m(ds);
    QAbstractItemModelTester testador(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    m.DefinirCampos({"FILIAL", "N"});
    ds.CarregarLinhas({{"FILIAL", TipoCampo::Texto}, {"N", TipoCampo::Real}},
                      {{Valor("A"), Valor(1.0)}, {Valor("B"), Valor(3.0)}, {Valor("C"), Valor(2.0)}});
    const QPersistentModelIndex a(m.index(0, 1)), c(m.index(2, 0));
    ds.AddIndexDef({"DESC", "N", ixDescending});
    ds.SetIndexName("DESC");  // B, C, A
    EXPECT_EQ(a.row(), 2);
    EXPECT_EQ(a.column(), 1);
    EXPECT_EQ(c.row(), 1);
    EXPECT_EQ(m.Texto(a.row(), 0), "A");
    EXPECT_EQ(m.Texto(c.row(), 0), "C");
    ds.SetIndexFieldNames("FILIAL");
    EXPECT_EQ(a.row(), 0);
    EXPECT_EQ(c.row(), 2);
}

class OrdemNaJanelaTest : public teste::JanelaComBanco {
protected:
    void SetUp() override {
        JanelaComBanco::SetUp();
        teste::InserirLimites(banco_, 2, 2024, "VENDAS_BIKE", 100, 90, 100, 80, 90, 80);
        teste::InserirPesos(banco_, 2, 2024, {{"PESO1", 100}, {"VARIACAO2", 50}, {"VARIACAO4", 100}});
        for (const auto& [filial, bike] : {std::pair{"ALFA", 120000.0}, {"BETA", 70000.0}, {"GAMA", 85000.0}})
            teste::InserirResultado(banco_, filial, 2, 2024, teste::LinhaSoBike(bike));
        teste::DialogosTeste avisos;  // never collected: the 30-day notice
        Abrir();
    }
    // A click on a column's title, as the user makes it.
    void ClicarTitulo(int coluna) {
        QHeaderView* t = Grade1()->horizontalHeader();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                          QPoint(t->sectionViewportPosition(coluna) + t->sectionSize(coluna) / 2, t->height() / 2));
        QApplication::processEvents();
    }
    QString Filial(const QModelIndex& i) { return Modelo()->Texto(i.row(), 1); }
};

// Ranked by concept (ALFA blue, GAMA yellow, BETA red), then by a click on
// "Loja" (by name, descending: GAMA, BETA, ALFA): the selected cell, and the
// cell the grid's menu was opened on, stay on their branch.
TEST_F(OrdemNaJanelaTest, CliqueNoTituloMantemCelulasNaMesmaFilial) {
    ASSERT_EQ(Filial(Modelo()->index(0, 0)), "ALFA");
    ASSERT_EQ(LinhaDe("BETA"), 2);
    const int bike = ColunaDoCampo("TRIMESTRE_ATUAL_BIKE");
    Grade1()->setCurrentIndex(Modelo()->index(LinhaDe("BETA"), bike));
    auto* menu = teste::W<QMenu>(*janela_, "MenuGrade1");
    const QModelIndex alfa = Modelo()->index(LinhaDe("ALFA"), bike);
    emit Grade1()->customContextMenuRequested(Grade1()->visualRect(alfa).center());
    QApplication::processEvents();
    menu->hide();

    ClicarTitulo(1);
    ASSERT_EQ(Filial(Modelo()->index(0, 0)), "GAMA") << "ranked by name";
    const QModelIndex atual = Grade1()->currentIndex();
    EXPECT_EQ(Filial(atual), "BETA");
    EXPECT_EQ(atual.column(), bike);
    EXPECT_TRUE(Grade1()->selectionModel()->isSelected(Modelo()->index(LinhaDe("BETA"), bike)));

    // The menu's explanation is of the cell it was opened on.
    teste::DialogosTeste dialogos;
    teste::W<QAction>(*janela_, "ExplicarCelula1")->trigger();
    QApplication::processEvents();
    auto* painel = janela_->findChild<TPainelExplicacao*>(QStringLiteral("PainelExplicacao"));
    ASSERT_NE(painel, nullptr);
    EXPECT_TRUE(painel->Texto().contains("ALFA")) << painel->Texto().toStdString();
    EXPECT_FALSE(painel->Texto().contains("GAMA")) << painel->Texto().toStdString();
}

TEST(ModeloPremiacao, ColunasDaGradeVemDoCatalogo) {
    const auto normal = CamposGrade1(0), calculada = CamposGrade1(1);
    ASSERT_EQ(normal.size(), 26u);
    EXPECT_EQ(normal[2], "TRIMESTRE_ATUAL_BIKE");
    EXPECT_EQ(calculada[2], "CTRIMESTRE_ATUAL_BIKE");
    EXPECT_EQ(normal[21], "CONCEITO");
    EXPECT_EQ(calculada[25], "OBS");
}

}  // namespace
}  // namespace quodrel
