// The in-memory dataset as the module uses it: a query over a real database,
// sorted and calculated in memory.
#include <gtest/gtest.h>

#include "data/Erros.h"
#include "data/Mensageiro.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "tests/support/BancoTeste.h"

namespace quodrel {
namespace {

// Each test gets a freshly opened query over one database made once for the suite. Opened, the
// rows stand as ALVORA 100, BRUNELA 200, CANDEIA 200, DORMIDA 50 and alvora 300, uppercase before
// lowercase, and the expected orders below all start from there.
class DataSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        banco_ = new std::string(teste::NovoBancoCentral());
        // Two rows share 200 so that stability shows.
        const char* linhas[][3] = {{"BRUNELA", "200", "3"}, {"ALVORA", "100", "1"}, {"CANDEIA", "200", "2"},
                                   {"DORMIDA", "50", "1"}, {"alvora", "300", "4"}};
        for (const auto& l : linhas)
            teste::Executar(*banco_, std::string("INSERT INTO QUODREL (FILIAL, TRIMESTRE_ATUAL_GERAL, LINHAS, "
                                                 "TRIMESTRE, ANO) VALUES ('") +
                                         l[0] + "', " + l[1] + ", " + l[2] + ", 1, 2024)");
    }
    static void TearDownTestSuite() { delete banco_; }

    void SetUp() override {
        teste::Configurar(db_, *banco_);
        q_.SetDatabase(&db_);
        q_.SetTransaction(&tr_);
        q_.DefinirCampo({"DOBRO", TipoCampo::Real, true, "Dobro", "#,##0.00"});
        q_.DefinirCampo({"Posicao", TipoCampo::Inteiro, true, "Pos.", ""});
        // Set before Open so that the rows can be calculated on loading. Posicao copies RecNo, so
        // a value left over from an earlier order would show after a sort, and calculos_ counts
        // the calls.
        q_.OnCalcFields = [this](TDataSetMemoria& ds) {
            ++calculos_;
            ds.FieldByName("DOBRO").SetAsFloat(ds.FieldByName("TRIMESTRE_ATUAL_GERAL").AsFloat() * 2);
            ds.FieldByName("Posicao").SetAsInteger(ds.RecNo());
        };
        q_.SetSQL("SELECT FILIAL, TRIMESTRE_ATUAL_GERAL, LINHAS FROM QUODREL\nORDER BY FILIAL");
        q_.Open();
    }

    // Walks the whole dataset in its current order and leaves the cursor at the end, so a test
    // that reads a row afterwards has to move it first.
    std::vector<std::string> Filiais() {
        std::vector<std::string> r;
        for (q_.First(); !q_.Eof(); q_.Next()) r.push_back(q_.FieldByName("FILIAL").AsString());
        return r;
    }

    static std::string* banco_;
    TVumoIBDatabase db_;
    // Declared after db_, whose address it takes, and before q_, which is given both in SetUp.
    // Destruction runs in reverse, so the query goes first and the database last.
    TVumoIBTransaction tr_{&db_};
    TVumoIBQuery q_;
    int calculos_ = 0;
};
std::string* DataSetTest::banco_ = nullptr;

TEST_F(DataSetTest, CursorECamposCalculados) {
    EXPECT_EQ(q_.RecordCount(), 5);
    EXPECT_EQ(q_.RecNo(), 1);
    EXPECT_TRUE(q_.Bof());
    EXPECT_EQ(q_.FieldByName("filial").AsString(), "ALVORA");  // names ignore case
    EXPECT_EQ(q_.FieldByName("DOBRO").AsFloat(), 200);
    EXPECT_EQ(q_.FieldByName("DOBRO").DisplayLabel(), "Dobro");
    // Last leaves Eof true while the cursor still stands on row 5, whose fields stay readable;
    // Prior moves to row 4 and clears it.
    q_.Last();
    EXPECT_TRUE(q_.Eof());
    EXPECT_EQ(q_.RecNo(), 5);
    EXPECT_EQ(q_.FieldByName("FILIAL").AsString(), "alvora");
    q_.Prior();
    EXPECT_FALSE(q_.Eof());
    EXPECT_EQ(q_.FieldByName("Posicao").AsInteger(), 4);
    // One calculation per row for five rows: moving the cursor and reading fields again did not
    // add calls.
    EXPECT_EQ(calculos_, 5);
    EXPECT_THROW(q_.FieldByName("NAO_EXISTE"), EErroDataSet);
    EXPECT_THROW(q_.FieldByName("FILIAL").SetAsFloat(1), EErroDataSet);
}

