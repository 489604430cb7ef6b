// The change history: what a collection records in both database modes, a
// record that cannot be written failing the change, a central database made
// before the history and its update, and the command line's CSV.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "data/Erros.h"
#include "data/Utilitarios.h"
#include "schema/CriarBanco.h"
#include "session/SessaoTrimestre.h"
#include "session/central/HistoricoCentral.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/Processo.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

// Follows the change history from the comparison of two values up to the rows a session or the
// command line reads back. The fixture fills a central database with two branches and one quarter,
// and a collection, an import, a copy or a direct insert then adds history rows. Reading goes
// through LerHistorico or the command's CSV, newest first. A change and its record stand or fall
// together, so the failure tests compare whole tables before and after. Sessions disconnect before
// the command line opens the same database.
TEST(TextoHistorico, SoOQueMudouComoTexto) {
    struct Caso {
        Valor antes, depois;
        bool anota;
        std::optional<std::string> textoAntes, textoDepois;
    };
    // A real 1.0 and an integer 1 count as equal, so the first case records nothing. The sum 0.1 +
    // 0.2 must come out with all 17 digits, since a shorter text would read back as another
    // number.
    const std::vector<Caso> casos = {
        {Valor(1.0), Valor(int64_t{1}), false, {}, {}},
        {Valor(), Valor(), false, {}, {}},
        {Valor("a"), Valor("a"), false, {}, {}},
        {Valor(), Valor(5000.0), true, std::nullopt, "5000"},
        {Valor(0.1 + 0.2), Valor(), true, "0.30000000000000004", std::nullopt},
        {Valor(1234.5), Valor(-0.25), true, "1234.5", "-0.25"},
        {Valor(DataDe(2024, 2, 29)), Valor(DataDe(2024, 3, 1)), true, "2024-02-29", "2024-03-01"},
        {Valor("observação"), Valor("linha 1\nlinha 2"), true, "observação", "linha 1\nlinha 2"},
    };
    for (size_t i = 0; i < casos.size(); ++i) {
        std::vector<MudancaHistorico> m;
        // The two empty members at the end are where AnotarSeMudou puts the before and after
        // texts, and a null value leaves its side without one.
        AnotarSeMudou(m, {"METAS", 2, 2024, "A", "META_VENDA_BIKE", {}, {}}, casos[i].antes, casos[i].depois);
        ASSERT_EQ(m.size(), casos[i].anota ? 1u : 0u) << "case " << i;
        if (!casos[i].anota) continue;
        EXPECT_EQ(m[0].anterior, casos[i].textoAntes) << "case " << i;
        EXPECT_EQ(m[0].novo, casos[i].textoDepois) << "case " << i;
        EXPECT_EQ(m[0].coluna, "META_VENDA_BIKE");
    }
}

// A central database as versions before the history made it: the module's
// four tables only.
std::string BancoCentralAntigo() {
    const std::string caminho = teste::NovoCaminho("antigo") + ".fdb";
    auto cx = isc::Conexao::Criar(caminho, teste::CredenciaisEmbarcado());
    schema::ExecutarScript(cx, schema::ScriptCentral());
    return caminho;
}

class HistoricoTest : public ::testing::Test {
protected:
    // Must run before a test uses sessao_, because the connection settings are made here. Branch A
    // has a row for 2/2024 with a target of 5000 and a note, while its FILIAIS_PF row says 10, so
    // a test can tell a kept target from a default one. B starts without a row for the quarter.
    void Preparar(const std::string& central) {
        central_ = central;
        teste::ExecutarTodos(central_, {
            "INSERT INTO FILIAIS_PF (NOME, DB, META_VENDA_BIKE) VALUES ('A', '" + teste::NovoBancoFilial() + "', 10)",
            "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('B', '" + teste::NovoBancoFilial() + "')",
            "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, META_VENDA_BIKE, OBS) VALUES ('A', 2, 2024, 5000, 'nota')",
            "INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO, AZUL) VALUES (2, 2024, 'VENDAS_BIKE', 100)",
            "INSERT INTO PESOS_QUODREL (TRIMESTRE, ANO, PESO1) VALUES (2, 2024, 30)",
        });
        teste::Configurar(sessao_, central_);
        sessao_.DefinirUsuario("MARIA");
    }
    void ModoWeb() {
        servidor_ = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
        sessao_.DefinirIni(teste::IniServidorWeb(servidor_->Url()));
    }
    OpcoesColeta Opcoes() {
        OpcoesColeta o;
        // Fixes the collection's today inside the second quarter of 2024. The moment stored in the
        // history does not follow it and is the real date.
        o.hoje = [] { return DataDe(2024, 6, 15); };
        return o;
    }
    // Reads a whole table through a connection of its own, so the result shows what is committed
    // and not what sessao_ holds. LinhasPorFilial groups by a FILIAL column, so the other tables
    // get their key cast to text under that name. ANO is enough for PESOS_QUODREL because the
    // fixture stores one weights row.
    std::map<std::string, std::map<std::string, Valor>> Tudo(const std::string& tabela) {
        TVumoIBDatabase db;
        teste::Configurar(db, central_);
        if (tabela == "QUODREL") return teste::LinhasPorFilial(db, "SELECT * FROM QUODREL");
        const std::string chave = tabela == "FILIAIS_PF" ? "NOME" : tabela == "CONFIG_QUODREL" ? "CAMPO" : "ANO";
        return teste::LinhasPorFilial(db, "SELECT T.*, CAST(" + chave + " AS VARCHAR(30)) AS FILIAL FROM " + tabela + " T");
    }

