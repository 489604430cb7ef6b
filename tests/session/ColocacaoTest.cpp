// A branch's standing as the statements tell it: the position the opening's
// ranking gives (ties, stopped rows), and another quarter read alone, with
// its own parameters, leaving the quarter loaded as it was.
#include <gtest/gtest.h>

#include "scoring/Colocacao.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/SessaoTeste.h"

namespace quodrel {
namespace {

TEST(PosicoesPorConceito, ComoAClassificacaoDaAbertura) {
    using C = std::vector<std::optional<double>>;
    const struct {
        const char* nome;
        C conceitos;  // in load order
        std::vector<int> posicoes;
    } casos[] = {
        {"descending", {1, 3, 2}, {3, 1, 2}},
        {"ties keep load order", {5, 7, 5, 7}, {3, 1, 4, 2}},
        {"an empty concept ranks as 0", {std::nullopt, -5, 0, 2}, {2, 4, 3, 1}},
        {"none", {}, {}},
    };
    for (const auto& c : casos) EXPECT_EQ(PosicoesPorConceito(c.conceitos), c.posicoes) << c.nome;
}

// Vendas Bike alone, the debt over the red line (nothing earned in red).
teste::Colunas Linha(double bike, double meta = 100000) {
    teste::Colunas c = teste::LinhaSoBike(bike, meta);
    c["ENDIV_QUELVA"] = 200000;
    return c;
}

class ColocacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = teste::NovoBancoCentral();
        teste::InserirLimites(banco_, 2, 2024, "VENDAS_BIKE", 100, 90, 100, 80, 90, 80);
        teste::InserirLimites(banco_, 2, 2024, "CONCEITO", 10, 8, 10, 5, 8, 5);
        teste::InserirPesos(banco_, 2, 2024, {{"PESO1", 10}, {"VARIACAO2", 50}, {"VARIACAO4", 100}, {"SALARIO1", 1}});
        // Concepts 10, 5, none, 5, 10.
        teste::InserirResultado(banco_, "A", 2, 2024, Linha(85000));
        teste::InserirResultado(banco_, "B", 2, 2024, Linha(120000));
        teste::InserirResultado(banco_, "C", 2, 2024, Linha(120000, 0));
        teste::InserirResultado(banco_, "D", 2, 2024, Linha(85000));
        teste::InserirResultado(banco_, "E", 2, 2024, Linha(100000));
        // The quarter before has its weights but no thresholds of its own.
        teste::InserirPesos(banco_, 1, 2024, {{"PESO1", 10}, {"VARIACAO1", 20}, {"VARIACAO4", 100}, {"SALARIO1", 1}});
        teste::InserirResultado(banco_, "A", 1, 2024, Linha(120000));
        teste::InserirResultado(banco_, "B", 1, 2024, Linha(50000));
        teste::Configurar(sessao_, banco_);
    }
    std::string banco_;
    SessaoTrimestre sessao_;
};

TEST_F(ColocacaoTest, PosicaoDaGradeDepoisDaAbertura) {
    sessao_.AbrirTrimestre(2, 2024);
    const auto c = sessao_.Colocacoes();
    ASSERT_EQ(c.size(), 5u);
    const TDataSetMemoria& ds = sessao_.Resultados();
    const int posicao = ds.FieldByName("Posicao").Index(), filial = ds.FieldByName("FILIAL").Index();
    for (int recNo = 1; recNo <= ds.RecordCount(); ++recNo) {
        const int linha = ds.LinhaFisica(recNo);
        EXPECT_EQ(c[static_cast<size_t>(linha)].filial, ds.Celula(linha, filial).ComoTexto());
        EXPECT_EQ(c[static_cast<size_t>(linha)].posicao, recNo) << c[static_cast<size_t>(linha)].filial;
        EXPECT_EQ(ds.Celula(linha, posicao).ComoReal(), recNo);
    }
    EXPECT_EQ(c[1].posicao, 1);
    EXPECT_EQ(c[4].posicao, 2) << "B and E tie at 10: load order";
    EXPECT_EQ(c[2].posicao, 5);
    EXPECT_FALSE(c[2].conceito) << "C stopped at its goal of 0";
    EXPECT_FALSE(c[2].premiacao);
    EXPECT_EQ(c[1].premiacao, 1200.0);
    EXPECT_TRUE(c[1].premioDevido);
    EXPECT_FALSE(c[0].premioDevido);
}

TEST_F(ColocacaoTest, OutroTrimestreComSeusParametrosSemMudarOCarregado) {
    sessao_.AbrirResultados(2, 2024);
    const TParametrosTrimestre antes = sessao_.Parametros();
    const RastroLinha rastroAntes = sessao_.Explicar(0);
    const auto c = sessao_.ColocacoesDoTrimestre(1, 2024);
    ASSERT_EQ(c.size(), 2u);
    // All thresholds 0, as a first opening of the quarter has them, not the
    // 2nd quarter's: Vendas Bike is blue whatever the index, the debt red.
    EXPECT_EQ(c[0].filial, "A");
    EXPECT_DOUBLE_EQ(*c[0].conceito, 10.4);
    EXPECT_DOUBLE_EQ(*c[1].conceito, 10.4) << "B's 50 % would be red under the 2nd quarter's thresholds";
    EXPECT_EQ(c[1].posicao, 2);
    EXPECT_TRUE(c[1].premioDevido) << "the concept's blue threshold is 0 there";
    // The quarter loaded keeps its parameters and its numbers.
    EXPECT_EQ(sessao_.Parametros().limites[0].AZUL, antes.limites[0].AZUL);
    EXPECT_EQ(sessao_.Parametros().variacao, antes.variacao);
    EXPECT_EQ(sessao_.Trimestre(), 2);
    const RastroLinha depois = sessao_.Explicar(0);
    EXPECT_EQ(depois.conceito, rastroAntes.conceito);
    EXPECT_EQ(depois.total, rastroAntes.total);
    EXPECT_TRUE(sessao_.ColocacoesDoTrimestre(3, 2024).empty());
}

}  // namespace
}  // namespace quodrel
