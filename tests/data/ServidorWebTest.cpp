// The web-server mode end to end: the module's components posting to the
// loopback server that plays the host's application (in this process, since
// the embedded engine opens a database from one process only).
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "data/Compactacao.h"
#include "data/Erros.h"
#include "data/TKIVAppDataSet.h"
#include "data/Url.h"
#include "data/Texto.h"
#include "data/Mensageiro.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "platform/LogErros.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/CertificadoTeste.h"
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

// The requests of one thread share one connection, whichever query sends
// them; another thread has its own; a stop ends the kept connections at once
// and a new server is reached on a new one.
TEST_F(ServidorWebTest, ConexaoMantidaPorThread) {
    auto ler = [this] {
        teste::ConsultaTeste c(web_);
        c.q.SetSQL("SELECT COUNT(*) FROM QUODREL");
        c.q.Open();
        return c.q.Fields(0).AsInteger();
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ler(), 2);
    EXPECT_EQ(servidor_->ConexoesAceitas(), 1u);
    std::thread([&] {
        TVumoIBDatabase outra;
        teste::Configurar(outra, banco_);
        outra.CaminhoIni = web_.CaminhoIni;
        teste::ConsultaTeste c(outra);
        for (int i = 0; i < 3; ++i) {
            c.q.SetSQL("SELECT COUNT(*) FROM QUODREL WHERE TRIMESTRE = " + std::to_string(i));
            c.q.Open();
        }
    }).join();
    EXPECT_EQ(servidor_->ConexoesAceitas(), 2u);
    EXPECT_EQ(servidor_->Requisicoes().size(), 8u);

    servidor_->Parar();
    servidor_ = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
    web_.SetConnected(false);
    web_.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=" + servidor_->Url() + "\r\n");
    EXPECT_EQ(ler(), 2);
    EXPECT_EQ(servidor_->ConexoesAceitas(), 1u);
}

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
        TVumoIBDatabase db;
        teste::Configurar(db, "/qualquer.fdb");
        db.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=" + s.Url() + "\r\n");
        db.AlwaysConnected = true;
        // A refusal is raised for the window's handler to show; any other answer says nothing.
        std::string recusa;
        try {
            db.SetConnected(true);
        } catch (const EErroServidorWeb& e) {
            recusa = e.what();
        }
        EXPECT_EQ(db.Connected(), c.conecta) << c.resposta;
        EXPECT_EQ(caminho, "/ikivwebserver.dll/login?SYSDBA");
        EXPECT_EQ(recusa, c.mensagem ? c.mensagem : "") << c.resposta;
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

