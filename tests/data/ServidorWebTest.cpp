// The web-server mode end to end: the module's components posting to the
// loopback server that plays the host's application (in this process, since
// the embedded engine opens a database from one process only).
#include <gtest/gtest.h>

#include <httplib.h>

#include <thread>

#include "data/Erros.h"
#include "data/Mensageiro.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ServidorFixo.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

class ServidorWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = teste::NovoBancoCentral();
        teste::ExecutarTodos(banco_, {
            "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, TRIMESTRE_ATUAL_GERAL, VARIEDADE, ATUALIZADO, OBS, "
            "META_VENDA) VALUES ('NÃO & <CRÉDITO>', 2, 2024, 1234.5678, 7, '2024-06-28', 'linha 1' || ASCII_CHAR(13) "
            "|| ASCII_CHAR(10) || 'MARÇO “x”', NULL)",
            "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO) VALUES ('QUELVA', 2, 2024)",
        });
        servidor_ = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
        teste::Configurar(web_, banco_);
        web_.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=" + servidor_->Url() + "\r\n");
        teste::Configurar(direto_, banco_);
    }
    void TearDown() override { servidor_.reset(); }

    std::string banco_;
    std::unique_ptr<ServidorWebKiv> servidor_;
    TVumoIBDatabase web_, direto_;
};

TEST_F(ServidorWebTest, MesmasLinhasPeloClienteEPeloServidorWeb) {
    const std::string sql = "SELECT * FROM QUODREL ORDER BY FILIAL";
    const auto pelaWeb = teste::LinhasPorFilial(web_, sql);
    EXPECT_TRUE(web_.ModoServidorWeb());
    const auto direto = teste::LinhasPorFilial(direto_, sql);
    ASSERT_EQ(pelaWeb.size(), 2u);
    ASSERT_EQ(pelaWeb.size(), direto.size());
    for (const auto& [filial, campos] : direto)
        for (const auto& [nome, valor] : campos) {
            const Valor& w = pelaWeb.at(filial).at(nome);
            EXPECT_EQ(w.Nulo(), valor.Nulo()) << filial << " " << nome;
            EXPECT_EQ(w.ComoTexto(), valor.ComoTexto()) << filial << " " << nome;
        }
    EXPECT_EQ(pelaWeb.at("NÃO & <CRÉDITO>").at("OBS").ComoTexto(), "linha 1\r\nMARÇO “x”");
    const auto reqs = servidor_->Requisicoes();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].at("z"), "false");
    EXPECT_EQ(reqs[0].at("u"), "SYSDBA");
    EXPECT_EQ(reqs[0].at("q"), sql + "  ");  // the line break became a blank
}

TEST_F(ServidorWebTest, GravaComValoresEscritosNoTexto) {
    teste::ConsultaTeste c(web_);
    auto& tr = c.tr;
    auto& q = c.q;
    tr.SetActive(false);
    tr.SetActive(true);
    EXPECT_FALSE(tr.Active()) << "no transaction in web-server mode";
    q.SetSQL("UPDATE QUODREL SET OBS = :xOBS, META_VENDA = :xMETA, ATUALIZADO = :xDATA\n"
             "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO) AND (FILIAL =:xFILIAL)");
    q.ParamByName("xOBS").AsMemo("O'Neil disse :xANO");
    q.ParamByName("xMETA").AsFloat(1234.5);
    q.ParamByName("xDATA").AsDate(DataDe(2008, 12, 31));
    q.ParamByName("xTRIMESTRE").AsInteger(2);
    q.ParamByName("xANO").AsInteger(2024);
    q.ParamByName("xFILIAL").AsString("QUELVA");
    q.ExecSQL();
    tr.Commit();
    const auto linha = teste::LinhasPorFilial(direto_, "SELECT * FROM QUODREL WHERE FILIAL = 'QUELVA'").at("QUELVA");
    EXPECT_EQ(linha.at("OBS").ComoTexto(), "O'Neil disse :xANO");
    EXPECT_EQ(linha.at("META_VENDA").ComoReal(), 1234.5);
    EXPECT_EQ(linha.at("ATUALIZADO").ComoData(), DataDe(2008, 12, 31));
}

// The error page fails the statement for its caller, reads and writes alike,
// with the page's own text, whatever the compression asked for.
TEST_F(ServidorWebTest, PaginaDeErroFalhaParaQuemChamou) {
    teste::ConsultaTeste c(web_);
    auto& q = c.q;
    for (const bool compactado : {false, true}) {
        web_.SetConnected(true);
        web_.VumoMultiTierProps().Compressed = compactado;
        for (const char* sql : {"SELECT NADA FROM QUODREL", "UPDATE QUODREL SET NADA = 1"}) {
            q.SetSQL(sql);
            try {
                if (sql[0] == 'S') q.Open();
                else q.ExecSQL();
                FAIL() << sql;
            } catch (const EErroServidorWeb& e) {
                const std::string texto = e.what();
                EXPECT_NE(texto.find("Column unknown"), std::string::npos) << texto;
                EXPECT_EQ(texto.find("<"), std::string::npos) << "only the text between the markers";
            }
            EXPECT_FALSE(q.Active());
        }
    }
}