TEST_F(DataSetTest, OrdenarDescendenteEstavelERecalcula) {
    MensageiroGravador m;
    q_.OrdenarPorColuna("TRIMESTRE_ATUAL_GERAL", ixDescending, m);
    EXPECT_EQ(q_.IndexName(), "IDX_TRIMESTRE_ATUAL_GERAL");
    // The keys run 300, 200, 200, 100, 50. BRUNELA stays ahead of CANDEIA on the tie, so
    // descending order does not reverse equal rows.
    EXPECT_EQ(Filiais(), (std::vector<std::string>{"alvora", "BRUNELA", "CANDEIA", "ALVORA", "DORMIDA"}));
    q_.First();
    q_.Next();
    EXPECT_EQ(q_.FieldByName("Posicao").AsInteger(), 2);  // the calculation followed the new order
    EXPECT_EQ(q_.RecNo(), 2);
    // A refused sort is reported through the messenger, so an empty record means the sort was
    // accepted.
    EXPECT_TRUE(m.registros.empty());
}

TEST_F(DataSetTest, OrdenarVariosCamposAscendenteQualquerOpcao) {
    MensageiroGravador m;
    // With several columns the descending option has no effect. LINHAS ascends 1, 1, 2, 3, 4, and
    // the tie at 1 is settled by the second column, DORMIDA 50 before ALVORA 100.
    q_.OrdenarPorColuna("LINHAS;TRIMESTRE_ATUAL_GERAL", ixDescending, m);
    EXPECT_EQ(q_.IndexFieldNames(), "LINHAS;TRIMESTRE_ATUAL_GERAL");
    EXPECT_EQ(Filiais(), (std::vector<std::string>{"DORMIDA", "ALVORA", "CANDEIA", "BRUNELA", "alvora"}));
    EXPECT_TRUE(m.registros.empty());
}

TEST_F(DataSetTest, NomeLongoDeIndiceECaixa) {
    q_.ClearIndexDefs();
    q_.AddIndexDef({"X", "FILIAL", ixCaseInsensitive | ixDescending});
    q_.SetIndexName("X");
    // Equal keys ignoring case keep their previous order.
    EXPECT_EQ(Filiais(), (std::vector<std::string>{"DORMIDA", "CANDEIA", "BRUNELA", "ALVORA", "alvora"}));
    MensageiroGravador m;
    // No such column exists, so the sort is refused, yet its index definition remains and has
    // replaced X. The name is cut to 30 characters: the 4 of "IDX_" leave room for 26 of the 30
    // letters.
    q_.OrdenarPorColuna(std::string(30, 'A'), ixDescending, m);
    ASSERT_EQ(m.registros.size(), 1u);
    EXPECT_NE(m.registros[0].texto.find("Não é possível ordenar por essa coluna: "), std::string::npos);
    ASSERT_EQ(q_.IndexDefs().size(), 1u);
    EXPECT_EQ(q_.IndexDefs()[0].Name, "IDX_" + std::string(26, 'A'));
}

TEST_F(DataSetTest, CampoCalculadoNaoOrdenaEAvisa) {
    MensageiroGravador m;
    q_.OrdenarPorColuna("DOBRO", ixDescending, m);
    ASSERT_EQ(m.registros.size(), 1u);
    EXPECT_EQ(m.registros[0].tipo, MensageiroGravador::Tipo::Informacao);
    EXPECT_EQ(m.registros[0].texto.rfind("Não é possível ordenar por essa coluna: ", 0), 0u);
    EXPECT_EQ(q_.RecordCount(), 5);
    // The refusal leaves the rows loaded and the cursor on the first one.
    EXPECT_EQ(q_.FieldByName("Posicao").AsInteger(), 1);
}

TEST_F(DataSetTest, ControlesDesligadosAvisamUmaVezNoFim) {
    int avisos = 0;
    const int id = q_.Observar([&](TDataSetMemoria::Mudanca) { ++avisos; });
    // The sort and the stored value are two changes made while notices are held back; the observer
    // hears of them once, when controls are enabled again.
    q_.DisableControls();
    q_.OrdenarPorColuna("FILIAL", ixDescending, MensageiroPadrao());
    q_.AtribuirArmazenado("LINHAS", Valor(int64_t{9}));
    EXPECT_EQ(avisos, 0);
    q_.EnableControls();
    EXPECT_EQ(avisos, 1);
    // The observer holds a reference to the local avisos, while q_ outlives the test body, so it
    // is removed before that variable goes.
    q_.DeixarDeObservar(id);
}

TEST_F(DataSetTest, LocateExatoEReaberturaMantemIndice) {
    EXPECT_TRUE(q_.Locate("FILIAL", Valor("CANDEIA")));
    EXPECT_EQ(q_.RecNo(), 3);
    EXPECT_FALSE(q_.Locate("FILIAL", Valor("candeia")));
    q_.OrdenarPorColuna("FILIAL", ixDescending, MensageiroPadrao());
    q_.Close();
    EXPECT_FALSE(q_.Active());
    EXPECT_EQ(q_.RecordCount(), 0);
    q_.Open();
    // The SQL still orders by FILIAL ascending, so alvora coming first shows that the descending
    // index survived Close and was applied to the newly loaded rows.
    EXPECT_EQ(Filiais(), (std::vector<std::string>{"alvora", "DORMIDA", "CANDEIA", "BRUNELA", "ALVORA"}));
}

}  // namespace
}  // namespace quodrel