    std::string central_;
    // Declared before sessao_, so it is destroyed after it and the server outlives the session
    // that talks to it.
    std::unique_ptr<ServidorWebKiv> servidor_;
    SessaoTrimestre sessao_;
};

// The parameter chooses the database mode: false connects directly, true goes through the web
// server.
class HistoricoColetaTest : public HistoricoTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HistoricoColetaTest, UmaLinhaPorColetaENenhumaQuandoFalha) {
    Preparar(teste::NovoBancoCentral());
    if (GetParam()) ModoWeb();
    ASSERT_TRUE(sessao_.HistoricoAtivo());
    sessao_.Coletar(2, 2024, Opcoes());
    auto linhas = sessao_.LerHistorico({});
    ASSERT_EQ(linhas.size(), 1u);
    const LinhaHistorico& l = linhas[0];
    EXPECT_EQ(l.acao, "COLETA");
    EXPECT_EQ(l.trimestre, 2);
    EXPECT_EQ(l.ano, 2024);
    EXPECT_EQ(l.usuario, "MARIA");
    EXPECT_EQ(l.estacao, NomeEstacao());
    EXPECT_EQ(l.coluna, "FILIAIS");
    EXPECT_FALSE(l.anterior);
    ASSERT_TRUE(l.novo);
    // The text begins with the number of branches and ends with the time taken, which differs from
    // run to run, so only its two ends are compared.
    EXPECT_EQ(l.novo->rfind("2 filiais; ", 0), 0u) << *l.novo;
    EXPECT_EQ(l.novo->substr(l.novo->size() - 3), " ms");
    EXPECT_GT(l.id, 0);
    const auto agora = ParaDataHora(HojeLocal());
    EXPECT_GE(l.momento.valor, agora.valor) << "the server's moment, today";
    // One unit of valor is one day, so the two checks together allow any moment of today.
    EXPECT_LT(l.momento.valor, agora.valor + 1);

    // A run that fails reading a branch writes neither the quarter nor its record.
    teste::Executar(central_, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('Z', '/nao/ha.fdb')");
    EXPECT_THROW(sessao_.Coletar(2, 2024, Opcoes()), EErroQuodrel);
    EXPECT_EQ(sessao_.LerHistorico({}).size(), 1u);

    // Newest first, and the filters.
    teste::Executar(central_, "DELETE FROM FILIAIS_PF WHERE NOME = 'Z'");
    // Branch Z had to go first, or this run would fail on its missing database as the one before
    // did.
    sessao_.Coletar(3, 2024, Opcoes());
    linhas = sessao_.LerHistorico({});
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].trimestre, 3);
    EXPECT_GT(linhas[0].id, linhas[1].id);
    // The filter holds quarter, year, a text and the action, and a zero or an empty text leaves
    // that part open. Here {2, 2024} keeps the first run and drops the one for 3/2024.
    EXPECT_EQ(sessao_.LerHistorico({2, 2024, "", ""}).size(), 1u);
    EXPECT_EQ(sessao_.LerHistorico({0, 0, "", "METAS"}).size(), 0u);
    EXPECT_EQ(sessao_.LerHistorico({0, 0, "", "COLETA"}).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Modos, HistoricoColetaTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "servidor_web" : "comum"; });

