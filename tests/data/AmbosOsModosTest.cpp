// The data layer's statements through the database client and through the
// web server application: the same statements give the same rows and store
// the same data.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "data/Erros.h"
#include "data/TKIVAppDataSet.h"
#include "data/Texto.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/Utilitarios.h"
#include "tests/support/BancoTeste.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

class AmbosOsModosTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        banco_ = teste::NovoBancoCentral();
        teste::Configurar(db_, banco_);
        if (GetParam()) {
            servidor_ = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
            db_.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=" + servidor_->Url() + "\r\n");
        }
        teste::Configurar(direto_, banco_);
    }
    void TearDown() override {
        c_.reset();
        servidor_.reset();
    }
    // A write, committed the way each mode commits.
    void Gravar() {
        c_->q.ExecSQL();
        c_->tr.Commit();
    }

    std::string banco_;
    std::unique_ptr<ServidorWebKiv> servidor_;
    TVumoIBDatabase db_, direto_;
    std::unique_ptr<teste::ConsultaTeste> c_ = std::make_unique<teste::ConsultaTeste>(db_);
};

TEST_P(AmbosOsModosTest, TiposDeParametroETipoDeColuna) {
    teste::Executar(banco_, "CREATE TABLE TIPOS (I INTEGER, S SMALLINT, B BIGINT, N NUMERIC(15,2), "
                            "D DOUBLE PRECISION, V VARCHAR(20), C CHAR(5), DT DATE, TS TIMESTAMP, "
                            "M BLOB SUB_TYPE TEXT)");
    auto& q = c_->q;
    q.SetSQL("INSERT INTO TIPOS VALUES (:I, :S, :B, :N, :D, :V, :C, :DT, :TS, :M)");
    q.ParamByName("I").AsFloat(2.5);  // the server rounds half away from zero
    q.ParamByName("S").AsInteger(-7);
    q.ParamByName("B").AsLargeInt(int64_t{1} << 40);
    q.ParamByName("N").AsFloat(1234.5);
    q.ParamByName("D").AsFloat(0.1);
    q.ParamByName("V").AsString("CRÉDITO 'x'");
    q.ParamByName("C").AsString("NÃO");
    q.ParamByName("DT").AsDate(DataDe(2008, 12, 31));
    q.ParamByName("TS").AsDateTime(ParaDataHora(DataDe(2024, 6, 28), Hora{(13 * 3600 + 45 * 60 + 10) * 10000}));
    q.ParamByName("M").AsMemo(std::string(10000, 'x') + "MARÇO\r\nfim");
    Gravar();
    q.SetSQL("INSERT INTO TIPOS (I) VALUES (:I)");
    q.ParamByName("I").Clear();
    Gravar();

    // What was stored, read back through the client.
    const std::string sql = "SELECT * FROM TIPOS ORDER BY I NULLS LAST";
    teste::ConsultaTeste d(direto_);
    d.q.SetSQL(sql);
    d.q.Open();
    ASSERT_EQ(d.q.RecordCount(), 2);
    EXPECT_EQ(d.q.FieldByName("I").AsInteger(), 3);
    EXPECT_EQ(d.q.FieldByName("S").AsInteger(), -7);
    EXPECT_EQ(d.q.FieldByName("B").AsLargeInt(), int64_t{1} << 40);
    EXPECT_DOUBLE_EQ(d.q.FieldByName("N").AsFloat(), 1234.5);
    EXPECT_EQ(d.q.FieldByName("D").AsFloat(), 0.1);
    EXPECT_EQ(d.q.FieldByName("V").AsString(), "CRÉDITO 'x'");
    EXPECT_EQ(d.q.FieldByName("C").AsString(), "NÃO  ");
    EXPECT_EQ(d.q.FieldByName("DT").AsDate(), DataDe(2008, 12, 31));
    // Written into the statement text, a date and time keeps only its date.
    EXPECT_EQ(HoraDeDataHora(d.q.FieldByName("TS").AsDateTime()).decimilesimos,
              GetParam() ? 0 : (13 * 3600 + 45 * 60 + 10) * 10000);
    EXPECT_EQ(d.q.FieldByName("M").AsString(), std::string(10000, 'x') + "MARÇO\r\nfim");

    // The same rows through the mode under test, value for value.
    q.SetSQL(sql);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    ASSERT_EQ(q.FieldCount(), d.q.FieldCount());
    for (d.q.First(), q.First(); !d.q.Eof(); d.q.Next(), q.Next())
        for (size_t i = 0; i < q.FieldCount(); ++i) {
            EXPECT_EQ(q.Fields(i).FieldName(), d.q.Fields(i).FieldName());
            EXPECT_EQ(q.Fields(i).Value(), d.q.Fields(i).Value()) << q.Fields(i).FieldName() << " row " << q.RecNo();
        }
}

