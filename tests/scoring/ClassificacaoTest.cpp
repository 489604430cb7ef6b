// The ranking by a clicked title, and the command-line tool that opens and
// ranks a quarter the way the window does.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <sys/wait.h>

#include "data/Mensageiro.h"
#include "data/TVumoIBDatabase.h"
#include "data/Utilitarios.h"
#include "schema/Colunas.h"
#include "scoring/CamposPremiacao.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/Processo.h"
#include "tests/support/LinhasTeste.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

using teste::Colunas;

// Every row scores only through Vendas Bike (weight 100): an index below 100
// is yellow (30 points), from 100 on blue (50 points). The debt is high (red,
// no points with VARIACAO1 0).
Colunas Linha(double bike, double meta = 100000) {
    // With the default goal, 50000 gives an index of 50 and 150000 one of 150. A goal of 0 has no
    // index, which is how a row is made to fault.
    return {{"TRIMESTRE_ATUAL_BIKE", bike}, {"META_VENDA_BIKE", meta}, {"TRIMESTRE_ATUAL_MOTO", 1},
            {"META_VENDA_MOTO", 1},         {"TRIMESTRE_ATUAL_GERAL", 100000}, {"META_VENDA", 100000},
            {"VENDA_TOTAL", 1},             {"PERDIDOS_ANTERIOR", 1},          {"VARIEDADE_ANTERIOR", 1},
            {"LINHAS", 1},                  {"LINHAS_ANTERIOR", 1},            {"ENDIV_QUELVA", 200000},
            {"EXPECTATIVA_BIKE", 12.34525}, {"EXPECTATIVA_MOTO", 1},           {"EXPECTATIVA_BALCAO", 2},
            {"EXPECTATIVA_GERAL", 3}};
}

// Returns what identifies the new database, so the fixture, a session and the command-line tool
// can each open the same four rows. They go in by name, an order that differs from the ranking by
// concept.
std::string BancoDeClassificacao() {
    const auto banco = teste::NovoBancoCentral();
    teste::InserirLimites(banco, 4, 2024, "VENDAS_BIKE", 100, 1e9, 1e9, 0, 100, 0);
    // With the whole weight of 100 on the one indicator that scores, the concept equals its
    // points: 30 for yellow, 50 for blue.
    teste::InserirPesos(banco, 4, 2024, {{"PESO1", 100}, {"VARIACAO2", 30}, {"VARIACAO4", 50}, {"SALARIO1", 10}});
    // Concepts: ALFA 30, BETA faulted (no goal), "CAMPO, SUL" 30, DELTA 50.
    teste::InserirResultado(banco, "ALFA", 4, 2024, Linha(50000));
    // The quotes in the note, and the comma in the next branch's name, exercise the CSV quoting of
    // the ranking tool.
    teste::InserirResultado(banco, "BETA", 4, 2024, Linha(500, 0), "vai \"bem\"");
    teste::InserirResultado(banco, "CAMPO, SUL", 4, 2024, Linha(50000));
    teste::InserirResultado(banco, "DELTA", 4, 2024, Linha(150000));
    return banco;
}

// Walks the dataset's own cursor and puts it back on the first row, so a field read after this
// call belongs to the first branch in the current order.
std::vector<std::string> Ordem(TDataSetMemoria& ds) {
    std::vector<std::string> r;
    for (ds.First(); !ds.Eof(); ds.Next()) r.push_back(ds.FieldByName("FILIAL").AsString());
    ds.First();
    return r;
}

class ClassificacaoTest : public ::testing::Test {
protected:
    // The session is configured before it opens the quarter. AbrirResultados leaves the rows in
    // branch order, so each test starts from an unranked grid.
    void SetUp() override {
        banco_ = BancoDeClassificacao();
        teste::Configurar(db_, banco_);
        pr_ = std::make_unique<SessaoTrimestre>();
        teste::Configurar(*pr_, banco_);
        pr_->AbrirResultados(4, 2024);
    }
    // Reads the column through db_ and not the session's dataset, so it shows what a ranking
    // really stored.
    double IdxGeral(const std::string& filial) {
        return ConsultarFloat(db_, "SELECT IDX_GERAL FROM QUODREL WHERE FILIAL = '" + filial + "'");
    }

    std::string banco_;
    TVumoIBDatabase db_;
    std::unique_ptr<SessaoTrimestre> pr_;
};

