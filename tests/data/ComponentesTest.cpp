// The connection, transaction and query components and the one-value
// queries, against real embedded databases.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>
#include <utility>

#include <ibase.h>

#include "data/Erros.h"
#include "data/Isc.h"
#include "data/Mensageiro.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/Utilitarios.h"
#include "tests/support/BancoTeste.h"

namespace quodrel {
namespace {

// Gives each test a new central database with one connection, transaction and query wired
// together. SetUp only configures them; nothing is connected until a test first uses them.
class ComponentesTest : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = teste::NovoBancoCentral();
        teste::Configurar(db_, banco_);
        q_.SetDatabase(&db_);
        q_.SetTransaction(&tr_);
    }

    // Writes one branch row and commits it, so that other connections can see it. It replaces the
    // text and parameters of q_ and ends whatever tr_ had open, so a test sets its own statement
    // after this call.
    void Inserir(const std::string& nome, const std::string& db = "x", const char* rent = "SIM") {
        q_.SetSQL("INSERT INTO FILIAIS_PF (NOME, DB, RENT_CUSTO) VALUES (:xNOME, :xDB, :xRENT)");
        q_.ParamByName("xNOME").AsString(nome);
        q_.ParamByName("xDB").AsString(db);
        q_.ParamByName("xRENT").AsString(rent);
        // Off and on again gives the insert a new transaction even when an earlier step left one
        // open.
        tr_.SetActive(false);
        tr_.SetActive(true);
        q_.ExecSQL();
        tr_.Commit();
    }

    // Kept so that tests can open further connections to the same database beside db_.
    std::string banco_;
    // The order of these three matters: members are destroyed in reverse, so the query goes before
    // the transaction and the connection it points to.
    TVumoIBDatabase db_;
    TVumoIBTransaction tr_{&db_};
    TVumoIBQuery q_;
};

TEST_F(ComponentesTest, ParametroRepetidoTemUmaEntradaPorOcorrencia) {
    // The UPDATE needs a branch row to change, and its NOME has to equal the FILIAL of the QUODREL
    // row inserted next, or the subselects find nothing.
    Inserir("QUELVA");
    teste::Executar(banco_, "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, META_VENDA_BIKE, OBS) "
                            "VALUES ('QUELVA', 2, 2024, 1500, 'nota')");
    std::string sql = "UPDATE FILIAIS_PF\nSET OBS_PREMIACAO = (SELECT OBS FROM QUODREL\n";
    // The last two parentheses close the FILIAL condition and the subselect opened by the caller.
    // One parameter follows its equals sign without a blank and must still be recognised.
    const char* cond = " WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO = :xANO) AND (FILIAIS_PF.NOME = FILIAL))";
    sql += std::string(cond) + ",\n";
    // Target column in FILIAIS_PF, then source column in QUODREL. They differ for
    // META_VENDA_GERAL, which is filled from META_VENDA.
    const char* colunas[][2] = {{"META_VENDA_BIKE", "META_VENDA_BIKE"}, {"META_VENDA_MOTO", "META_VENDA_MOTO"},
                                {"META_VENDA_BALCAO", "META_VENDA_BALCAO"}, {"META_VENDA_GERAL", "META_VENDA"},
                                {"EXPECTATIVA_BIKE", "EXPECTATIVA_BIKE"}, {"EXPECTATIVA_MOTO", "EXPECTATIVA_MOTO"},
                                {"EXPECTATIVA_BALCAO", "EXPECTATIVA_BALCAO"}, {"EXPECTATIVA_GERAL", "EXPECTATIVA_GERAL"}};
    for (size_t i = 0; i < 8; ++i)
        sql += std::string("  ") + colunas[i][0] + " = (SELECT " + colunas[i][1] + " FROM QUODREL\n" + cond +
               (i < 7 ? ",\n" : "");
    q_.SetSQL(sql);
    // Nine subselects, one for OBS and eight from the table above, with two parameters each: 9 * 2
    // = 18.
    ASSERT_EQ(q_.Params().Count(), 18u);
    // Each occurrence holds its own value, so the whole list is walked; an entry left unset would
    // leave its subselect without a quarter or year.
    for (auto& p : q_.Params()) {
        if (p.Name() == "xTRIMESTRE") p.AsInteger(2);
        if (p.Name() == "xANO") p.AsInteger(2024);
    }
    tr_.SetActive(false);
    tr_.SetActive(true);
    q_.ExecSQL();
    tr_.Commit();
    EXPECT_EQ(ConsultarFloat(db_, "SELECT META_VENDA_BIKE FROM FILIAIS_PF"), 1500);
}

