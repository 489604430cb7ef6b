// How a file the user asked for reaches the disk, for every writer that asks
// (the three exports and parametros exportar), through the command line: what
// stands at the target and is no regular file is refused and left as it was,
// a full disk keeps the old file, a temporary of someone else's is never
// touched, and no temporary of ours is left behind.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "data/Erros.h"
#include "export/ArquivoTemporario.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/Processo.h"

namespace quodrel {
namespace {

namespace fs = std::filesystem;

struct Escritor {
    const char* nome;
    std::string argumentos;  // up to --saida
};

std::vector<Escritor> Escritores() {
    static const std::string banco = [] {
        const auto b = teste::NovoBancoCentral();
        teste::InserirLimites(b, 3, 2024, "VENDAS_BIKE", 100, 90, 100, 80, 90, 80);
        teste::InserirPesos(b, 3, 2024, {{"PESO1", 10}, {"VARIACAO4", 100}});
        teste::InserirResultado(b, "ALFA", 3, 2024, {{"TRIMESTRE_ATUAL_BIKE", 90000}, {"META_VENDA_BIKE", 100000}});
        return b;
    }();
    const std::string base = " --database " + banco + " --quarter 3 --year 2024 --password x";
    return {{"csv", "export" + base + " --formato csv"},
            {"xlsx", "export" + base + " --formato xlsx"},
            {"pdf", "export" + base + " --formato pdf"},
            {"parametros", "parametros exportar" + base}};
}

struct Resultado {
    int codigo;
    std::string mensagem;  // the tool's own line; a library may print more
};

Resultado Gravar(const Escritor& e, const std::string& saida) {
    const auto s = teste::Rodar(QUODREL_CLI, e.argumentos + " --saida '" + saida + "'");
    Resultado r{s.codigo, {}};
    const auto i = s.texto.find("quodrel-cli: ");
    if (i != std::string::npos) r.mensagem = s.texto.substr(i, s.texto.find('\n', i) - i);
    return r;
}

std::vector<std::string> Nomes(const std::string& pasta) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(pasta)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
}

void Escrever(const std::string& caminho, const std::string& conteudo, mode_t modo) {
    std::ofstream(caminho, std::ios::binary) << conteudo;
    ASSERT_EQ(chmod(caminho.c_str(), modo), 0);
}

mode_t Modo(const std::string& caminho) {
    struct stat s {};
    lstat(caminho.c_str(), &s);
    return s.st_mode;
}

class ArquivoTemporarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        umask(022);
        pasta_ = teste::NovoCaminho("gravacao");
        fs::create_directories(pasta_);
    }
    // A new empty folder for each writer.
    std::string Pasta(const Escritor& e) {
        const std::string p = pasta_ + "/" + e.nome;
        fs::create_directories(p);
        return p;
    }
    std::string pasta_;
};

TEST_F(ArquivoTemporarioTest, PipeELinkSimbolicoRecusadosEIntactos) {
    for (const Escritor& e : Escritores()) {
        SCOPED_TRACE(e.nome);
        const std::string p = Pasta(e);
        ASSERT_EQ(mkfifo((p + "/pipe").c_str(), 0644), 0);
        Escrever(p + "/real", "antigo", 0644);
        fs::create_symlink("real", p + "/link");
        const auto pipe = Gravar(e, p + "/pipe");
        EXPECT_EQ(pipe.codigo, 1);
        EXPECT_EQ(pipe.mensagem,
                  "quodrel-cli: Não foi possível gravar o arquivo \"" + p + "/pipe\": é um pipe (FIFO), não um arquivo");
        const auto link = Gravar(e, p + "/link");
        EXPECT_EQ(link.codigo, 1);
        EXPECT_EQ(link.mensagem, "quodrel-cli: Não foi possível gravar o arquivo \"" + p +
                                     "/link\": é um link simbólico; indique o arquivo para onde ele aponta");
        EXPECT_TRUE(S_ISFIFO(Modo(p + "/pipe")));
        EXPECT_TRUE(fs::is_symlink(p + "/link"));
        EXPECT_EQ(fs::read_symlink(p + "/link"), "real");
        EXPECT_EQ(teste::LerArquivo(p + "/real"), "antigo");
        EXPECT_EQ(Nomes(p), (std::vector<std::string>{"link", "pipe", "real"})) << "no temporary left";
    }
}

