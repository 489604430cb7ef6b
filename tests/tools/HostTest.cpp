// quodrel-host driven from its command line as a check does it: a quarter, a
// view, a page, a dialog on a branch, then the screenshot, over a fresh
// database; and what it says when a value or a branch is wrong.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>

#include "tests/support/BancoTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/Processo.h"

namespace quodrel {
namespace {

using Saida = teste::SaidaProcesso;

Saida Rodar(const std::string& argumentos) {
    return teste::Rodar("QT_QPA_PLATFORM=offscreen " + std::string(QUODREL_HOST), "--espera 300 " + argumentos);
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = teste::NovoBancoCentral();
        teste::InserirResultado(banco_, "ALFA", 2, 2024, {{"TRIMESTRE_ATUAL_BIKE", 10}, {"META_VENDA_BIKE", 20}}, "nota");
        teste::InserirResultado(banco_, "BETA", 2, 2024, {{"TRIMESTRE_ATUAL_BIKE", 30}});
        base_ = "--database " + banco_ + " --trimestre 2 --ano 2024 ";
    }
    std::string Png(const std::string& nome) { return teste::NovoCaminho(nome) + ".png"; }
    std::string banco_, base_;
};

// Each way of showing the module: the screenshot is saved and the run ends well.
TEST_F(HostTest, PassosAteOScreenshot) {
    const std::string casos[] = {"--visao Índices", "--pagina Estatistica", "--dialogo metas:ALFA",
                                 "--dialogo obs:BETA --pagina Estatística", "--visao Pontos --dialogo obs:ALFA", "--pagina Grafico --indice 3",
                                 "--visao Índices --explicar BETA:CTRIMESTRE_ATUAL_BIKE"};
    for (const std::string& c : casos) {
        const std::string png = Png("host");
        const Saida s = Rodar(base_ + c + " --screenshot " + png);
        EXPECT_EQ(s.codigo, 0) << c << "\n" << s.texto;
        EXPECT_NE(s.texto.find("salvo"), std::string::npos) << c << "\n" << s.texto;
        QImage imagem(QString::fromStdString(png));
        EXPECT_GE(imagem.width(), 1280) << c;
    }
}

// A bad value stops before anything opens; a step that cannot be done ends
// the run with what failed.
TEST_F(HostTest, ValoresERamosErrados) {
    struct Caso {
        std::string argumentos, mensagem;
        int codigo;
    };
    const Caso casos[] = {
        {"--trimestre 5", "trimestre inválido: 5", 2},
        {"--visao Total", "visão inválida: Total", 2},
        {"--pagina Resumo", "página inválida: Resumo", 2},
        {"--dialogo metas", "diálogo inválido: metas", 2},
        {"--dialogo detalhe:ALFA", "diálogo inválido: detalhe:ALFA", 2},
        {"--indice 40", "índice inválido: 40", 2},
        {"--indice 3", "não tem a lista Índice", 1},
        {"--dialogo metas:OMEGA", "a filial OMEGA não está no trimestre na tela", 1},
        {"--visao Pontos --dialogo metas:ALFA", "não mostra a coluna TRIMESTRE_ATUAL_BIKE", 1},
        {"--explicar ALFA", "célula inválida: ALFA", 2},
        {"--explicar OMEGA:TRIMESTRE_ATUAL_BIKE", "a filial OMEGA não está no trimestre na tela", 1},
    };
    for (const Caso& c : casos) {
        const Saida s = Rodar(base_ + c.argumentos + " --screenshot " + Png("erro"));
        EXPECT_EQ(s.codigo, c.codigo) << c.argumentos << "\n" << s.texto;
        EXPECT_NE(s.texto.find(c.mensagem), std::string::npos) << c.argumentos << "\n" << s.texto;
    }
}

// Without a display: the usage is printed all the same, a screenshot is
// rendered offscreen, and anything else is refused in one line, before Qt
// would abort for want of a display.
TEST_F(HostTest, SemTela) {
    const std::string semTela = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(QUODREL_HOST);
    const Saida ajuda = teste::Rodar(semTela, "--help");
    EXPECT_EQ(ajuda.codigo, 0) << ajuda.texto;
    for (const char* trecho : {"Usage:", "--database <banco>", "--screenshot <arquivo>", "--visao <V>"})
        EXPECT_NE(ajuda.texto.find(trecho), std::string::npos) << trecho << "\n" << ajuda.texto;
    EXPECT_EQ(ajuda.texto.find("could not connect"), std::string::npos) << ajuda.texto;

    const Saida recusa = teste::Rodar(semTela, base_);
    EXPECT_EQ(recusa.codigo, 2) << recusa.texto;
    EXPECT_EQ(recusa.texto.find("quodrel-host: sem tela"), 0u) << recusa.texto;
    EXPECT_EQ(std::count(recusa.texto.begin(), recusa.texto.end(), '\n'), 1) << "one line\n" << recusa.texto;

    const std::string png = Png("sem-tela");
    const Saida foto = teste::Rodar(semTela, "--espera 300 " + base_ + "--screenshot " + png);
    EXPECT_EQ(foto.codigo, 0) << foto.texto;
    EXPECT_GE(QImage(QString::fromStdString(png)).width(), 1280) << foto.texto;
}

}  // namespace
}  // namespace quodrel
