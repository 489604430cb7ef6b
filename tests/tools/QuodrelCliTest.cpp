// quodrel-cli's arguments and credentials, through the tool's own process.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "schema/CriarBanco.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/Processo.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

using Saida = teste::SaidaProcesso;
Saida Rodar(const std::string& argumentos) { return teste::Rodar(QUODREL_CLI, argumentos); }

std::string ArquivoDeSenha(const std::string& conteudo) {
    const auto caminho = teste::NovoCaminho("senha");
    std::ofstream(caminho, std::ios::binary) << conteudo;
    return caminho;
}

// Bad arguments end with code 2 and the usage before any database is opened
// (the database named here does not exist).
TEST(QuodrelCli, ArgumentosRuinsSaoErroDeUso) {
    const struct {
        const char* argumentos;
        const char* texto;
    } casos[] = {
        {"--quarter ' 1' --year 2024", "valor inválido para --quarter: \" 1\""},
        {"--quarter '1 ' --year 2024", "valor inválido para --quarter"},
        {"--quarter +1 --year 2024", "valor inválido para --quarter"},
        {"--quarter 0x1 --year 2024", "valor inválido para --quarter"},
        {"--quarter 5 --year 2024", "valor inválido para --quarter: \"5\" (de 1 a 4)"},
        {"--quarter 1 --year 1899", "valor inválido para --year: \"1899\" (de 1900 a 9999)"},
        {"--quarter 1 --year 0", "valor inválido para --year"},
        {"--quarter 1 --year=-2024", "valor inválido para --year"},
        {"--quarter 1 --year ' 2024'", "valor inválido para --year"},
        {"--quarter 1 --year 10000", "valor inválido para --year"},
        {"--quarter 1 --year 2024 --password a --password-file b", "use --password ou --password-file"},
        {"--quarter 1 --year 2024 --password-file /nao/ha/senha", "não foi possível ler o arquivo de senha"},
    };
    for (const char* comando : {"collect", "ranking"})
        for (const auto& c : casos) {
            const auto s = Rodar(std::string(comando) + " --database /nao/ha.fdb " + c.argumentos);
            EXPECT_EQ(s.codigo, 2) << comando << " " << c.argumentos << "\n" << s.texto;
            EXPECT_NE(s.texto.find(c.texto), std::string::npos) << comando << " " << c.argumentos << "\n" << s.texto;
            EXPECT_NE(s.texto.find("uso:"), std::string::npos) << c.argumentos;
        }
}

TEST(QuodrelCli, AnoDe1900EhAceito) {
    const auto banco = teste::NovoBancoCentral();
    const auto s = Rodar("ranking --database " + banco + " --quarter 1 --year 1900 --password-file " +
                         ArquivoDeSenha("x\n"));
    EXPECT_EQ(s.codigo, 0) << s.texto;
}

// The password file is read: against a real server the right one connects
// and a wrong one is refused by the server, as the same text in --password is.
TEST(QuodrelCli, SenhaDoArquivoNoServidorReal) {
    const char* servidor = std::getenv("QUODREL_FB_SERVIDOR");
    const char* senha = std::getenv("QUODREL_FB_SENHA");
    const char* pasta = std::getenv("QUODREL_FB_PASTA");
    if (!servidor || !senha || !pasta) GTEST_SKIP() << "no local Firebird server started for this run";
    const std::string banco = std::string(servidor) + ":" + pasta + "/cli-senha.fdb";
    schema::CriarBancoCentral(banco, {"SYSDBA", senha});
    const std::string base = "ranking --database " + banco + " --quarter 1 --year 2024 --user SYSDBA ";
    const struct {
        const char* nome;
        std::string conteudo;
        int codigo;
    } casos[] = {
        {"certa, com fim de linha", std::string(senha) + "\r\n", 0},
        {"certa, sem fim de linha", senha, 0},
        {"errada", "errada\n", 1},
    };
    unsetenv("ISC_PASSWORD");
    for (const auto& c : casos) {
        const auto s = Rodar(base + "--password-file " + ArquivoDeSenha(c.conteudo));
        EXPECT_EQ(s.codigo, c.codigo) << c.nome << "\n" << s.texto;
        if (c.codigo == 1) EXPECT_NE(s.texto.find("password"), std::string::npos) << s.texto;
        EXPECT_EQ(s.texto.find(senha), std::string::npos) << "the password is never echoed";
    }
}