TEST_F(ComponentesTest, MesmoTextoMantemValoresOutroTextoLimpa) {
    q_.SetSQL("SELECT * FROM QUODREL WHERE ANO = :xANO");
    // The lookup ignores case: xano finds the parameter written as xANO.
    q_.ParamByName("xano").AsInteger(2024);
    q_.SetSQL("SELECT * FROM QUODREL WHERE ANO = :xANO");
    EXPECT_EQ(q_.ParamByName("xANO").Value().ComoInteiro(), 2024);
    // Editing the lines changes the text just as SetSQL does: the parameters are collected again
    // and the 2024 set above is gone.
    q_.SQL().Add("AND TRIMESTRE = :xTRIMESTRE");
    EXPECT_EQ(q_.Params().Count(), 2u);
    EXPECT_TRUE(q_.ParamByName("xANO").IsNull());
    q_.SQL().Clear();
    EXPECT_EQ(q_.Params().Count(), 0u);
    // With no text there are no parameters, and asking for an unknown name throws rather than
    // creating one.
    EXPECT_THROW(q_.ParamByName("xANO"), EErroDataSet);
    // Names inside literals and comments are no parameters.
    q_.SetSQL("SELECT ':xA' FROM RDB$DATABASE -- :xB\nWHERE 1 = :xC /* :xD */");
    // The line break in the text matters: it ends the -- comment, and without it :xC would be
    // commented out too and the count would be 0.
    ASSERT_EQ(q_.Params().Count(), 1u);
    EXPECT_EQ(q_.Params()[0].Name(), "xC");
}

TEST_F(ComponentesTest, LeituraTerminaATransacaoEAtivarConecta) {
    EXPECT_FALSE(db_.Connected());
    tr_.SetActive(true);  // connects the database first
    EXPECT_TRUE(db_.Connected());
    EXPECT_TRUE(tr_.Active());
    q_.SetSQL("SELECT * FROM FILIAIS_PF");
    q_.Open();
    // Open ends the transaction once it has read, yet the query stays active: its rows and their
    // count remain usable without a transaction.
    EXPECT_FALSE(tr_.Active());
    EXPECT_TRUE(q_.Active());
    EXPECT_EQ(q_.RecordCount(), 0);
    EXPECT_TRUE(q_.Eof());
    db_.SetConnected(false);
    EXPECT_FALSE(db_.Connected());
    q_.Open();  // reconnects, with a statement prepared anew
    EXPECT_TRUE(db_.Connected());
}

