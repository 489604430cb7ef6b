// The comparison of a simulation, a pure function on rows built here: the
// ranking by concept as the grid breaks ties, the bands that change, what is
// paid (only a concept at the concept's blue counts), who gains and who
// loses, the budget's share; and the sentences and the table in pt_BR.
#include <gtest/gtest.h>

#include "data/Erros.h"
#include "report/ComparacaoSimulacao.h"
#include "report/TabelaSimulacao.h"
#include "scoring/Catalogo.h"

namespace quodrel {
namespace {

// A fixed locale, so the expected texts do not depend on the machine's settings.
const QLocale kPtBr(QLocale::Portuguese, QLocale::Brazil);

// Builds one branch's score with a single filled indicator, the first, whose money equals the
// total. Whether the award is due is passed in and not derived from the concept, so a test can set
// the two independently.
PontuacaoFilial Filial(std::optional<double> conceito, double total, bool devido, int faixaBike = Azul,
                       double pontosBike = 10) {
    PontuacaoFilial p;
    p.conceito = conceito;
    p.premiacaoTotal = total;
    p.premioDevido = devido;
    p.indicadores[0] = {faixaBike, pontosBike, total};
    return p;
}

// Builds a simulation from two lists in which the same index means the same branch; the names F1,
// F2 and so on come from today's list. Each side is numbered on its own, before its rows are moved
// away, since the comparison takes places from the rows.
Simulacao DuasFaces(std::vector<PontuacaoFilial> hoje, std::vector<PontuacaoFilial> simulado) {
    auto emVigor = std::make_shared<PontuacaoEmVigor>();
    for (size_t i = 0; i < hoje.size(); ++i) emVigor->filiais.push_back("F" + std::to_string(i + 1));
    NumerarPorConceito(hoje);
    NumerarPorConceito(simulado);
    emVigor->hoje = std::move(hoje);
    Simulacao s;
    s.trimestre = 3;
    s.ano = 2025;
    s.emVigor = std::move(emVigor);
    s.simulado = std::move(simulado);
    return s;
}

TEST(ComparacaoSimulacao, PosicoesComoAGradeClassifica) {
    std::vector<PontuacaoFilial> f = {Filial(5, 0, false), Filial(std::nullopt, 0, false), Filial(7, 0, false),
                                      Filial(5, 0, false), Filial(-1, 0, false), Filial(0, 0, false)};
    NumerarPorConceito(f);
    std::vector<int> posicoes;
    for (const auto& x : f) posicoes.push_back(x.posicao);
    // An empty concept counts as 0; ties keep the rows' order.
    EXPECT_EQ(posicoes, (std::vector<int>{2, 4, 1, 3, 6, 5}));
}

TEST(ComparacaoSimulacao, PagoGanhosPerdasEMudancas) {
    // Today's concepts 12, 9, 11 and empty give places 1, 3, 2 and 4; the simulated ones give 1,
    // 2, 3 and 4.
    const Simulacao s = DuasFaces(
        {Filial(12, 1000, true), Filial(9, 800, false), Filial(11, 500, true), Filial(std::nullopt, 0, false)},
        {Filial(12, 1100, true, Azul, 5),  // the same band with other points and money: no change of band
         Filial(10, 900, true, Verde, 7),  // reaches the concept's blue: gains all of it
         Filial(9, 600, false, Amarela),   // more money, but no longer due: loses
         Filial(std::nullopt, 50, false)});
    const ComparacaoSimulacao c = CompararSimulacao(s);
    ASSERT_EQ(c.linhas.size(), 4u);
    std::vector<std::string> ordem;
    for (const auto& l : c.linhas) ordem.push_back(l.filial);
    EXPECT_EQ(ordem, (std::vector<std::string>{"F1", "F3", "F2", "F4"})) << "today's order";
    // Only awards that are due count: 1000 + 500 today, without the 800 of F2, and 1100 + 900
    // simulated, without the 600 of F3 and the 50 of F4. The increase is 500 / 1500, or 33.3 %.
    EXPECT_EQ(c.totalHoje, 1500);
    EXPECT_EQ(c.totalSimulado, 2000);
    EXPECT_EQ(c.Diferenca(), 500);
    EXPECT_NEAR(*c.DiferencaPercentual(), 33.333, 0.001);
    EXPECT_EQ(c.ganham, 2);  // F1 (1000 → 1100) and F2 (0 → 900)
    EXPECT_EQ(c.perdem, 1);  // F3 (500 → 0)
    EXPECT_TRUE(c.linhas[0].mudancas.empty());
    ASSERT_EQ(c.linhas[2].mudancas.size(), 1u);
    // Row 2 is F2, since the rows follow today's places; indicator 0 is the one Filial fills.
    EXPECT_EQ(c.linhas[2].mudancas[0].indicador, 0);
    EXPECT_EQ(c.linhas[2].mudancas[0].hoje.faixa, Azul);
    EXPECT_EQ(c.linhas[2].mudancas[0].simulado.faixa, Verde);
    EXPECT_EQ(c.linhas[2].mudancas[0].simulado.pontos, 7);
    EXPECT_EQ(c.linhas[2].Diferenca(), 900);
    // Places are counted as today's minus the simulated one, so a climb is positive.
    EXPECT_EQ(c.linhas[2].Lugares(), 3 - 2);
    EXPECT_FALSE(c.orcamento);
    EXPECT_FALSE(c.fracaoNoOrcamento);

    // Lists of different lengths cannot be paired by index and are rejected.
    EXPECT_THROW(CompararSimulacao(DuasFaces({Filial(1, 1, true)}, {})), EErroValor);
}

TEST(ComparacaoSimulacao, OrcamentoNaoMudaNenhumaPremiacao) {
    const Simulacao s = DuasFaces({Filial(12, 600, true), Filial(11, 400, true)},
                                  {Filial(12, 600, true), Filial(11, 400, true)});
    struct Caso {
        double orcamento;
        double fracao;
        bool cabe;
        const char* texto;
    };
    // The simulated total is 1000 in every case. A budget of 873 covers 0.873 of it and falls 127
    // short; one equal to the total fits; a larger one keeps the fraction at 1; zero is a valid
    // budget that covers nothing.
    for (const Caso& k : std::vector<Caso>{
             {873, 0.873, false, "O total simulado passa do orçamento de R$ 873,00 em R$ 127,00: cabe com 87,3 % de cada premiação."},
             {1000, 1, true, "O total simulado cabe no orçamento de R$ 1.000,00 (sobram R$ 0,00)."},
             {2500.5, 1, true, "O total simulado cabe no orçamento de R$ 2.500,50 (sobram R$ 1.500,50)."},
             {0, 0, false, "O total simulado passa do orçamento de R$ 0,00 em R$ 1.000,00: cabe com 0,0 % de cada premiação."}}) {
        SCOPED_TRACE(k.orcamento);
        const ComparacaoSimulacao c = CompararSimulacao(s, k.orcamento);
        EXPECT_EQ(*c.fracaoNoOrcamento, k.fracao);
        EXPECT_EQ(c.CabeNoOrcamento(), k.cabe);
        // The fraction is only reported: the total and the single awards stay unscaled even when
        // the budget is too small.
        EXPECT_EQ(c.totalSimulado, 1000);
        EXPECT_EQ(c.linhas[0].simulado.Premiacao(), 600);
        EXPECT_EQ(TextoOrcamento(c, kPtBr), QString::fromUtf8(k.texto));
    }
    EXPECT_EQ(TextoOrcamento(CompararSimulacao(s), kPtBr), "");
    // A negative budget is an error, unlike the zero accepted above.
    EXPECT_THROW(CompararSimulacao(s, -1), EErroValor);
}

TEST(ComparacaoSimulacao, FrasesEmPortugues) {
    const ComparacaoSimulacao c = CompararSimulacao(DuasFaces(
        {Filial(12, 1234.5, true), Filial(1, 0, false), Filial(1, 0, false)},
        {Filial(12, 1000, true), Filial(1, 0, false), Filial(11, 0.5, true)}));
    // Simulated is 1000 + 0.50. The difference of -234 over 1234.50 is -18.96 %, shown with one
    // decimal as -19,0 %.
    EXPECT_EQ(TextoTotais(c, kPtBr),
              "Premiação do trimestre: hoje R$ 1.234,50; simulada R$ 1.000,50; diferença -R$ 234,00 (-19,0 %)");
    EXPECT_EQ(LinhaPremiacaoSimulada(c, kPtBr), "Premiação do trimestre com estes valores: R$ 1.000,50 (hoje R$ 1.234,50; -19,0 %)");
    // F1 falls from 1234.50 to 1000, F3 rises from 0 to 0.50 and F2 stays at 0, which also
    // exercises the singular forms.
    EXPECT_EQ(TextoGanhos(c), "1 filial ganha, 1 filial perde e 1 filial fica como está");
    EXPECT_EQ(TituloSimulacao(c.trimestre, c.ano), "Simulação da premiação — 3º Trimestre de 2025");

    // Today paying nothing: no percentage.
    const ComparacaoSimulacao zero =
        CompararSimulacao(DuasFaces({Filial(1, 10, false), Filial(1, 0, false)}, {Filial(12, 10, true), Filial(12, 20, true)}));
    // The 10 of today is not due, so today's total is 0 and a percentage would divide by zero; the
    // sentence leaves it out.
    EXPECT_EQ(LinhaPremiacaoSimulada(zero, kPtBr), "Premiação do trimestre com estes valores: R$ 30,00 (hoje R$ 0,00)");
    EXPECT_EQ(TextoTotais(zero, kPtBr), "Premiação do trimestre: hoje R$ 0,00; simulada R$ 30,00; diferença +R$ 30,00");
    EXPECT_EQ(TextoGanhos(zero), "2 filiais ganham, nenhuma filial perde e nenhuma filial fica como está");
}

TEST(ComparacaoSimulacao, TabelaDaComparacao) {
    const ComparacaoSimulacao c = CompararSimulacao(DuasFaces(
        {Filial(12, 1000, true), Filial(10, 500, true), Filial(std::nullopt, 0, false)},
        {Filial(8, 400, false, Verde), Filial(10, 500, true), Filial(20, 2000, true)}));
    const TabelaRanking t = TabelaDaComparacao(c, kPtBr);
    ASSERT_EQ(t.linhas.size(), 3u);
    auto textos = [&](size_t r) {
        QStringList l;
        for (const auto& cel : t.linhas[r]) l << cel.texto;
        return l;
    };
    // F1 drops from place 1 to 3. Its simulated 400 is not due, so 0,00 is shown as paid and the
    // difference is the full 1000. The last cell counts the indicators whose band changed.
    EXPECT_EQ(textos(0), (QStringList{"F1", "1", "3", "▼ 2", "12,00", "8,00", "1.000,00", "0,00", "-1.000,00", "1"}));
    EXPECT_EQ(textos(2), (QStringList{"F3", "3", "1", "▲ 2", "", "20,00", "0,00", "2.000,00", "+2.000,00", "0"}));
    EXPECT_EQ(t.linhas[0][9].dica, "Vendas Bike: Azul → Verde");
    // Cells 6 and 7 hold the award today and simulated; their background tells whether it is due.
    EXPECT_EQ(t.linhas[0][7].cores.fundo, kCorPremioNaoDevido);
    EXPECT_EQ(t.linhas[0][6].cores.fundo, kCorPremioDevido);
    // The cell keeps an empty value rather than 0, although the ranking counts an empty concept as
    // 0.
    EXPECT_TRUE(t.linhas[2][4].valor.Nulo());
    EXPECT_FALSE(t.linhas[2][4].dica.isEmpty()) << "an empty concept is explained";
    EXPECT_EQ(t.linhas[1][3].texto, "=");

    const TabelaRanking m = TabelaDasMudancas(c.linhas[0], kPtBr);
    ASSERT_EQ(m.linhas.size(), 1u);
    QStringList l;
    for (const auto& cel : m.linhas[0]) l << cel.texto;
    // The indicator's own money appears here, 400,00 simulated, even though the branch is paid
    // nothing in the main table. The points are equal on both sides, so the band alone makes the
    // row appear.
    EXPECT_EQ(l, (QStringList{"Vendas Bike", "Azul", "Verde", "10,00", "10,00", "1.000,00", "400,00"}));
    EXPECT_EQ(m.linhas[0][2].cores.fundo, kCorVerde);
}

}  // namespace
}  // namespace quodrel