TEST_F(ServidorWebTest, CompactadoSoNasLeituras) {
    web_.SetConnected(true);
    web_.VumoMultiTierProps().Compressed = true;
    EXPECT_EQ(teste::LinhasPorFilial(web_, "SELECT * FROM QUODREL").size(), 2u);
    teste::ConsultaTeste c(web_);
    auto& q = c.q;
    q.SetSQL("UPDATE QUODREL SET IDX_GERAL = 1");
    q.ExecSQL();
    const auto reqs = servidor_->Requisicoes();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].at("z"), "true");
    EXPECT_EQ(reqs[1].at("z"), "false");
    EXPECT_EQ(teste::LinhasPorFilial(direto_, "SELECT * FROM QUODREL").at("QUELVA").at("IDX_GERAL").ComoReal(), 1);
}

// A server that answers what the test tells it, or stalls.
using teste::ServidorFixo;

TEST(LoginWeb, RespostasVerdadeiroFalsoEOutras) {
    const struct {
        const char* resposta;
        bool conecta;
        const char* mensagem;
    } casos[] = {{"True", true, nullptr},
                 {"FALSE", false, "Não foi possível conectar. Usuário/Senha inválidos\rFALSE"},
                 {"", false, nullptr},
                 {"<html>manutenção</html>", false, nullptr}};
    for (const auto& c : casos) {
        std::string caminho;
        ServidorFixo s([&](const httplib::Request& req, httplib::Response& res) {
            caminho = req.path + "?" + req.get_param_value("u");
            res.set_content(c.resposta, "text/html");
        });
        MensageiroGravador m;
        TVumoIBDatabase db;
        db.Avisos = &m;
        teste::Configurar(db, "/qualquer.fdb");
        db.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=" + s.Url() + "\r\n");
        db.AlwaysConnected = true;
        db.SetConnected(true);
        EXPECT_EQ(db.Connected(), c.conecta) << c.resposta;
        EXPECT_EQ(caminho, "/ikivwebserver.dll/login?SYSDBA");
        if (c.mensagem) {
            ASSERT_EQ(m.registros.size(), 1u);
            EXPECT_EQ(m.registros[0].texto, c.mensagem);
        } else {
            EXPECT_TRUE(m.registros.empty()) << c.resposta;
        }
    }
}

TEST(ClienteWeb, ServidorParadoEhInterrompidoComMensagemClara) {
    ServidorFixo s([](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        res.set_content("tarde", "text/html");
    });
    teste::ConexaoTeste perto("/x.fdb");
    perto.db.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=" + s.Url() + "\r\n");
    auto& q = perto.c.q;
    q.Http().tempoSemDados = 1;
    q.SetSQL("SELECT 1 FROM RDB$DATABASE");
    try {
        q.Open();
        FAIL();
    } catch (const EErroTransporte& e) {
        EXPECT_NE(std::string(e.what()).find("não respondeu a tempo"), std::string::npos) << e.what();
    }
    teste::ConexaoTeste longe("/x.fdb");
    longe.db.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=http://127.0.0.1:1\r\n");
    auto& q2 = longe.c.q;
    q2.SetSQL("SELECT 1 FROM RDB$DATABASE");
    try {
        q2.Open();
        FAIL();
    } catch (const EErroTransporte& e) {
        EXPECT_NE(std::string(e.what()).find("Não foi possível conectar ao servidor web"), std::string::npos) << e.what();
    }
}

TEST_F(ServidorWebTest, ProxyComAutenticacaoBasica) {
    // A loopback proxy that forwards only requests carrying its credentials.
    std::vector<std::string> vistos;
    const std::string esperado = "Basic YW5hOnMzbmhh";  // ana:s3nha
    ServidorFixo proxy([&](const httplib::Request& req, httplib::Response& res) {
        vistos.push_back(req.target);
        if (req.get_header_value("Proxy-Authorization") != esperado) {
            res.status = 407;
            res.set_header("Proxy-Authenticate", "Basic realm=\"teste\"");
            return;
        }
        httplib::Client destino("127.0.0.1", servidor_->Porta());
        std::string caminho = req.target;
        if (caminho.rfind("http://", 0) == 0) caminho = caminho.substr(caminho.find('/', 7));
        const auto r = destino.Post(caminho.c_str(), req.body, "application/x-www-form-urlencoded");
        res.status = r ? r->status : 502;
        if (r) res.set_content(r->body, "text/xml");
    });
    auto ini = [&](const std::string& senha) {
        return teste::NovoIni("WebServerActive=1\r\nURLBase=" + servidor_->Url() + "\r\nProxyEnabled=1\r\n"
                              "ProxyHost=127.0.0.1\r\nProxyPorta=" + std::to_string(proxy.porta) +
                              "\r\nProxyUsuario=ana\r\nProxySenha=" + senha + "\r\n");
    };
    web_.CaminhoIni = ini("s3nha");
    EXPECT_EQ(teste::LinhasPorFilial(web_, "SELECT * FROM QUODREL").size(), 2u);
    ASSERT_FALSE(vistos.empty());
    EXPECT_EQ(vistos.back(), servidor_->Url() + "/ikivwebserver.dll/sql");

    TVumoIBDatabase errada;
    teste::Configurar(errada, banco_);
    errada.CaminhoIni = ini("errada");
    try {
        teste::LinhasPorFilial(errada, "SELECT * FROM QUODREL");
        FAIL();
    } catch (const EErroTransporte& e) {
        EXPECT_NE(std::string(e.what()).find("407"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace quodrel