// A reply that would hang the caller or fill its memory ends in its own
// message, within its bound, set small here through the host's ini file.
TEST(ClienteWeb, CadaLimiteTerminaComSuaMensagem) {
    using R = ServidorWebKiv::Resposta;
    const struct {
        const char* nome;
        R resposta;
        int intervaloMs, bytesPorIntervalo;
        const char* ini;
        bool compactado;
        bool pacote;  // EErroPacote rather than EErroTransporte
        const char* mensagem;
        int limiteSegundos;  // the bound that ends it
    } casos[] = {
        {"gotejando", R::Gotejando, 100, 1, "WebServerVelocidadeMinima=1000\r\n", false, false,
         "envia a resposta devagar demais (menos de 1000 bytes por segundo durante 2 s)", 2},
        {"lenta sem fim", R::Gotejando, 100, 400, "WebServerTempoMaximo=3\r\nWebServerVelocidadeMinima=1000\r\n",
         false, false, "não concluiu a resposta no prazo de 3 s", 3},
        {"sem fim", R::SemFim, 0, 0, "WebServerRespostaMaxima=1\r\n", false, false,
         "A resposta do servidor web passa do limite de 1 MiB", 0},
        {"tamanho declarado", R::TamanhoDeclarado, 0, 0, "WebServerRespostaMaxima=1\r\n", false, false,
         "A resposta do servidor web passa do limite de 1 MiB", 0},
        {"bomba zlib", R::BombaZlib, 0, 0, "WebServerRespostaMaxima=1\r\n", true, true,
         "A resposta compactada do servidor web passa do limite de 1 MiB depois de descompactada", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ServidorWebKiv::Opcoes o;
        o.resposta = c.resposta;
        o.intervaloMs = c.intervaloMs;
        o.bytesPorIntervalo = c.bytesPorIntervalo;
        o.tamanho = uint64_t{64} << 20;
        ServidorWebKiv s(o);
        teste::ConexaoTeste x("/x.fdb");
        x.db.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=" + s.Url() + "\r\n" + c.ini);
        x.db.SetConnected(true);
        x.db.VumoMultiTierProps().Compressed = c.compactado;
        auto& q = x.c.q;
        q.Http().tempoSemDados = 2;
        q.SetSQL("SELECT 1 FROM RDB$DATABASE");
        const auto inicio = std::chrono::steady_clock::now();
        std::string texto;
        try {
            q.Open();
            ADD_FAILURE() << "the reply was taken";
        } catch (const EErroPacote& e) {
            EXPECT_TRUE(c.pacote) << e.what();
            texto = e.what();
        } catch (const EErroTransporte& e) {
            EXPECT_FALSE(c.pacote) << e.what();
            texto = e.what();
        }
        const auto segundos =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio).count();
        EXPECT_NE(texto.find(c.mensagem), std::string::npos) << texto;
        EXPECT_GE(segundos, c.limiteSegundos - 1) << "ended by its own bound";
        // Not a speed goal: only that nothing waits far past the bound.
        EXPECT_LT(segundos, c.limiteSegundos + 15);
        EXPECT_FALSE(q.Active());
        EXPECT_EQ(s.Requisicoes().size(), 1u);
    }
}

TEST(ClienteWeb, LimitesPadraoEValoresQueNaoDesligam) {
    TVumoIBDatabase db;
    teste::Configurar(db, "/x.fdb");
    db.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nWebServerTempoMaximo=0\r\nWebServerRespostaMaxima=-5\r\n");
    db.SetConnected(true);
    const auto& p = db.VumoMultiTierProps();
    EXPECT_EQ(p.TempoMaximo, 300);
    EXPECT_EQ(p.RespostaMaxima, 256);
    EXPECT_GT(p.VelocidadeMinima, 0);
    ClienteHttp cliente;
    AplicarLimites(p, cliente);
    EXPECT_EQ(cliente.tempoTotal, 300);
    EXPECT_EQ(cliente.respostaMaxima, uint64_t{256} << 20);
}

