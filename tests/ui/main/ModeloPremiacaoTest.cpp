// The grid's model over rows built in memory: what each change of the
// dataset tells the views.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "data/Mensageiro.h"
#include "data/TDataSetMemoria.h"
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