TEST_F(ClassificacaoTest, PorConceitoGravaIdxGeralEOrdenaEstavel) {
    auto& ds = pr_->Resultados();
    ASSERT_EQ(Ordem(ds), (std::vector<std::string>{"ALFA", "BETA", "CAMPO, SUL", "DELTA"}));
    EXPECT_DOUBLE_EQ(ds.FieldByName("CONCEITO").AsFloat(), 30);
    pr_->Classificar("CONCEITO");
    // ALFA and "CAMPO, SUL" tie at 30 and keep the order they had before; BETA, without a concept,
    // goes last.
    EXPECT_EQ(Ordem(ds), (std::vector<std::string>{"DELTA", "ALFA", "CAMPO, SUL", "BETA"}));
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.FieldByName("Posicao").AsInteger(), 1);
    ds.Last();
    // Posicao follows the new order, not the load order: DELTA was loaded fourth and now reads 1,
    // BETA was second and now reads 4.
    EXPECT_EQ(ds.FieldByName("Posicao").AsInteger(), 4);
    EXPECT_TRUE(ds.FieldByName("CONCEITO").IsNull()) << "the faulted row has no concept";
    EXPECT_DOUBLE_EQ(IdxGeral("DELTA"), 50);
    EXPECT_DOUBLE_EQ(IdxGeral("ALFA"), 30);
    // An empty concept is stored as 0, not as null.
    EXPECT_DOUBLE_EQ(IdxGeral("BETA"), 0);
    EXPECT_EQ(pr_->TransacoesAbertas(), 0);
}

// A ranking writes only the rows whose stored value is not the one it
// would write: repeated, it writes none; a value another user changed is
// written again. In both modes (the web server stores four decimals).
TEST(ClassificacaoRepetida, NaoGravaNenhumaLinha) {
    ServidorWebKiv servidor({});
    for (const bool web : {false, true}) {
        // A new database for each mode, so the count of writes starts at zero both times.
        const auto banco = BancoDeClassificacao();
        teste::Executar(banco, "CREATE TABLE GRAVACOES (FILIAL VARCHAR(30))");
        // The trigger fires for each row updated, even when the value stays the same, so a
        // needless write would show in the count.
        teste::Executar(banco, "CREATE TRIGGER CONTAR FOR QUODREL AFTER UPDATE AS BEGIN "
                               "INSERT INTO GRAVACOES VALUES (NEW.FILIAL); END");
        TVumoIBDatabase db;
        teste::Configurar(db, banco);
        const auto gravacoes = [&] { return ConsultarInteiro(db, "SELECT COUNT(*) FROM GRAVACOES"); };
        SessaoTrimestre s;
        teste::Configurar(s, banco);
        if (web) s.DefinirIni(teste::IniServidorWeb(servidor.Url()));
        // Opening the quarter this way also ranks it, and so already writes IDX_GERAL in the four
        // rows.
        s.AbrirTrimestre(4, 2024);
        EXPECT_EQ(gravacoes(), 4) << web << ": every row had no value yet";
        s.Classificar("CONCEITO");
        s.AbrirTrimestre(4, 2024);
        EXPECT_EQ(gravacoes(), 4) << web << ": repeated, nothing written";
        EXPECT_EQ(Ordem(s.Resultados()), (std::vector<std::string>{"DELTA", "ALFA", "CAMPO, SUL", "BETA"}));

        teste::Executar(banco, "UPDATE QUODREL SET IDX_GERAL = 7 WHERE FILIAL = 'ALFA'");
        // The update above fires the trigger too, so the count is taken after it: 4 becomes 5
        // here, and the ranking below makes it 6.
        const int antes = gravacoes();
        s.Classificar("CONCEITO");
        EXPECT_EQ(gravacoes(), antes + 1) << web << ": the value another user changed";
        EXPECT_EQ(ConsultarFloat(db, "SELECT IDX_GERAL FROM QUODREL WHERE FILIAL = 'ALFA'"), 30);

        // What the web server would store of a value is what counts as stored.
        TVumoIBDatabase conexao;
        teste::Configurar(conexao, banco);
        // The path is set before connecting, since it decides whether this connection goes through
        // the web server.
        if (web) conexao.CaminhoIni = teste::IniServidorWeb(servidor.Url());
        conexao.SetConnected(true);
        const ResultadosCentral resultados(conexao);
        // The first argument is the stored value, the second the one to write. At four decimals
        // 83.33333333 becomes 83.3333, so through the server nothing is left to write; a direct
        // connection sees two different numbers.
        EXPECT_EQ(resultados.IdxGeralGravado(83.3333, 83.33333333), web);
        EXPECT_EQ(resultados.IdxGeralGravado(83.33333333, 83.33333333), !web);
        // An empty value is not the same as 0, which is why BETA's row was among the first four
        // writes.
        EXPECT_FALSE(resultados.IdxGeralGravado(std::nullopt, 0));
    }
}