TEST_F(ComponentesTest, TiposDeParametroETipoDeColuna) {
    teste::Executar(banco_, "CREATE TABLE TIPOS (I INTEGER, S SMALLINT, B BIGINT, N NUMERIC(15,2), "
                            "D DOUBLE PRECISION, V VARCHAR(20), C CHAR(5), DT DATE, TS TIMESTAMP, "
                            "H TIME, M BLOB SUB_TYPE TEXT)");
    q_.SetSQL("INSERT INTO TIPOS VALUES (:I, :S, :B, :N, :D, :V, :C, :DT, :TS, :H, :M)");
    q_.ParamByName("I").AsFloat(2.5);  // the server rounds half away from zero
    q_.ParamByName("S").AsInteger(-7);
    // Two to the 40th does not fit in 32 bits, so a value narrowed on the way would show.
    q_.ParamByName("B").AsLargeInt(int64_t{1} << 40);
    q_.ParamByName("N").AsFloat(1234.5);
    q_.ParamByName("D").AsFloat(0.1);
    q_.ParamByName("V").AsString("CRÉDITO");
    q_.ParamByName("C").AsString("NÃO");
    q_.ParamByName("DT").AsDate(DataDe(2008, 12, 31));
    // Hora counts ten-thousandths of a second: 13:45:10 is 49510 seconds, hence 495100000, which
    // still fits a 32-bit integer.
    q_.ParamByName("TS").AsDateTime(ParaDataHora(DataDe(2024, 6, 28), Hora{(13 * 3600 + 45 * 60 + 10) * 10000}));
    q_.ParamByName("H").AsTime(Hora{(8 * 3600 + 30 * 60) * 10000});
    // Longer than the 65535 bytes one BLOB segment can hold, so the text has to be written and
    // read back in several pieces.
    q_.ParamByName("M").AsMemo(std::string(70000, 'x') + "MARÇO");
    // No transaction was opened here: ExecSQL starts tr_ by itself, and the commit remains the
    // caller's task.
    q_.ExecSQL();
    tr_.Commit();
    q_.SetSQL("INSERT INTO TIPOS (I) VALUES (:I)");
    // Clear sends NULL. The columns not named stay NULL as well, which makes the second row the
    // one for the null checks below.
    q_.ParamByName("I").Clear();
    q_.ExecSQL();
    tr_.Commit();

    // NULLS LAST fixes the order of the two rows, the filled one first; the checks below depend on
    // it.
    q_.SetSQL("SELECT * FROM TIPOS ORDER BY I NULLS LAST");
    q_.Open();
    ASSERT_EQ(q_.RecordCount(), 2);
    EXPECT_EQ(q_.FieldByName("I").AsInteger(), 3);
    EXPECT_EQ(q_.FieldByName("S").AsInteger(), -7);
    EXPECT_EQ(q_.FieldByName("B").AsLargeInt(), int64_t{1} << 40);
    EXPECT_EQ(q_.FieldByName("N").DataType(), TipoCampo::Real);
    EXPECT_DOUBLE_EQ(q_.FieldByName("N").AsFloat(), 1234.5);
    // An exact comparison, although 0.1 has no exact binary form: the same double must come back
    // bit for bit.
    EXPECT_EQ(q_.FieldByName("D").AsFloat(), 0.1);
    EXPECT_EQ(q_.FieldByName("V").AsString(), "CRÉDITO");
    EXPECT_EQ(q_.FieldByName("C").AsString(), "NÃO  ");  // CHAR keeps its blanks, to its length
    EXPECT_EQ(q_.FieldByName("C").Size(), 5);
    EXPECT_EQ(q_.FieldByName("DT").AsDate(), DataDe(2008, 12, 31));
    EXPECT_EQ(HoraDeDataHora(q_.FieldByName("TS").AsDateTime()).decimilesimos, (13 * 3600 + 45 * 60 + 10) * 10000);
    EXPECT_EQ(q_.FieldByName("H").Value(), Valor(Hora{(8 * 3600 + 30 * 60) * 10000}));
    EXPECT_EQ(q_.FieldByName("M").DataType(), TipoCampo::Memo);
    // MARÇO has five characters but six bytes in UTF-8, where Ç takes two, so the size is 70006.
    EXPECT_EQ(q_.FieldByName("M").AsString().size(), 70000u + 6u);
    q_.Next();
    EXPECT_TRUE(q_.FieldByName("V").IsNull());
    // A null reads as 0 or as an empty text without an error, so only IsNull tells it from a
    // stored 0 or blank.
    EXPECT_EQ(q_.FieldByName("D").AsFloat(), 0);
    EXPECT_EQ(q_.FieldByName("V").AsString(), "");
}