// The error page is recognised before anything is inflated, whatever the
// status, the letter case of its title, or a server that compressed it too;
// its Windows-1252 text and entities reach the caller as text.
TEST(ClienteWeb, PaginaDeErroSobCompactacaoMostraATextoDoServidor) {
    const std::string pagina = PaginaErroKiv("Filial São João: preço “inválido” <x> & fim");
    const std::string esperado = "Filial São João: preço “inválido” <x> & fim";
    std::string minusculas = pagina;
    minusculas.replace(minusculas.find("<TITLE>KIV.Net</TITLE>"), 22, "<title>kiv.net</title>");
    const struct {
        const char* nome;
        int status;
        std::string corpo;
    } casos[] = {
        {"500", 500, pagina},
        {"200", 200, pagina},
        {"título minúsculo", 500, minusculas},
        {"página compactada", 200, Compactar(pagina)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ServidorFixo s([&](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(c.corpo, "text/html");
        });
        teste::ConexaoTeste x("/x.fdb");
        x.db.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=" + s.Url() + "\r\n");
        x.db.SetConnected(true);
        x.db.VumoMultiTierProps().Compressed = true;
        x.c.q.SetSQL("SELECT 1 FROM RDB$DATABASE");
        try {
            x.c.q.Open();
            ADD_FAILURE() << "no error";
        } catch (const EErroServidorWeb& e) {
            EXPECT_EQ(std::string(e.what()), esperado);
        }
    }
}

TEST_F(ServidorWebTest, ErroDoServidorComAcentosSobCompactacao) {
    web_.SetConnected(true);
    web_.VumoMultiTierProps().Compressed = true;
    teste::ConsultaTeste c(web_);
    c.q.SetSQL("SELECT * FROM \"AÇÃO_NENHUMA\"");
    try {
        c.q.Open();
        FAIL();
    } catch (const EErroServidorWeb& e) {
        EXPECT_NE(std::string(e.what()).find("AÇÃO_NENHUMA"), std::string::npos) << e.what();
        EXPECT_TRUE(Utf8Valido(e.what()));
    }
}

// A URLBase with credentials still authenticates, but the password never
// reaches a message nor the error log.
TEST(ClienteWeb, CredenciaisDaUrlNuncaAparecem) {
    ServidorFixo recusa([](const httplib::Request&, httplib::Response& res) { res.status = 502; });
    ServidorWebKiv::Opcoes lenta;
    lenta.resposta = ServidorWebKiv::Resposta::Gotejando;
    lenta.bytesPorIntervalo = 1000;
    ServidorWebKiv devagar(lenta);
    std::string autorizacao;
    ServidorFixo confere([&](const httplib::Request& req, httplib::Response& res) {
        autorizacao = req.get_header_value("Authorization");
        res.set_content("<html>nada</html>", "text/html");
    });
    auto comSenha = [](const std::string& url) { return "http://ana:s3gr3d0@" + url.substr(7); };
    const struct {
        const char* nome;
        std::string url;
        const char* ini;
    } casos[] = {
        {"ninguém escuta", "http://ana:s3gr3d0@127.0.0.1:1", ""},
        {"HTTP 502", comSenha(recusa.Url()), ""},
        {"prazo", comSenha(devagar.Url()), "WebServerTempoMaximo=1\r\n"},
        {"resposta que não é pacote", comSenha(confere.Url()), ""},
    };
    const std::string pasta = teste::NovoCaminho("log");
    std::filesystem::create_directories(pasta);
    setenv("QUODREL_PASTA_LOG", pasta.c_str(), 1);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        teste::ConexaoTeste x("/x.fdb");
        x.db.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=" + c.url + "\r\n" + c.ini);
        x.c.q.SetSQL("SELECT 1 FROM RDB$DATABASE");
        try {
            x.c.q.Open();
            ADD_FAILURE() << "no error";
        } catch (const EErroQuodrel& e) {
            const std::string texto = e.what();
            EXPECT_EQ(texto.find("s3gr3d0"), std::string::npos) << texto;
            if (texto.find("127.0.0.1") != std::string::npos)
                EXPECT_NE(texto.find("ana:***@127.0.0.1"), std::string::npos) << texto;
            GravarLogErro(texto, NomeTipoErro(e), "Premiação das Filiais", "", "01/01/2024 10:00:00");
        }
    }
    EXPECT_EQ(autorizacao, "Basic YW5hOnMzZ3IzZDA=") << "the credentials still travel, to the server alone";
    // Whatever message reaches the log, a URL in it is masked there too.
    GravarLogErro("falhou em https://u:outrasenha@servidor/app e http://x@y/z", "EErroTransporte", "", "", "");
    const std::string log = teste::LerArquivo(pasta + "/KIVError.log");
    EXPECT_EQ(log.find("s3gr3d0"), std::string::npos);
    EXPECT_EQ(log.find("outrasenha"), std::string::npos);
    EXPECT_NE(log.find("https://u:***@servidor/app e http://x@y/z"), std::string::npos) << log;
    EXPECT_NE(log.find("ana:***@127.0.0.1:1"), std::string::npos) << log;
    unsetenv("QUODREL_PASTA_LOG");
}

