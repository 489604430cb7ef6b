// What esquema atualizar adds, in both database modes: every object of the
// updatable scripts checked on its own, the missing ones created together in
// one statement, nothing else touched, and the scripts' statements read with
// their bodies whole.
#include <gtest/gtest.h>

#include <memory>

#include "data/TVumoIBDatabase.h"
#include "schema/AtualizacaoEsquema.h"
#include "schema/CriarBanco.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/EstadoTrimestre.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

TEST(AtualizacaoEsquema, ComandosDoScriptComCorposInteiros) {
    const auto c = schema::ComandosDoScript(
        "-- a comment; with a semicolon\n"
        "CREATE TABLE T (A VARCHAR(5) DEFAULT ';');\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN NEW.A = 'x;y'; END^\n"
        "SET TERM ; ^\n"
        "CREATE INDEX IX ON T (A);");
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0], "CREATE TABLE T (A VARCHAR(5) DEFAULT ';')");
    EXPECT_EQ(c[1], "CREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN NEW.A = 'x;y'; END");
    EXPECT_EQ(c[2], "CREATE INDEX IX ON T (A)");
}

// Every statement of the updatable scripts names an object the update can
// look for; a fresh database has them all.
TEST(AtualizacaoEsquema, TodoObjetoConferivelEUmBancoNovoTemTodos) {
    const auto objetos = schema::ObjetosAtualizaveis();
    std::vector<std::string> nomes;
    for (const auto& o : objetos) nomes.push_back(o.nome);
    EXPECT_EQ(nomes, (std::vector<std::string>{"GEN_QUODREL_HISTORICO", "QUODREL_HISTORICO",
                                               "IX_QUODREL_HISTORICO_TRIMESTRE", "QUODREL_OCUPACAO",
                                               "QUODREL_OCUPADO", "QUODREL_MUDOU", "QUODREL_FECHAMENTO",
                                               "QUODREL_FECHADO", "QUODREL_RECUSAR_FECHADO", "QUODREL_FECHADO_RESULTADOS",
                                               "QUODREL_FECHADO_LIMITES", "QUODREL_FECHADO_PESOS"}));
    TVumoIBDatabase db;
    teste::Configurar(db, teste::NovoBancoCentral());
    EXPECT_TRUE(schema::ObjetosAusentes(db).empty());
    EXPECT_TRUE(schema::AtualizarBancoCentral(db).empty());
}

class AtualizacaoEsquemaModos : public ::testing::TestWithParam<bool> {
protected:
    // db on banco, through a web server of its own in that mode.
    void Configurar(TVumoIBDatabase& db, const std::string& banco, std::unique_ptr<ServidorWebKiv>& servidor) {
        teste::Configurar(db, banco);
        if (!GetParam()) return;
        servidor = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
        db.CaminhoIni = teste::IniServidorWeb(servidor->Url());
    }
};
INSTANTIATE_TEST_SUITE_P(Modos, AtualizacaoEsquemaModos, ::testing::Bool(),
                         [](const auto& i) { return i.param ? "ServidorWeb" : "Comum"; });

// A database that lacks some of the objects, each on its own: exactly those
// are added, in one statement, and a second update finds nothing to do.
TEST_P(AtualizacaoEsquemaModos, CadaObjetoConferidoPorSi) {
    const std::string banco = teste::NovoBancoCentral();
    teste::Executar(banco, "INSERT INTO QUODREL_HISTORICO (ID, ACAO) VALUES (1, 'METAS')");
    teste::Executar(banco, "DROP INDEX IX_QUODREL_HISTORICO_TRIMESTRE");
    teste::Executar(banco, "DROP TABLE QUODREL_OCUPACAO");
    teste::Executar(banco, "DROP EXCEPTION QUODREL_MUDOU");
    std::unique_ptr<ServidorWebKiv> servidor;
    TVumoIBDatabase db;
    Configurar(db, banco, servidor);
    EXPECT_EQ(schema::ObjetosAusentes(db),
              (std::vector<std::string>{"IX_QUODREL_HISTORICO_TRIMESTRE", "QUODREL_OCUPACAO", "QUODREL_MUDOU"}));
    const size_t antes = servidor ? servidor->Requisicoes().size() : 0;
    EXPECT_EQ(schema::AtualizarBancoCentral(db),
              (std::vector<std::string>{"Histórico de alterações criado.", "Controle de quem grava cada trimestre criado."}));
    if (servidor) {
        const auto r = servidor->Requisicoes();
        ASSERT_EQ(r.size() - antes, 3u) << "what is missing, whether the leases are there, one statement";
        EXPECT_EQ(r.back().at("q").rfind("EXECUTE BLOCK", 0), 0u);
    }
    EXPECT_TRUE(schema::ObjetosAusentes(db).empty());
    EXPECT_EQ(teste::EstadoEsquema(banco).find("ausente"), std::string::npos) << teste::EstadoEsquema(banco);
    EXPECT_TRUE(schema::AtualizarBancoCentral(db).empty());
    EXPECT_EQ(teste::ConsultarFloat(banco, "SELECT COUNT(*) FROM QUODREL_HISTORICO"), 1) << "no row touched";
}

// A central database made before quarters could be closed: the update adds
// the table, its exception, procedure and triggers, keeps every row, and the
// triggers then guard a closed quarter.
TEST_P(AtualizacaoEsquemaModos, FechamentoAcrescentadoComTodasAsLinhas) {
    const std::string banco = teste::NovoBancoCentral();
    for (const char* sql : {"DROP TRIGGER QUODREL_FECHADO_RESULTADOS", "DROP TRIGGER QUODREL_FECHADO_LIMITES",
                            "DROP TRIGGER QUODREL_FECHADO_PESOS", "DROP PROCEDURE QUODREL_RECUSAR_FECHADO",
                            "DROP EXCEPTION QUODREL_FECHADO", "DROP TABLE QUODREL_FECHAMENTO"})
        teste::Executar(banco, sql);
    teste::ExecutarTodos(banco, {"INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, OBS) VALUES ('A', 4, 2026, 'x')",
                                 "INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO, AZUL) VALUES (4, 2026, 'LINHAS', 9)",
                                 "INSERT INTO PESOS_QUODREL (TRIMESTRE, ANO, PESO1) VALUES (4, 2026, 3)"});
    const auto antes = teste::ConteudoDoBanco(banco);
    std::unique_ptr<ServidorWebKiv> servidor;
    TVumoIBDatabase db;
    Configurar(db, banco, servidor);
    EXPECT_EQ(schema::AtualizarBancoCentral(db), std::vector<std::string>{"Fechamento de trimestres criado."});
    EXPECT_TRUE(schema::ObjetosAusentes(db).empty());
    EXPECT_TRUE(schema::AtualizarBancoCentral(db).empty());
    db.SetConnected(false);
    EXPECT_TRUE(teste::ConteudoDoBanco(banco) == antes) << "no row touched";
    teste::Executar(banco, "INSERT INTO QUODREL_FECHAMENTO (TRIMESTRE, ANO, USUARIO, PREMIACAO_TOTAL, FILIAIS, "
                           "ASSINATURA) VALUES (4, 2026, 'ANA', 0, 1, '" + std::string(64, '0') + "')");
    EXPECT_ANY_THROW(teste::Executar(banco, "UPDATE QUODREL SET OBS = 'y'"));
    EXPECT_ANY_THROW(teste::Executar(banco, "DELETE FROM CONFIG_QUODREL"));
    EXPECT_ANY_THROW(teste::Executar(banco, "UPDATE PESOS_QUODREL SET PESO1 = 4"));
}

}  // namespace
}  // namespace quodrel
