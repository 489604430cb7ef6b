/*
 * Pins the calendar arithmetic, the yearly projection and the SQL text behind a branch's figures
 * by comparing results with literals, without opening a database. CalcularPeriodo turns a quarter
 * and a year into dates and neighbouring periods, and some of these go on into the consulta
 * functions, so a date error also shows in the query text. ProjetarAnoAtual takes today's date as
 * an argument, which keeps its cases independent of the day the tests run.
 */
#include <gtest/gtest.h>

#include "collection/ConsultasFilial.h"
#include "collection/FigurasFilial.h"
#include "collection/Periodo.h"

namespace quodrel {
namespace {

struct CasoPeriodo {
    int q;
    const char* S;
    const char* E;
    int pq, py, pm1, pm2, tq, ty;
    const char* janelaLonga;  // A and B of the long receivables window
};

class PeriodoTest : public ::testing::TestWithParam<CasoPeriodo> {};

TEST_P(PeriodoTest, ValoresDoTrimestreDe2024) {
    const auto& c = GetParam();
    const auto p = CalcularPeriodo(c.q, 2024);
    EXPECT_EQ(FormatarDataSQL(p.S), c.S);
    EXPECT_EQ(FormatarDataSQL(p.E), c.E);
    EXPECT_EQ(p.pq, c.pq);
    EXPECT_EQ(p.py, c.py);
    EXPECT_EQ(p.pm1, c.pm1);
    EXPECT_EQ(p.pm2, c.pm2);
    EXPECT_EQ(p.tq, c.tq);
    EXPECT_EQ(p.ty, c.ty);
    // The window starts two years before p.y, not before p.py: quarter 1 gives 10/31/2022 to
    // 12/31/2023, quarter 2 gives 01/31/2022 to 03/31/2024.
    const Data a = DataDe(p.y - 2, p.pm1, DiasNoMes(p.y - 2, p.pm1));
    const Data b = DataDe(p.py, p.pm2, DiasNoMes(p.py, p.pm2));
    EXPECT_NE(consulta::InadimplenciaD2AU(a, b).find(c.janelaLonga), std::string::npos);
}

// In these rows tq and ty repeat pq one year before py, and quarter 1 is the one whose pq falls in
// the previous year. The names T1 to T4 tell which quarter failed.
INSTANTIATE_TEST_SUITE_P(
    Trimestres, PeriodoTest,
    ::testing::Values(CasoPeriodo{1, "01/01/2024", "03/31/2024", 4, 2023, 10, 12, 4, 2022,
                                  "BETWEEN '10/31/2022' AND '12/31/2023'"},
                      CasoPeriodo{2, "04/01/2024", "06/30/2024", 1, 2024, 1, 3, 1, 2023,
                                  "BETWEEN '01/31/2022' AND '03/31/2024'"},
                      CasoPeriodo{3, "07/01/2024", "09/30/2024", 2, 2024, 4, 6, 2, 2023,
                                  "BETWEEN '04/30/2022' AND '06/30/2024'"},
                      CasoPeriodo{4, "10/01/2024", "12/31/2024", 3, 2024, 7, 9, 3, 2023,
                                  "BETWEEN '07/31/2022' AND '09/30/2024'"}),
    [](const auto& info) { return "T" + std::to_string(info.param.q); });

TEST(Periodo, MesesEJanelaDoTrimestre) {
    EXPECT_EQ(NomeMesFimTrimestre(1), "MARÇO");
    EXPECT_EQ(NomeMesFimTrimestre(4), "DEZEMBRO");
    const auto p = CalcularPeriodo(2, 2024);
    // The serial counts days, so 06/30 less 2 is 06/28.
    EXPECT_NE(consulta::InadimplenciaTrimestre(p.S, Data{p.E.serial - 2}).find("BETWEEN '04/01/2024' AND '06/28/2024'"),
              std::string::npos);
    EXPECT_EQ(consulta::Balancete("SALDO", 2023, 1), "SELECT SALDO FROM BALANCETE WHERE (ANO = 2023) AND (MES = 'MARÇO')");
    // Quarter 5 raises an error instead of rolling over into the next year.
    EXPECT_THROW(CalcularPeriodo(5, 2024), std::invalid_argument);
}

TEST(ProjecaoAnoAtual, DiasInteirosDesdePrimeiroDeJaneiro) {
    // The total is divided by the d days elapsed and multiplied by 365 / 4: 89000 / 89 * 91.25 =
    // 91250.
    EXPECT_DOUBLE_EQ(ProjetarAnoAtual(89000, 2023, DataDe(2023, 3, 31)), 91250);  // d = 89
    EXPECT_DOUBLE_EQ(ProjetarAnoAtual(90000, 2024, DataDe(2024, 3, 31)), 91250);  // leap year: d = 90
    EXPECT_EQ(ProjetarAnoAtual(5000, 2024, DataDe(2024, 1, 1)), 0) << "no whole day yet: 0, not a failure";
    EXPECT_DOUBLE_EQ(ProjetarAnoAtual(365, 2024, DataDe(2024, 1, 2)), 365.0 * 365 / 4);
}

// A year collected after it ended is divided by its own days, whenever the
// run happens; while it runs, by today's whole days since 1 January.
TEST(ProjecaoAnoAtual, AnoEncerradoPelosSeusDias) {
    // The factor 365 / 4 is the same in leap years; only the divisor changes. For 2024 it is still
    // 365 on 31 December, a day not yet over, and 366 once the year has ended.
    const struct {
        double total;
        int ano;
        Data hoje;
        double esperado;
    } casos[] = {
        {365000, 2023, DataDe(2024, 1, 2), 365000.0 / 365 * 365 / 4},   // the 364-times case: d is 365, not 1
        {365000, 2023, DataDe(2024, 1, 1), 365000.0 / 365 * 365 / 4},   // not 0 on 1 January either
        {366000, 2024, DataDe(2025, 7, 15), 366000.0 / 366 * 365 / 4},  // leap year: 366
        {365000, 2023, DataDe(2030, 12, 31), 365000.0 / 365 * 365 / 4}, // years later, the same
        {100000, 2024, DataDe(2024, 12, 31), 100000.0 / 365 * 365 / 4}, // last day: d = 365 whole days
        {36500, 2024, DataDe(2024, 2, 11), 36500.0 / 41 * 365 / 4},     // within the year: today's d
        {0, 2025, DataDe(2024, 6, 1), 0},                               // a year not yet begun
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(ProjetarAnoAtual(c.total, c.ano, c.hoje), c.esperado)
            << c.ano << " on " << FormatarDataSQL(c.hoje);
}

TEST(QuantidadePedido, NumeroSimplesOuLiteral) {
    const std::string base = "SELECT SUM(QUANTIDADE) FROM PEDIDOS_PRODUTOS WHERE COD_PEDIDO = ";
    // Digits go in bare, whether given as a number or as text; other text becomes one quoted
    // literal with its apostrophes doubled, so it is compared as a single value.
    EXPECT_EQ(consulta::QuantidadePedido(Valor(int64_t{123})), base + "123");
    EXPECT_EQ(consulta::QuantidadePedido(Valor("456")), base + "456");
    EXPECT_EQ(consulta::QuantidadePedido(Valor("1 OR 1=1")), base + "'1 OR 1=1'");
    EXPECT_EQ(consulta::QuantidadePedido(Valor("A'B")), base + "'A''B'");
}

TEST(ConsultasFilial, TextosDeLinhaEMargem) {
    // The quarter relies on integer division: May gives (5 - 1) / 3 = 1, plus 1 is 2.
    EXPECT_EQ(consulta::VendasLinha(2024, 2, consulta::Linha::Moto),
              "SELECT SUM(PEDIDOS_PRODUTOS.QUANTIDADE * PEDIDOS_PRODUTOS.VALOR_UNITARIO) AS TOTAL FROM "
              "PEDIDOS_MESTRE, PEDIDOS_PRODUTOS, PRODUTOS, VENDEDORES WHERE (EXTRACT(YEAR FROM PEDIDOS_MESTRE.DATA) "
              "= 2024) AND (((EXTRACT(MONTH FROM PEDIDOS_MESTRE.DATA)-1)/3+1) = 2) AND (PRODUTOS.CODIGO = "
              "PEDIDOS_PRODUTOS.CODIGO) AND (PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PRODUTOS.COD_PEDIDO) AND "
              "(VENDEDORES.FILIAL = 'NÃO') AND (VENDEDORES.CODIGO = PEDIDOS_MESTRE.COD_VENDEDOR) AND "
              "(PRODUTOS.FILO = 'M')");
    // The flag is case-sensitive: "SIM" selects from CUSTO, while "sim" takes the cost from the
    // order items.
    EXPECT_NE(consulta::Rentabilidade("SIM", 2024, 2).find("FROM CUSTO"), std::string::npos);
    EXPECT_NE(consulta::Rentabilidade("sim", 2024, 2).find("PEDIDOS_PRODUTOS.CUSTO"), std::string::npos);
    // Without the leading blank this fragment would run into whatever text is placed before it.
    EXPECT_EQ(std::string(consulta::kEndividamentoVencido).front(), ' ');
}

}  // namespace
}  // namespace quodrel