TEST_F(ComponentesTest, TextoGravadoEmWin1252) {
    Inserir("NÃO", "CRÉDITO", "SIM");
    teste::Executar(banco_, "UPDATE FILIAIS_PF SET OBS_PREMIACAO = 'MARÇO'");
    // Three bytes stored for three characters: the server transliterated.
    EXPECT_EQ(ConsultarInteiro(db_, "SELECT OCTET_LENGTH(NOME) FROM FILIAIS_PF"), 3);
    // Literals inside the statement text are converted like parameters are; otherwise the accented
    // comparison would find no row.
    EXPECT_EQ(ConsultarInteiro(db_, "SELECT COUNT(*) FROM FILIAIS_PF WHERE NOME = 'NÃO' AND DB = 'CRÉDITO'"), 1);
    q_.SetSQL("SELECT NOME, DB, OBS_PREMIACAO FROM FILIAIS_PF");
    q_.Open();
    EXPECT_EQ(q_.FieldByName("NOME").AsString(), "NÃO");
    EXPECT_EQ(q_.FieldByName("DB").AsString(), "CRÉDITO");
    EXPECT_EQ(q_.FieldByName("OBS_PREMIACAO").AsString(), "MARÇO");
    q_.SetSQL("UPDATE FILIAIS_PF SET OBS_PREMIACAO = :x");
    q_.ParamByName("x").AsMemo("DÉBITO");
    q_.ExecSQL();
    tr_.Commit();
    // Text in a BLOB is converted too: DÉBITO is stored in 6 bytes, where UTF-8 would need 7.
    EXPECT_EQ(ConsultarInteiro(db_, "SELECT OCTET_LENGTH(OBS_PREMIACAO) FROM FILIAIS_PF"), 6);
}

TEST_F(ComponentesTest, ConsultaDeUmValorNuloOuSemLinha) {
    // SUM over no rows still returns one row, holding NULL, while the next query returns no row at
    // all. Both give 0, so callers cannot tell a missing value from a zero.
    EXPECT_EQ(ConsultarFloat(db_, "SELECT SUM(TRIMESTRE_ATUAL_GERAL) FROM QUODREL"), 0);
    EXPECT_EQ(ConsultarInteiro(db_, "SELECT LINHAS FROM QUODREL"), 0);
    EXPECT_FALSE(db_.Connected()) << "the given connection is only read";
    teste::Executar(banco_, "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, TRIMESTRE_ATUAL_GERAL, LINHAS) "
                            "VALUES ('A', 1, 2024, 10.25, 3)");
    EXPECT_EQ(ConsultarFloat(db_, "SELECT TRIMESTRE_ATUAL_GERAL FROM QUODREL"), 10.25);
    // A fractional column is accepted by the integer reader. Since 10.25 gives 10 by rounding and
    // by truncation alike, this does not settle which one applies.
    EXPECT_EQ(ConsultarInteiro(db_, "SELECT TRIMESTRE_ATUAL_GERAL FROM QUODREL"), 10);
    EXPECT_EQ(ConsultarInteiro(db_, "SELECT LINHAS FROM QUODREL"), 3);
    // The zero stands for null and for no row only; a statement the server refuses still throws.
    EXPECT_THROW(ConsultarFloat(db_, "SELECT NADA FROM QUODREL"), EErroBancoDados);
}