// Through the web server many records travel in a few requests, each whole,
// every value as it was given: too many for the final statement, they go in
// first, in blocks, under ids no reader selects, and the final statement
// makes them live.
TEST_F(HistoricoTest, PeloServidorWebEmBlocos) {
    Preparar(teste::NovoBancoCentral());
    ModoWeb();
    TVumoIBDatabase db;
    teste::Configurar(db, central_);
    db.CaminhoIni = teste::IniServidorWeb(servidor_->Url());
    // Built directly on its own connection, without the session, so that a list of any length can
    // be registered and its requests counted.
    HistoricoCentral historico(db);
    historico.Usuario = "MARIA";
    ASSERT_TRUE(historico.Ativo());
    std::vector<MudancaHistorico> m;
    // Each record has its own column name and value, so a lost or swapped one would show. The
    // apostrophe and the accent must survive the trip as SQL text, and record 7 has no new value,
    // to check that null stays apart from empty.
    for (int i = 0; i < 200; ++i)
        m.push_back({"PARAMETROS", 2, 2024, "VENDAS_BIKE", "PESO" + std::to_string(i), std::to_string(i),
                     i == 7 ? std::optional<std::string>() : std::optional<std::string>("d'água " + std::to_string(i))});
    UnidadeTrabalho u(db, 2, 2024);
    // Taken after the unit of work is built, so the requests made up to here stay out of the
    // count.
    const size_t antes = servidor_->Requisicoes().size();
    u.Escrever([&] { historico.Registrar(u, m); });
    // 200 records at 40 a block make five requests, and the one for the ids makes six. Confirmar
    // adds the seventh below.
    ASSERT_EQ(servidor_->Requisicoes().size() - antes, 6u) << "the ids, then five blocks of 40";
    // Staged rows have ids that are not above zero, so this count sees live rows only.
    EXPECT_TRUE(teste::ConsultarFloat(central_, "SELECT COUNT(*) FROM QUODREL_HISTORICO WHERE ID > 0") == 0)
        << "nothing live before the final statement";
    u.Confirmar();
    const auto r = servidor_->Requisicoes();
    ASSERT_EQ(r.size() - antes, 7u);
    // The request at index antes fetched the ids, so the blocks are the five that follow it.
    for (size_t i = 1; i <= 5; ++i) {
        const std::string& q = r[antes + i].at("q");
        size_t n = 0;
        for (size_t p = q.find("INSERT INTO QUODREL_HISTORICO"); p != std::string::npos;
             p = q.find("INSERT INTO QUODREL_HISTORICO", p + 1))
            ++n;
        EXPECT_EQ(n, 40u) << q.substr(0, 200);
    }
    const auto linhas = sessao_.LerHistorico({0, 0, "", "PARAMETROS"});
    ASSERT_EQ(linhas.size(), 200u);
    std::map<std::string, std::optional<std::string>> novos;
    for (const auto& l : linhas) novos[l.coluna] = l.novo;
    EXPECT_EQ(novos.at("PESO0"), "d'água 0");
    EXPECT_EQ(novos.at("PESO99"), "d'água 99");
    EXPECT_FALSE(novos.at("PESO7"));
    // Newest first puts the oldest record at the back, and it too must carry the user.
    EXPECT_EQ(linhas.back().usuario, "MARIA");
}