TEST(MascararCredenciaisUrl, SoASenha) {
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"http://user:secret@host:8080/app", "http://user:***@host:8080/app"},
        {"(https://a:b@c) e (http://d:e@f/g?h=i:j@k)", "(https://a:***@c) e (http://d:***@f/g?h=i:j@k)"},
        {"http://usuario@host/", "http://usuario@host/"},
        {"http://host:80/a@b", "http://host:80/a@b"},
        {"sem url: a:b@c", "sem url: a:b@c"},
        {"http://u:p@q@r/", "http://u:***@r/"},
    };
    for (const auto& c : casos) EXPECT_EQ(MascararCredenciaisUrl(c.texto), c.esperado) << c.texto;
}

// https with libcurl's certificate checks: a server that no authority vouches
// for is refused; trusted through the host's setting, the exchange works.
TEST_F(ServidorWebTest, HttpsComCertificadoVerificado) {
    const auto cert = teste::NovoCertificado();
    ServidorWebKiv::Opcoes o;
    o.certificado = cert.certificado;
    o.chave = cert.chave;
    ServidorWebKiv seguro(o);
    ASSERT_EQ(seguro.Url().rfind("https://127.0.0.1:", 0), 0u);
    TVumoIBDatabase estranho;
    teste::Configurar(estranho, banco_);
    estranho.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=" + seguro.Url() + "\r\n");
    try {
        teste::LinhasPorFilial(estranho, "SELECT * FROM QUODREL");
        FAIL() << "an unverified certificate was accepted";
    } catch (const EErroTransporte& e) {
        EXPECT_NE(std::string(e.what()).find("O certificado do servidor web não foi aceito"), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(seguro.Requisicoes().empty());
    TVumoIBDatabase confiavel;
    teste::Configurar(confiavel, banco_);
    confiavel.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=" + seguro.Url() +
                                          "\r\nWebServerCertificados=" + cert.certificado + "\r\n");
    EXPECT_EQ(teste::LinhasPorFilial(confiavel, "SELECT * FROM QUODREL").size(), 2u);
    EXPECT_EQ(seguro.Requisicoes().size(), 1u);
}

// A request body past the server's cap is refused with 413 and the error
// page, whether it declares its length or comes in chunks, and never kept.
TEST(ServidorWebKivCorpo, CorpoGrandeRecusado) {
    ServidorWebKiv::Opcoes o;
    o.corpoMaximo = 64 << 10;
    ServidorWebKiv s(o);
    const std::string grande = "z=false&q=" + std::string(100 << 10, 'x');
    httplib::Client cliente("127.0.0.1", s.Porta());
    const auto declarado = cliente.Post("/ikivwebserver.dll/sql", grande, "application/x-www-form-urlencoded");
    const std::string recusa = "A requisição passa do limite de 65536 bytes do servidor web";
    ASSERT_TRUE(declarado);
    EXPECT_EQ(declarado->status, 413);
    EXPECT_EQ(TKIVAppDataSet::ExtrairMensagemErroWeb(declarado->body), recusa);
    const auto emPartes = cliente.Post(
        "/ikivwebserver.dll/sql",
        [&](size_t offset, httplib::DataSink& sink) {
            if (offset >= grande.size()) {
                sink.done();
                return true;
            }
            return sink.write(grande.data() + offset, std::min<size_t>(4096, grande.size() - offset));
        },
        "application/x-www-form-urlencoded");
    ASSERT_TRUE(emPartes);
    EXPECT_EQ(emPartes->status, 413);
    EXPECT_EQ(TKIVAppDataSet::ExtrairMensagemErroWeb(emPartes->body), recusa);
    EXPECT_TRUE(s.Requisicoes().empty());

    // Through the module: the server's refusal, as its page says it.
    teste::ConexaoTeste x("/x.fdb");
    x.db.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=" + s.Url() + "\r\n");
    x.c.q.SetSQL("SELECT 1 FROM RDB$DATABASE WHERE '" + std::string(70 << 10, 'x') + "' = ''");
    try {
        x.c.q.Open();
        FAIL();
    } catch (const EErroServidorWeb& e) {
        EXPECT_EQ(std::string(e.what()), recusa);
    }
    EXPECT_TRUE(s.Requisicoes().empty());
}

}  // namespace
}  // namespace quodrel