TEST_F(ComponentesTest, ErrosDoServidorComTextoECodigos) {
    // ANO is left out and does not accept null, so the server refuses the row.
    q_.SetSQL("INSERT INTO QUODREL (FILIAL, TRIMESTRE) VALUES ('A', 1)");
    try {
        q_.ExecSQL();
        FAIL() << "ANO não pode ser nulo";
    } catch (const EErroBancoDados& e) {
        EXPECT_NE(std::string(e.what()).find("validation error for column \"QUODREL\".\"ANO\", value \"*** null ***\""),
                  std::string::npos)
            << e.what();
        EXPECT_EQ(e.SqlCode(), -625);
        EXPECT_EQ(e.GdsCode(), 335544347);  // isc_not_valid
        EXPECT_EQ(e.Motivo(), MotivoBanco::CampoNulo);
        EXPECT_EQ(e.Objeto(), "ANO");
        // The recorder keeps the messages instead of showing them. MensagemCampoNulo returns true
        // when it has handled the error, and names the column in its single message.
        MensageiroGravador m;
        EXPECT_TRUE(MensagemCampoNulo(e, m));
        ASSERT_EQ(m.registros.size(), 1u);
        EXPECT_EQ(m.registros[0].texto, "O campo ANO não pode ficar nulo.");
    }
    // A failed statement does not end the transaction, so the caller has to roll back before
    // starting over.
    EXPECT_TRUE(tr_.Active()) << "the transaction is left as it was";
    tr_.Rollback();

    // A connection that cannot open, to check what its error reveals: the database path must
    // appear in the context, the password neither there nor in the message.
    TVumoIBDatabase ruim;
    teste::Configurar(ruim, teste::PastaTemporaria() + "/nao-existe.fdb");
    ruim.Params.Clear();
    ruim.Params.Add("user_name=SYSDBA");
    ruim.Params.Add("password=segredo-que-nao-aparece");
    try {
        ruim.SetConnected(true);
        FAIL();
    } catch (const EErroBancoDados& e) {
        EXPECT_EQ(std::string(e.what()).find("segredo"), std::string::npos);
        EXPECT_EQ(e.Contexto().find("segredo"), std::string::npos);
        EXPECT_NE(e.Contexto().find("nao-existe.fdb"), std::string::npos);
    }
}

// Two connections update the same row. The module's transactions do not wait, so the second is
// refused at once, and the server words this as a deadlock although neither side waits for the
// other.
TEST_F(ComponentesTest, ConflitoDeLinhaComecaPorDeadlock) {
    Inserir("A");
    teste::ConexaoTeste outro(banco_);
    auto& tr2 = outro.c.tr;
    auto& q2 = outro.c.q;
    q2.SetSQL("UPDATE FILIAIS_PF SET DB = 'y'");
    q2.ExecSQL();  // holds the row, uncommitted
    q_.SetSQL("UPDATE FILIAIS_PF SET DB = 'z'");
    try {
        q_.ExecSQL();
        FAIL();
    } catch (const EErroBancoDados& e) {
        EXPECT_NE(std::string(e.what()).find("deadlock"), std::string::npos) << e.what();
        EXPECT_EQ(e.Motivo(), MotivoBanco::Conflito);
    }
    tr2.Rollback();
}