TEST_P(AmbosOsModosTest, ParametroRepetidoENomesQueSeContem) {
    teste::ExecutarTodos(banco_, {"INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO) VALUES ('A', 2, 2024)",
                                  "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO) VALUES ('A', 2, 2023)"});
    auto& q = c_->q;
    q.SetSQL("UPDATE QUODREL SET OBS = :xANOATUAL, LINHAS = :xANO\n"
             "WHERE (ANO =:xANO) AND (FILIAL = :xFILIAL) AND (TRIMESTRE = :xTRIMESTRE)");
    ASSERT_EQ(q.Params().Count(), 5u);
    q.ParamByName("xANOATUAL").AsString("ver :xANO e :xFILIAL");
    for (auto& p : q.Params())
        if (p.Name() == "xANO") p.AsInteger(2024);
    q.ParamByName("xFILIAL").AsString("A");
    q.ParamByName("xTRIMESTRE").AsInteger(2);
    Gravar();
    const auto r = teste::LinhasPorFilial(
        direto_, "SELECT FILIAL, OBS, LINHAS FROM QUODREL WHERE ANO = 2024");
    EXPECT_EQ(r.at("A").at("OBS").ComoTexto(), "ver :xANO e :xFILIAL");
    EXPECT_EQ(r.at("A").at("LINHAS").ComoInteiro(), 2024);
    EXPECT_EQ(ConsultarInteiro(direto_, "SELECT COUNT(*) FROM QUODREL WHERE LINHAS IS NOT NULL"), 1);
}

// Values that cannot reach the database as they are. Written into a
// statement for the web server they would arrive changed (a "?" for a
// character the server's code page lacks, a statement cut at a NUL, a
// literal the server refuses), so they are refused before anything is sent,
// with the parameter named. Through the client the database decides: it
// refuses what it cannot transliterate or read, and keeps a NUL and a long
// text in a BLOB as they are.
TEST_P(AmbosOsModosTest, ValorQueNaoViajaEhRecusado) {
    teste::Executar(banco_, "CREATE TABLE TEXTOS (V VARCHAR(100), M BLOB SUB_TYPE TEXT, D DOUBLE PRECISION)");
    const struct {
        const char* nome;
        const char* parametro;
        Valor valor;
        bool clienteGuarda;
    } casos[] = {
        {"emoji", "xM", "antes \xF0\x9F\x98\x80 depois", false},
        {"CJK", "xV", "filial \xE6\x9D\xB1\xE4\xBA\xAC", false},
        {"UTF-8 inválido", "xV", "MAR\xC7O", false},
        {"NUL", "xM", std::string("a\0b", 3), true},
        {"20 000 caracteres", "xM", std::string(20000, 'x'), true},
        {"infinito", "xD", std::numeric_limits<double>::infinity(), false},
    };
    auto& q = c_->q;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        teste::Executar(banco_, "DELETE FROM TEXTOS");
        q.SetSQL("INSERT INTO TEXTOS (V, M, D) VALUES (:xV, :xM, :xD)");
        q.ParamByName("xV").AsString("ok");
        q.ParamByName("xM").AsMemo("ok");
        q.ParamByName("xD").AsFloat(1);
        q.ParamByName(c.parametro).AssignValue(c.valor.Real() ? TFieldType::ftFloat : TFieldType::ftMemo, c.valor);
        const size_t antes = servidor_ ? servidor_->Requisicoes().size() : 0;
        std::string erro;
        try {
            Gravar();
        } catch (const EErroValor& e) {
            erro = e.what();
            EXPECT_TRUE(GetParam()) << "only the web-server mode checks values itself: " << erro;
            EXPECT_NE(erro.find(std::string("parâmetro ") + c.parametro), std::string::npos) << erro;
        } catch (const EErroQuodrel& e) {
            erro = e.what();
            EXPECT_FALSE(GetParam()) << "the web server was asked: " << erro;
        }
        if (!GetParam() && c_->tr.Active()) c_->tr.Rollback();
        teste::ConsultaTeste d(direto_);
        d.q.SetSQL("SELECT V, M, D FROM TEXTOS");
        d.q.Open();
        if (GetParam()) {
            EXPECT_FALSE(erro.empty());
            EXPECT_EQ(servidor_->Requisicoes().size(), antes) << "nothing sent";
            EXPECT_EQ(d.q.RecordCount(), 0);
        } else if (c.clienteGuarda) {
            EXPECT_EQ(erro, "");
            ASSERT_EQ(d.q.RecordCount(), 1);
            EXPECT_EQ(d.q.FieldByName(c.parametro + 1).AsString(), c.valor.ComoTexto()) << "kept as it is";
        } else {
            EXPECT_FALSE(erro.empty());
            EXPECT_EQ(d.q.RecordCount(), 0);
        }
    }
}

// The longest text a literal carries travels whole.
TEST_P(AmbosOsModosTest, TextoNoLimiteDoLiteralViajaInteiro) {
    teste::Executar(banco_, "CREATE TABLE TEXTOS (M BLOB SUB_TYPE TEXT)");
    const std::u16string ciclo = u"ÇÃO'€";  // quotes doubled and code-page characters on the way
    std::u16string largo;
    while (largo.size() < kMaximoLiteralServidorWeb) largo += ciclo[largo.size() % ciclo.size()];
    const std::string valor = Utf16ParaUtf8(largo);
    auto& q = c_->q;
    q.SetSQL("INSERT INTO TEXTOS (M) VALUES (:xM)");
    q.ParamByName("xM").AsMemo(valor);
    Gravar();
    EXPECT_EQ(ConsultarInteiro(direto_, "SELECT CHAR_LENGTH(M) FROM TEXTOS"),
              static_cast<int32_t>(kMaximoLiteralServidorWeb));
    teste::ConsultaTeste d(direto_);
    d.q.SetSQL("SELECT M FROM TEXTOS");
    d.q.Open();
    EXPECT_EQ(d.q.FieldByName("M").AsString(), valor);
}

INSTANTIATE_TEST_SUITE_P(Modos, AmbosOsModosTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ServidorWeb" : "Cliente"; });

}  // namespace
}  // namespace quodrel