// As root a rename replaces a device node as readily as a file.
TEST_F(ArquivoTemporarioTest, DispositivoRecusadoComoRoot) {
    if (geteuid() != 0) GTEST_SKIP() << "creating a device node needs root (CI runs as root)";
    for (const Escritor& e : Escritores()) {
        SCOPED_TRACE(e.nome);
        const std::string p = Pasta(e);
        const std::string cheio = p + "/full";
        ASSERT_EQ(mknod(cheio.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << std::strerror(errno);
        const auto r = Gravar(e, cheio);
        EXPECT_EQ(r.codigo, 1);
        EXPECT_EQ(r.mensagem, "quodrel-cli: Não foi possível gravar o arquivo \"" + cheio + "\": é um dispositivo, não um arquivo");
        struct stat s {};
        ASSERT_EQ(lstat(cheio.c_str(), &s), 0);
        EXPECT_TRUE(S_ISCHR(s.st_mode));
        EXPECT_EQ(s.st_rdev, makedev(1, 7));
        EXPECT_EQ(Nomes(p), std::vector<std::string>{"full"});
    }
}

// FILE.tmp, the name a writer beside ours might well choose, is another's:
// never opened, replaced or removed. The file replaced keeps its
// permissions; a new one gets the user's usual ones.
TEST_F(ArquivoTemporarioTest, AoLadoDeUmTemporarioAlheio) {
    for (const Escritor& e : Escritores()) {
        SCOPED_TRACE(e.nome);
        const std::string p = Pasta(e);
        Escrever(p + "/ranking", "antigo", 0640);
        Escrever(p + "/ranking.tmp", "de outro", 0600);
        EXPECT_EQ(Gravar(e, p + "/ranking").codigo, 0);
        EXPECT_EQ(Gravar(e, p + "/novo").codigo, 0);
        // The same kind of file both times (a PDF carries the moment it was made).
        const std::string gravado = teste::LerArquivo(p + "/ranking"), novo = teste::LerArquivo(p + "/novo");
        EXPECT_GT(gravado.size(), 100u);
        EXPECT_GT(novo.size(), 100u);
        EXPECT_EQ(gravado.substr(0, 4), novo.substr(0, 4));
        EXPECT_EQ(Modo(p + "/ranking") & 0777, 0640u);
        EXPECT_EQ(Modo(p + "/novo") & 0777, 0644u);
        EXPECT_EQ(teste::LerArquivo(p + "/ranking.tmp"), "de outro");
        EXPECT_EQ(Modo(p + "/ranking.tmp") & 0777, 0600u);
        EXPECT_EQ(Nomes(p), (std::vector<std::string>{"novo", "ranking", "ranking.tmp"}));
    }
}

// A small tmpfs of its own, filled to the last block.
class Disco {
public:
    explicit Disco(const std::string& pasta) : pasta_(pasta) {
        fs::create_directories(pasta_);
        if (mount("tmpfs", pasta_.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0) erro_ = std::strerror(errno);
    }
    ~Disco() {
        if (erro_.empty()) umount2(pasta_.c_str(), MNT_DETACH);
    }
    const std::string& Erro() const { return erro_; }
    void Encher() {
        std::ofstream f(pasta_ + "/enche", std::ios::binary);
        const std::string bloco(4096, 'x');
        while (f.write(bloco.data(), bloco.size()) && f.flush()) {
        }
    }

private:
    std::string pasta_, erro_;
};

TEST_F(ArquivoTemporarioTest, DiscoCheioGuardaOArquivoAntigo) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root (CI runs as root)";
    for (const Escritor& e : Escritores()) {
        SCOPED_TRACE(e.nome);
        const std::string p = Pasta(e);
        Disco disco(p);
        if (!disco.Erro().empty()) GTEST_SKIP() << "no tmpfs could be mounted here: " << disco.Erro();
        Escrever(p + "/ranking", "antigo", 0644);
        disco.Encher();
        const auto r = Gravar(e, p + "/ranking");
        EXPECT_EQ(r.codigo, 1);
        // The target named, never the temporary.
        EXPECT_NE(r.mensagem.find("\"" + p + "/ranking\": "), std::string::npos) << r.mensagem;
        EXPECT_EQ(r.mensagem.find("/.ranking"), std::string::npos) << r.mensagem;
        EXPECT_EQ(teste::LerArquivo(p + "/ranking"), "antigo");
        EXPECT_EQ(Nomes(p), (std::vector<std::string>{"enche", "ranking"})) << "no temporary left";
    }
}

// A writer that opens the file by name speaks of the name it was given: the
// user hears of the target. A temporary never concluded is gone.
TEST_F(ArquivoTemporarioTest, FalhaDoEscritorNomeiaODestino) {
    const std::string destino = pasta_ + "/planilha.xlsx";
    Escrever(destino, "antigo", 0644);
    try {
        ArquivoTemporario arquivo(destino);
        arquivo.Gravar([](const std::string& caminho) {
            std::ofstream(caminho) << "metade";
            throw EErroArquivo("Não foi possível gravar a planilha \"" + caminho + "\": disco cheio");
        });
        FAIL() << "the writer's error comes out";
    } catch (const EErroArquivo& e) {
        EXPECT_EQ(std::string(e.what()), "Não foi possível gravar a planilha \"" + destino + "\": disco cheio");
    }
    {
        ArquivoTemporario arquivo(destino);
        arquivo.Escrever("sem concluir");
    }
    EXPECT_EQ(teste::LerArquivo(destino), "antigo");
    EXPECT_EQ(Nomes(pasta_), std::vector<std::string>{"planilha.xlsx"});
}

}  // namespace
}  // namespace quodrel