// What the server refused, told by its codes whatever its words: each
// statement runs in a fresh transaction and is refused as the case says.
TEST_F(ComponentesTest, MotivoDoErroPelosCodigosDoServidor) {
    teste::ExecutarTodos(banco_, {"CREATE DOMAIN D_POSITIVO AS INTEGER CHECK (VALUE > 0)",
                                  "CREATE TABLE MOTIVOS (ID INTEGER NOT NULL PRIMARY KEY, CODIGO VARCHAR(5), "
                                  "N D_POSITIVO, CONSTRAINT CK_MOTIVOS_CODIGO CHECK (CODIGO <> 'X'))"});
    teste::Executar(banco_, "CREATE UNIQUE INDEX IX_MOTIVOS_CODIGO ON MOTIVOS (CODIGO)");
    teste::Executar(banco_, "INSERT INTO MOTIVOS (ID, CODIGO) VALUES (1, 'A')");
    // Each statement breaks one rule and keeps the others: the third uses a new ID with a CODIGO
    // already taken. An empty objeto means that no fixed name is expected. A failed domain check
    // names the column N, not the domain, and the EXECUTE BLOCK case shows that an error raised
    // inside a block is classified like a direct one.
    const struct {
        const char* sql;
        MotivoBanco motivo;
        const char* objeto;
    } casos[] = {
        {"INSERT INTO MOTIVOS (ID, CODIGO) VALUES (1, 'B')", MotivoBanco::ChaveDuplicada, ""},
        {"INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('A', 'x')", MotivoBanco::ChaveDuplicada, "UK_FILIAIS_PF"},
        {"INSERT INTO MOTIVOS (ID, CODIGO) VALUES (2, 'A')", MotivoBanco::ChaveDuplicada, "IX_MOTIVOS_CODIGO"},
        {"INSERT INTO MOTIVOS (CODIGO) VALUES ('C')", MotivoBanco::CampoNulo, "ID"},
        {"EXECUTE BLOCK AS BEGIN INSERT INTO MOTIVOS (CODIGO) VALUES ('D'); END", MotivoBanco::CampoNulo, "ID"},
        {"INSERT INTO MOTIVOS (ID, CODIGO) VALUES (3, 'X')", MotivoBanco::Verificacao, "CK_MOTIVOS_CODIGO"},
        {"INSERT INTO MOTIVOS (ID, N) VALUES (4, -1)", MotivoBanco::Verificacao, "N"},
        {"UPDATE MOTIVOS SET NADA = 1", MotivoBanco::Outro, ""},
    };
    // Puts in place the branch that the second case then tries to insert again.
    Inserir("A");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        q_.SetSQL(c.sql);
        tr_.SetActive(false);
        tr_.SetActive(true);
        try {
            q_.ExecSQL();
            ADD_FAILURE() << "not refused";
        } catch (const EErroBancoDados& e) {
            EXPECT_EQ(e.Motivo(), c.motivo) << e.what();
            // The primary key's constraint has a name the server chose.
            if (*c.objeto || c.motivo != MotivoBanco::ChaveDuplicada) EXPECT_EQ(e.Objeto(), c.objeto) << e.what();
            else EXPECT_EQ(e.Objeto().rfind("INTEG_", 0), 0u) << e.Objeto();
        }
        // Ends the transaction the refused statement left open, so that no case carries work into
        // the next.
        tr_.Rollback();
    }
    // The kind goes with the error when it is raised again with more words.
    try {
        // The inner try plays the code that adds context, the outer one the caller that finally
        // handles the error.
        try {
            q_.SetSQL("INSERT INTO MOTIVOS (CODIGO) VALUES ('E')");
            tr_.SetActive(true);
            q_.ExecSQL();
        } catch (...) {
            // It is given no exception and raises again the one being handled, so it has to be
            // called inside a catch block. The type, reason and object must survive; only the text
            // gains the prefix.
            RelancarComPrefixo("Filial A: ", TipoErro::Coleta);
        }
        FAIL();
    } catch (const EErroBancoDados& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Filial A: validation error", 0), 0u) << e.what();
        EXPECT_EQ(e.Motivo(), MotivoBanco::CampoNulo);
        EXPECT_EQ(e.Objeto(), "ID");
    }
    tr_.Rollback();
}

// A table another transaction still uses cannot be dropped: a lock conflict
// between two transactions of the module's own components.
TEST_F(ComponentesTest, ConflitoDeBloqueioDaTabela) {
    teste::Executar(banco_, "CREATE TABLE PRESA (ID INTEGER)");
    teste::Executar(banco_, "INSERT INTO PRESA VALUES (1)");
    q_.SetSQL("UPDATE PRESA SET ID = 2");
    tr_.SetActive(true);
    q_.ExecSQL();  // uses the table, uncommitted
    teste::ConexaoTeste outro(banco_);
    outro.c.q.SetSQL("DROP TABLE PRESA");
    outro.c.tr.SetActive(true);
    // The server accepts the DROP here and carries it out at commit, which is why only the commit
    // below sits in the try.
    outro.c.q.ExecSQL();
    try {
        outro.c.tr.Commit();
        FAIL();
    } catch (const EErroBancoDados& e) {
        EXPECT_EQ(e.GdsCode(), isc_lock_conflict) << e.what();
        EXPECT_EQ(e.Motivo(), MotivoBanco::Conflito);
    }
    tr_.Rollback();
}