enum class Modo { Comum, ServidorWeb };

class UmaLinhaTest : public ::testing::TestWithParam<Modo> {
protected:
    void SetUp() override {
        banco_ = teste::NovoBancoCentral();
        if (GetParam() == Modo::ServidorWeb) servidor_ = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
        ini_ = servidor_ ? teste::IniServidorWeb(servidor_->Url()) : teste::IniAusente();
    }
    Saida Rodar(const std::string& argumentos) const {
        return teste::Rodar("QUODREL_KIV_INI='" + ini_ + "' " + QUODREL_CLI, argumentos + " --password x");
    }
    std::string banco_, ini_;
    std::unique_ptr<ServidorWebKiv> servidor_;
};

INSTANTIATE_TEST_SUITE_P(AmbosOsModos, UmaLinhaTest, ::testing::Values(Modo::Comum, Modo::ServidorWeb),
                         [](const auto& i) { return i.param == Modo::Comum ? "Comum" : "ServidorWeb"; });

size_t Linhas(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

// What cannot be asked is refused in one line, before the database is asked:
// a branch name longer than the history's CHAVE keeps (the server would
// refuse it in five lines of its own, the web server find nothing), a copy
// past the years a quarter may have. A database that is not there is one
// line too.
TEST_P(UmaLinhaTest, RecusasNumaLinha) {
    const std::string db = " --database " + banco_;
    const std::string cem(100, 'N');
    const struct {
        std::string argumentos;
        int codigo;
        std::string inicio;
    } casos[] = {
        {"historico" + db + " --filial " + cem + "N", 2,
         "quodrel-cli: --filial: um nome de 101 caracteres; o histórico guarda nomes de até 100\n"},
        {"historico" + db + " --filial " + std::string(100, 'x') + "ç", 2, "quodrel-cli: --filial: um nome de 101 caracteres"},
        {"historico" + db + " --filial " + std::string(300, 'N'), 2, "quodrel-cli: --filial: um nome de 300 caracteres"},
        {"historico" + db + " --filial " + cem, 0, "ID,MOMENTO,"},
        {"parametros copiar" + db + " --quarter 4 --year 9999 --para posterior", 2,
         "quodrel-cli: o trimestre posterior a 4/9999 seria 1/10000: os anos vão de 1900 a 9999\n"},
        {"parametros copiar" + db + " --quarter 1 --year 1900 --para anterior", 2,
         "quodrel-cli: o trimestre anterior a 1/1900 seria 4/1899: os anos vão de 1900 a 9999\n"},
        {"historico --database " + teste::PastaTemporaria() + "/nao-ha.fdb", 1,
         GetParam() == Modo::Comum ? "quodrel-cli: não foi possível abrir o banco de dados \"" +
                                         teste::PastaTemporaria() + "/nao-ha.fdb\": No such file or directory\n"
                                   : "quodrel-cli: "},
        {"ranking --quarter 1 --year 2024 --database 127.0.0.1/1:/nao-ha.fdb", 1,
         GetParam() == Modo::Comum ? "quodrel-cli: não foi possível abrir o banco de dados \"127.0.0.1/1:/nao-ha.fdb\": "
                                   : "quodrel-cli: "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.argumentos.substr(0, 200));
        const auto s = Rodar(c.argumentos);
        EXPECT_EQ(s.codigo, c.codigo) << s.texto;
        EXPECT_EQ(s.texto.rfind(c.inicio, 0), 0u) << s.texto;
        EXPECT_EQ(Linhas(s.texto), 1u) << s.texto;
    }
}

// The command line runs where there is no screen: it is linked with no
// widgets, charts, printing or OpenGL widgets, not even through a library.
TEST(QuodrelCli, SemBibliotecasDeJanela) {
    const auto s = teste::Rodar("ldd", std::string("'") + QUODREL_CLI + "'");
    ASSERT_EQ(s.codigo, 0) << s.texto;
    ASSERT_NE(s.texto.find("libQt6Core"), std::string::npos) << s.texto;
    for (const char* proibida : {"libQt6Widgets", "libQt6Charts", "libQt6PrintSupport", "libQt6OpenGLWidgets"})
        EXPECT_EQ(s.texto.find(proibida), std::string::npos) << proibida << "\n" << s.texto;
}

}  // namespace
}  // namespace quodrel