// A record that cannot be written makes the change fail: the quarter stays as it was.
TEST_F(HistoricoTest, RegistroRecusadoDesfazAColeta) {
    Preparar(teste::NovoBancoCentral());
    teste::Executar(central_, "CREATE EXCEPTION SEM_HISTORICO 'histórico recusado'");
    // The trigger refuses every history insert, so the collection gets as far as its record and
    // fails there.
    teste::Executar(central_, "CREATE TRIGGER RECUSAR_HISTORICO FOR QUODREL_HISTORICO BEFORE INSERT AS BEGIN "
                              "EXCEPTION SEM_HISTORICO; END");
    const auto antes = Tudo("QUODREL");
    try {
        sessao_.Coletar(2, 2024, Opcoes());
        FAIL() << "the run must fail";
    } catch (const EErroBancoDados& e) {
        EXPECT_NE(std::string(e.what()).find("histórico recusado"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Tudo("QUODREL"), antes);
    // The failed run must also end its transaction, or the session would keep it open into the
    // next call.
    EXPECT_EQ(sessao_.TransacoesAbertas(), 0);
}

// A central database made before the history works as it always did; the
// update adds the history, keeps every row, and a second update changes nothing.
TEST_F(HistoricoTest, BancoAntigoEAtualizacaoDoEsquema) {
    Preparar(BancoCentralAntigo());
    EXPECT_FALSE(sessao_.HistoricoAtivo());
    sessao_.Coletar(2, 2024, Opcoes());
    // The target typed for the quarter stays 5000 and is not replaced by the branch's 10, with or
    // without a history.
    EXPECT_EQ(teste::ConsultarFloat(central_, "SELECT META_VENDA_BIKE FROM QUODREL WHERE FILIAL = 'A'"), 5000);
    sessao_.Desconectar();  // the embedded engine lets one process in at a time

    const std::string cli = std::string(QUODREL_CLI) + " ";
    const std::string banco = " --database " + central_ + " --password x";
    std::string saida;
    // Reading a history that does not exist ends with 1 and says so, where a malformed command
    // line ends with 2.
    EXPECT_EQ(teste::RodarComando(cli + "historico" + banco, saida), 1);
    EXPECT_NE(saida.find(std::string(kHistoricoDesativado)), std::string::npos) << saida;

    std::map<std::string, std::map<std::string, std::map<std::string, Valor>>> antes;
    // Taken after the collection, so the update has collected rows to preserve as well as the
    // fixture's own.
    for (const char* t : {"QUODREL", "CONFIG_QUODREL", "PESOS_QUODREL", "FILIAIS_PF"}) antes[t] = Tudo(t);
    ASSERT_FALSE(antes["QUODREL"].empty());
    saida.clear();
    ASSERT_EQ(teste::RodarComando(cli + "esquema atualizar" + banco, saida), 0) << saida;
    EXPECT_NE(saida.find("Histórico de alterações criado."), std::string::npos) << saida;
    saida.clear();
    ASSERT_EQ(teste::RodarComando(cli + "esquema atualizar" + banco, saida), 0) << saida;
    EXPECT_NE(saida.find("O banco já está atualizado."), std::string::npos) << saida;
    for (const auto& [t, linhas] : antes) EXPECT_EQ(Tudo(t), linhas) << t;

    // A new session looks at the updated database from the start, while sessao_ had already found
    // no history.
    SessaoTrimestre outra;
    teste::Configurar(outra, central_);
    EXPECT_TRUE(outra.HistoricoAtivo());
    outra.Coletar(2, 2024, Opcoes());
    EXPECT_EQ(outra.LerHistorico({}).size(), 1u);
    saida.clear();
    // No subcommand is given, which counts as wrong usage.
    EXPECT_EQ(teste::RodarComando(cli + "esquema", saida), 2);
}

// Every write path of the command line records who and where: an import
// and a copy of parameters as a collection does.
TEST_F(HistoricoTest, ImportacaoECopiaDaLinhaDeComandoDizemQuemEOnde) {
    Preparar(teste::NovoBancoCentral());
    // A whole rulebook to export (an import takes nothing less); only the
    // command line's rows are left in the history.
    sessao_.GravarParametros(2, 2024, TParametrosTrimestre{});
    sessao_.Desconectar();
    // Removes the rows that the save above recorded under MARIA, as every row read at the end must
    // name SYSDBA.
    teste::ExecutarTodos(central_, {"DELETE FROM QUODREL_HISTORICO"});
    const std::string cli = std::string(QUODREL_CLI) + " parametros ";
    const std::string banco = " --database " + central_ + " --password x";
    const std::string arquivo = teste::NovoCaminho("parametros") + ".json";
    std::string saida;
    ASSERT_EQ(teste::RodarComando(cli + "exportar" + banco + " --quarter 2 --year 2024 --saida " + arquivo, saida), 0)
        << saida;
    ASSERT_EQ(teste::RodarComando(cli + "importar" + banco + " --user SYSDBA --quarter 1 --year 2024 --entrada " +
                                      arquivo,
                                  saida),
              0)
        << saida;
    // The copy gets its user from the ISC_USER variable and the import from --user, so both
    // sources are checked. Its target is the quarter before 1/2024, which is 4/2023.
    ASSERT_EQ(teste::RodarComando("ISC_USER=SYSDBA " + cli + "copiar" + banco + " --quarter 1 --year 2024 --para anterior",
                                  saida),
              0)
        << saida;
    SessaoTrimestre leitor;
    teste::Configurar(leitor, central_);
    std::set<std::string> acoes;
    for (const LinhaHistorico& l : leitor.LerHistorico({})) {
        EXPECT_EQ(l.usuario, "SYSDBA") << l.acao << " " << l.chave << " " << l.coluna;
        EXPECT_EQ(l.estacao, NomeEstacao());
        acoes.insert(l.acao);
    }
    EXPECT_EQ(acoes, (std::set<std::string>{"PARAMETROS", "COPIA"}));
}

// The command line's CSV: newest first, filtered, values as stored.
TEST_F(HistoricoTest, CsvDaLinhaDeComando) {
    Preparar(teste::NovoBancoCentral());
    // Inserted with fixed ids and moments so that the CSV can be compared byte for byte.
    teste::ExecutarTodos(central_, {
        "INSERT INTO QUODREL_HISTORICO (ID, MOMENTO, USUARIO, ESTACAO, ACAO, TRIMESTRE, ANO, CHAVE, COLUNA, "
        "VALOR_ANTERIOR, VALOR_NOVO) VALUES (1, '2024-07-01 09:30:00', 'ANA', 'PC1', 'METAS', 2, 2024, 'A', "
        "'META_VENDA_BIKE', '5000', '4500.5')",
        "INSERT INTO QUODREL_HISTORICO (ID, MOMENTO, USUARIO, ESTACAO, ACAO, TRIMESTRE, ANO, CHAVE, COLUNA, "
        "VALOR_ANTERIOR, VALOR_NOVO) VALUES (2, '2024-07-02 10:00:00', 'ANA', 'PC1', 'OBS', 2, 2024, 'B', 'OBS', "
        "NULL, 'diz \"sim\", e mais')",
        "INSERT INTO QUODREL_HISTORICO (ID, MOMENTO, USUARIO, ESTACAO, ACAO, TRIMESTRE, ANO, CHAVE, COLUNA, "
        "VALOR_ANTERIOR, VALOR_NOVO) VALUES (3, '2024-07-03 11:00:00', 'RUI', 'PC2', 'METAS', 1, 2024, 'A', "
        "'META_VENDA', '1', '2')",
    });
    const std::string cli = std::string(QUODREL_CLI) + " historico --database " + central_ + " --password x";
    const std::string cabecalho = "ID,MOMENTO,USUARIO,ESTACAO,ACAO,TRIMESTRE,ANO,CHAVE,COLUNA,VALOR_ANTERIOR,VALOR_NOVO\r\n";
    struct Caso {
        std::string filtro, esperado;
    };
    // A null before-value gives an empty field. The observation holds a comma and quotes, so it is
    // quoted and its inner quotes are doubled. In the last case the whole text is compared as a
    // branch name, matches none and leaves the header alone with exit code 0.
    const std::vector<Caso> casos = {
        {"", cabecalho + "3,2024-07-03 11:00:00,RUI,PC2,METAS,1,2024,A,META_VENDA,1,2\r\n"
                         "2,2024-07-02 10:00:00,ANA,PC1,OBS,2,2024,B,OBS,,\"diz \"\"sim\"\", e mais\"\r\n"
                         "1,2024-07-01 09:30:00,ANA,PC1,METAS,2,2024,A,META_VENDA_BIKE,5000,4500.5\r\n"},
        {" --quarter 2 --year 2024 --filial A",
         cabecalho + "1,2024-07-01 09:30:00,ANA,PC1,METAS,2,2024,A,META_VENDA_BIKE,5000,4500.5\r\n"},
        {" --acao OBS", cabecalho + "2,2024-07-02 10:00:00,ANA,PC1,OBS,2,2024,B,OBS,,\"diz \"\"sim\"\", e mais\"\r\n"},
        {" --filial \"Z'; DROP TABLE QUODREL; --\"", cabecalho},
    };
    for (const Caso& c : casos) {
        std::string saida;
        EXPECT_EQ(teste::RodarComando(cli + c.filtro, saida), 0) << c.filtro;
        EXPECT_EQ(saida, c.esperado) << c.filtro;
    }
    std::string saida;
    EXPECT_EQ(teste::RodarComando(cli + " --quarter 2", saida), 2) << "a quarter goes with its year";
    saida.clear();
    // An action name outside the known ones is wrong usage and does not give an empty list.
    EXPECT_EQ(teste::RodarComando(cli + " --acao APAGAR", saida), 2);
}

}  // namespace
}  // namespace quodrel