// Two transactions that wait for each other: the lock manager picks one to
// fail. The module's transactions never wait, so both are the client's own
// here, on attachments that look for deadlocks after a second, not ten.
TEST_F(ComponentesTest, DeadlockEntreTransacoesQueEsperam) {
    teste::Executar(banco_, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('A', 'a')");
    teste::Executar(banco_, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('B', 'b')");
    // The attachment parameters are a version byte followed by items of tag, one-byte length and
    // value, so SYSDBA goes in as its tag, 6 and the six letters. A value longer than 255 bytes
    // would not fit this form.
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    for (const auto& [tag, valor] : {std::pair<char, std::string>{isc_dpb_user_name, "SYSDBA"},
                                     {isc_dpb_password, "masterkey"},
                                     {isc_dpb_config, "DeadlockTimeout = 1"}}) {
        dpb += tag;
        dpb += static_cast<char>(valor.size());
        dpb += valor;
    }
    // The wait option makes the test possible: without it the first conflicting update would be
    // refused at once and no cycle could form.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_wait};
    // One side: its update, and when refused the error it stands for, its
    // transaction ended so that the other one goes on.
    struct Lado {
        // Both handles have to be zero before the client library fills them in.
        isc_db_handle db = 0;
        isc_tr_handle tr = 0;
        std::optional<EErroBancoDados> erro;
        // Returns false when the server refuses the statement, having kept the error and rolled
        // back, which frees the rows the other side is waiting for.
        bool Executar(const char* sql) {
            ISC_STATUS_ARRAY st{};
            isc_dsql_execute_immediate(st, &db, &tr, 0, sql, 3, nullptr);
            // The status vector reports an error when its first element is 1 and the second is not
            // zero; with a zero there it carries success or just warnings.
            if (st[0] == 1 && st[1] != 0) {
                // The error is built before the rollback, which reuses st and would overwrite it.
                erro = isc::ErroDoStatus(st, "");
                isc_rollback_transaction(st, &tr);
                return false;
            }
            return true;
        }
    } a, b;
    for (Lado* l : {&a, &b}) {
        ISC_STATUS_ARRAY st{};
        ASSERT_EQ(isc_attach_database(st, 0, banco_.c_str(), &l->db, static_cast<short>(dpb.size()), dpb.data()), 0);
        ASSERT_EQ(isc_start_transaction(st, &l->tr, 1, &l->db, static_cast<unsigned short>(sizeof tpb), tpb), 0);
    }
    // Each side first locks a row of its own, so that each later asks for one the other holds.
    ASSERT_TRUE(a.Executar("UPDATE FILIAIS_PF SET DB = 'a2' WHERE NOME = 'A'"));
    ASSERT_TRUE(b.Executar("UPDATE FILIAIS_PF SET DB = 'b2' WHERE NOME = 'B'"));
    // a waits for b's row while b asks for a's.
    std::thread espera([&a] { a.Executar("UPDATE FILIAIS_PF SET DB = 'a3' WHERE NOME = 'B'"); });
    // Gives the update in the thread time to start waiting. Should b get there first, the cycle
    // still closes, only in the other order.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    b.Executar("UPDATE FILIAIS_PF SET DB = 'b3' WHERE NOME = 'A'");
    // The thread may write a.erro, so it has to finish before the checks read it.
    espera.join();
    // Comparing the two flags for inequality demands exactly one failure: both refused would be as
    // wrong as neither.
    ASSERT_NE(a.erro.has_value(), b.erro.has_value()) << "one of them is refused";
    const EErroBancoDados& e = a.erro ? *a.erro : *b.erro;
    EXPECT_EQ(e.GdsCode(), isc_deadlock) << e.what();
    EXPECT_EQ(e.Motivo(), MotivoBanco::Conflito);
    for (Lado* l : {&a, &b}) {
        ISC_STATUS_ARRAY st{};
        // A successful rollback sets the handle to zero, so only the side that went on still has a
        // transaction here. It must end before the detach, which is refused while one is open.
        if (l->tr) isc_rollback_transaction(st, &l->tr);
        isc_detach_database(st, &l->db);
    }
}

// A reading snapshot sees the database as it was when it started, refuses
// to write, and a prepared statement tells the plan the server chose.
TEST_F(ComponentesTest, LeituraInstantaneaEPlano) {
    Inserir("A");
    // Uses the lower-level classes on an attachment of its own, so the inserts made through db_
    // come from another connection.
    auto cx = isc::Conexao::Anexar(banco_, teste::CredenciaisEmbarcado());
    auto leitura = isc::Transacao::IniciarLeitura(cx);
    auto contar = isc::Comando::Preparar(cx, leitura, "SELECT COUNT(*) FROM FILIAIS_PF WHERE NOME > ''");
    // Runs the prepared count again in the same transaction. The cursor is closed after the single
    // row, so that the statement can be executed once more.
    auto ler = [&] {
        std::vector<Valor> linha;
        contar.Executar(leitura, {});
        EXPECT_TRUE(contar.Buscar(linha));
        contar.FecharCursor();
        return linha.at(0).ComoInteiro();
    };
    EXPECT_EQ(ler(), 1);
    Inserir("B");  // committed meanwhile
    // Still 1, though two rows are committed by now: the snapshot dates from the start of leitura.
    EXPECT_EQ(ler(), 1);
    EXPECT_THROW(isc::Comando::Preparar(cx, leitura, "DELETE FROM FILIAIS_PF").Executar(leitura, {}),
                 EErroBancoDados);
    // Ends the old snapshot; the plans below are read in a new one.
    leitura.Confirmar();
    auto outra = isc::Transacao::IniciarLeitura(cx);
    EXPECT_EQ(isc::Comando::Preparar(cx, outra, "SELECT 1 FROM RDB$DATABASE").Plano(), "PLAN (RDB$DATABASE NATURAL)");
    const std::string plano =
        isc::Comando::Preparar(cx, outra, "SELECT * FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'X'").Plano();
    // The search by relation name should go through the system index instead of scanning the
    // table, as the plan before this one does.
    EXPECT_NE(plano.find("INDEX (RDB$INDEX_0)"), std::string::npos) << plano;
}

TEST_F(ComponentesTest, ModoServidorWebPeloIni) {
    db_.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=http://127.0.0.1:9\r\n");
    db_.SetConnected(true);  // AlwaysConnected false: no request is made
    EXPECT_TRUE(db_.Connected());
    EXPECT_TRUE(db_.ModoServidorWeb());
    EXPECT_EQ(db_.VumoMultiTierProps().URL, "http://127.0.0.1:9");
    // In web server mode there is no client transaction: activating, starting and committing are
    // accepted and Active stays false, so callers can make the same calls in both modes.
    tr_.SetActive(true);
    EXPECT_FALSE(tr_.Active());
    tr_.StartTransaction();
    tr_.Commit();
    EXPECT_FALSE(tr_.Active());
    db_.SetConnected(false);
    EXPECT_FALSE(db_.Connected());

    // The file is read again at every connect.
    db_.CaminhoIni = teste::NovoIni("WebServerActive=0\r\n");
    // The same component changes mode by reconnecting, and its transaction then becomes a real one
    // again.
    db_.SetConnected(true);
    EXPECT_FALSE(db_.ModoServidorWeb());
    tr_.SetActive(true);
    EXPECT_TRUE(tr_.Active());

    // Without UseRegProps the component's own settings stand.
    TVumoIBDatabase fixo;
    teste::Configurar(fixo, banco_);
    // The ini below asks for the web server, so staying in client mode shows that the file was not
    // applied.
    fixo.UseRegProps = false;
    fixo.CaminhoIni = teste::NovoIni("WebServerActive=1\r\n");
    fixo.SetConnected(true);
    EXPECT_FALSE(fixo.ModoServidorWeb());
}

}  // namespace
}  // namespace quodrel