TEST_F(ClassificacaoTest, OutrosTitulos) {
    MensageiroGravador m;
    pr_->Avisos = &m;
    auto& ds = pr_->Resultados();
    pr_->Classificar("Posicao");
    EXPECT_EQ(Ordem(ds), (std::vector<std::string>{"ALFA", "BETA", "CAMPO, SUL", "DELTA"}));
    pr_->Classificar("FILIAL");
    // A text title is also ranked from the highest down, here from Z to A.
    EXPECT_EQ(Ordem(ds), (std::vector<std::string>{"DELTA", "CAMPO, SUL", "BETA", "ALFA"}));
    pr_->Classificar("PREMIACAO_TOTAL");
    EXPECT_EQ(Ordem(ds).front(), "DELTA");
    // IDX_GERAL takes the value of whichever title was ranked. Ordem left the cursor on DELTA, so
    // the field is that branch's.
    EXPECT_DOUBLE_EQ(IdxGeral("DELTA"), ds.FieldByName("PREMIACAO_TOTAL").AsFloat());
    EXPECT_TRUE(m.registros.empty());
    pr_->Classificar("CTRIMESTRE_ATUAL_BIKE");  // a calculated column cannot be sorted on
    ASSERT_EQ(m.registros.size(), 1u);
    // A result of 0 from rfind means the text starts with this phrase; what follows it is left
    // unchecked.
    EXPECT_EQ(m.registros[0].texto.rfind("Não é possível ordenar por essa coluna: ", 0), 0u);
}

using Saida = teste::SaidaProcesso;
Saida Rodar(const std::string& argumentos) { return teste::Rodar(QUODREL_CLI, argumentos); }

// Drops a trailing carriage return, so both line endings compare alike. The final line break adds
// no empty entry, so a header and four rows count as 5.
std::vector<std::string> Linhas(const std::string& s) {
    std::vector<std::string> r;
    std::istringstream in(s);
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        r.push_back(l);
    }
    return r;
}

TEST(QuodrelCliRanking, ImprimeOTrimestreClassificadoEmCsv) {
    const auto banco = BancoDeClassificacao();  // detached: the tool's own process opens it
    const auto s = Rodar("ranking --database " + banco + " --quarter 4 --year 2024 --user SYSDBA --password x");
    ASSERT_EQ(s.codigo, 0) << s.texto;
    const auto linhas = Linhas(s.texto);
    ASSERT_EQ(linhas.size(), 5u) << s.texto;
    std::string cabecalho;
    // The stored columns come first, then the calculated ones, in the order of their arrays; only
    // the first name goes without a comma before it.
    for (const auto c : schema::kColunasQuodrel) cabecalho += std::string(cabecalho.empty() ? "" : ",") + std::string(c);
    for (const auto c : kCamposCalculados) cabecalho += "," + std::string(c);
    EXPECT_EQ(linhas[0], cabecalho);
    EXPECT_EQ(linhas[1].rfind("DELTA,100000,150000,1,", 0), 0u) << linhas[1];
    EXPECT_EQ(linhas[2].rfind("ALFA,", 0), 0u);
    EXPECT_EQ(linhas[3].rfind("\"CAMPO, SUL\",", 0), 0u);
    EXPECT_EQ(linhas[4].rfind("BETA,", 0), 0u);
    EXPECT_NE(linhas[4].find(",\"vai \"\"bem\"\"\","), std::string::npos) << "OBS quoted, quotes doubled";
    // The first row by branch name carries the expectations: 12.34525 in a
    // four-decimal box is 12.3452 (half to even), and the bike's average
    // growth is half of it.
    EXPECT_NE(linhas[2].find(",6.1726,"), std::string::npos) << linhas[2];
    // Stored IDX_GERAL shows the concept; the faulted row's calculated cells are empty.
    EXPECT_NE(linhas[4].find(",,,,,,,,,"), std::string::npos);

    // Only the exit code is checked here: the view and the four expectations must be accepted, and
    // the user may be left out.
    const auto pontos = Rodar("ranking --database " + banco + " --quarter 4 --year 2024 --view Pontos "
                              "--expectativas 10,0,0,0 --password x");
    ASSERT_EQ(pontos.codigo, 0) << pontos.texto;
}

TEST(QuodrelCliRanking, ErrosDeUsoEDeBanco) {
    // Code 2 means wrong usage and 1 a database that could not be opened. The cases with "x" must
    // end in 2, so the arguments are refused before the database matters.
    EXPECT_EQ(Rodar("").codigo, 2);
    EXPECT_EQ(Rodar("ranking --quarter 5 --year 2024 --database x").codigo, 2);
    // The view's name must match in case: "Pontos" is accepted above, "normal" is not.
    EXPECT_EQ(Rodar("ranking --quarter 1 --year 2024 --database x --view normal").codigo, 2);
    EXPECT_EQ(Rodar("ranking --quarter 1 --year 2024 --database x --expectativas 1,2,3").codigo, 2);
    EXPECT_EQ(Rodar("ranking --quarter 1 --year 2024 --database x --bogus 1").codigo, 2);
    const auto s = Rodar("ranking --quarter 1 --year 2024 --database " + teste::PastaTemporaria() +
                         "/nao-ha.fdb --password segredo");
    EXPECT_EQ(s.codigo, 1);
    // The message must name the database that failed but not repeat the password given.
    EXPECT_NE(s.texto.find("nao-ha.fdb"), std::string::npos) << s.texto;
    EXPECT_EQ(s.texto.find("segredo"), std::string::npos);
}

}  // namespace
}  // namespace quodrel
