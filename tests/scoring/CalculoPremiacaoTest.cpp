// The scoring of result rows, end to end over a real central database: rows
// and parameters written in, the quarter opened, the calculated fields read.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

#include "data/TVumoIBDatabase.h"
#include "schema/Colunas.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/LinhasTeste.h"

namespace quodrel {
namespace {

using teste::Colunas;
using Leitura = std::map<std::string, std::map<std::string, Valor>>;  // FILIAL → field → value

// Makes the neutral row the cases start from. Sales equal their goals, so bike and general stand
// at 100%, and the 1s keep divisors such as LINHAS and the previous-quarter figures away from
// zero. Balcão has no goal here on purpose. PERDIDOS is left out against a previous 1, which is
// why a case can expect CPERDIDOS to be -100.
Colunas Base(const Colunas& alteracoes = {}) {
    Colunas c = {{"TRIMESTRE_ATUAL_BIKE", 100000}, {"META_VENDA_BIKE", 100000}, {"TRIMESTRE_ATUAL_MOTO", 1},
                 {"META_VENDA_MOTO", 1},           {"TRIMESTRE_ATUAL_GERAL", 100000}, {"META_VENDA", 100000},
                 {"VENDA_TOTAL", 1},               {"PERDIDOS_ANTERIOR", 1},          {"VARIEDADE_ANTERIOR", 1},
                 {"LINHAS", 1},                    {"LINHAS_ANTERIOR", 1}};
    // An alteration replaces a default of the same column or adds a new one, so a case can also
    // set a divisor to 0 to make the row fault.
    for (const auto& [k, v] : alteracoes) c[k] = v;
    return c;
}

// One expected field of one row in one display mode. The same field differs by mode:
// CTRIMESTRE_ATUAL_BIKE is empty in Normal, 100 in Indices and 10 in Pontos.
struct Verificacao {
    ModoVisualizacao modo;
    const char* campo;
    std::optional<double> esperado;  // nullopt: the field stays empty
};

// A case is one result row. Its nome is stored as the FILIAL, looks the row up in the readings and
// names the test, so it must be unique and hold letters, digits and underscores alone.
struct CasoLinha {
    const char* nome;
    Colunas alteracoes;
    std::vector<Verificacao> verificacoes;
};

constexpr auto N = ModoVisualizacao::Normal;
constexpr auto I = ModoVisualizacao::Indices;
constexpr auto P = ModoVisualizacao::Pontos;
constexpr std::nullopt_t vazio = std::nullopt;

// Quarter 1 of 2024: Vendas Bike and Inad. Trimestre configured, every other
// weight 0. A neutral row scores bike 10 (blue), balcão 4 (no goal), inad 10
// (blue) and debt 2: concept 26; amounts 1000 + 100 + 100: total 1200.
const std::vector<CasoLinha>& Casos() {
    // Built on the first call and then shared, so the set-up that inserts the rows and the
    // instantiation that names the tests see the same list. Amounts follow the band: bike at 80000
    // is yellow, so 1% of sales is 800, half of it 400, and with 100 for inad and 100 for debt the
    // total is 600. Red, yellow, green and blue debt give 0.5, 1, 1.5 and 2 points. Any overdue
    // debt takes 5 points and 1000 off. The total is split one quarter to PREMIACAO_FINANCEIRO and
    // three quarters to PREMIACAO_ADMINISTRADOR.
    static const std::vector<CasoLinha> casos = {
        {"base", {},
         {{N, "CONCEITO", 26}, {N, "PREMIACAO_TOTAL", 1200}, {N, "PREMIACAO_FINANCEIRO", 300},
          {N, "PREMIACAO_ADMINISTRADOR", 900}, {N, "CTRIMESTRE_ATUAL_BIKE", vazio}, {I, "CTRIMESTRE_ATUAL_BIKE", 100},
          {P, "CTRIMESTRE_ATUAL_BIKE", 10}, {I, "CTRIMESTRE_ATUAL_BALCAO", vazio}, {P, "CTRIMESTRE_ATUAL_BALCAO", 4},
          {I, "CENDIV_QUELVA", 0}, {P, "CENDIV_QUELVA", vazio}, {P, "CENDIV__VENCIDO_QUELVA", vazio},
          {I, "CCAPITAL_GIRO", 0}, {P, "CONCEITO", 26}}},
        {"bike_110_azul", {{"TRIMESTRE_ATUAL_BIKE", 110000}},
         {{I, "CTRIMESTRE_ATUAL_BIKE", 110}, {P, "CTRIMESTRE_ATUAL_BIKE", 10}, {N, "PREMIACAO_TOTAL", 1300}}},
        {"bike_igual_vermelho_e_amarelo1", {{"TRIMESTRE_ATUAL_BIKE", 80000}},
         {{P, "CTRIMESTRE_ATUAL_BIKE", 5}, {N, "CONCEITO", 21}, {N, "PREMIACAO_TOTAL", 600}}},
        {"bike_igual_amarelo2_e_verde1", {{"TRIMESTRE_ATUAL_BIKE", 90000}}, {{P, "CTRIMESTRE_ATUAL_BIKE", 7.5}}},
        {"bike_abaixo_do_vermelho", {{"TRIMESTRE_ATUAL_BIKE", 79999}}, {{P, "CTRIMESTRE_ATUAL_BIKE", 2.5}}},
        {"inad_igual_vermelho_e_vermelha", {{"INADIMPLENCIA_TRIMESTRE", 10000}},
         {{I, "CINADIMPLENCIA_TRIMESTRE", 10}, {P, "CINADIMPLENCIA_TRIMESTRE", 2.5}}},
        {"inad_igual_azul_nao_e_azul", {{"INADIMPLENCIA_TRIMESTRE", 2000}}, {{P, "CINADIMPLENCIA_TRIMESTRE", 7.5}}},
        {"divida_155000_vermelha", {{"ENDIV_QUELVA", 155000}},
         {{N, "CONCEITO", 24.5}, {N, "PREMIACAO_TOTAL", 1125}, {I, "CENDIV_QUELVA", 155000}}},
        {"divida_150000_amarela", {{"ENDIV_QUELVA", 150000}}, {{N, "CONCEITO", 25}, {N, "PREMIACAO_TOTAL", 1150}}},
        {"divida_145000_verde", {{"ENDIV_QUELVA", 145000}}, {{N, "CONCEITO", 25.5}, {N, "PREMIACAO_TOTAL", 1175}}},
        {"divida_um_centavo_abaixo_azul", {{"ENDIV_QUELVA", 144999.99}},
         {{N, "CONCEITO", 26}, {N, "PREMIACAO_TOTAL", 1200}}},
        {"vencido_um_centavo_penaliza", {{"ENDIV__VENCIDO_QUELVA", 0.01}},
         {{N, "CONCEITO", 21}, {N, "PREMIACAO_TOTAL", 200}, {N, "PREMIACAO_FINANCEIRO", 50},
          {N, "PREMIACAO_ADMINISTRADOR", 150}, {I, "CENDIV__VENCIDO_QUELVA", 0.01}}},
        {"vencido_negativo_nao_penaliza", {{"ENDIV__VENCIDO_QUELVA", -5}}, {{N, "CONCEITO", 26}}},
        {"balcao_com_meta", {{"META_VENDA_BALCAO", 1000}, {"TRIMESTRE_ATUAL_BALCAO", 500}},
         {{I, "CTRIMESTRE_ATUAL_BALCAO", 50}, {P, "CTRIMESTRE_ATUAL_BALCAO", 4}}},
        {"capital_giro_sem_anterior_interrompe", {{"CAPITAL_GIRO", 5000}, {"CAPITAL_GIRO_ANTERIOR", 0}},
         {{I, "CTRIMESTRE_ATUAL_BIKE", 100}, {I, "CPERDIDOS", -100}, {I, "CCAPITAL_GIRO", vazio},
          {I, "CDESPESAS", vazio}, {N, "CONCEITO", vazio}, {N, "PREMIACAO_TOTAL", vazio}, {N, "CQB", vazio}}},
        {"capital_giro_negativo_indice_zero", {{"CAPITAL_GIRO", -10}, {"CAPITAL_GIRO_ANTERIOR", 0}},
         {{I, "CCAPITAL_GIRO", 0}, {N, "CONCEITO", 26}}},
        {"despesas_metade_para_par", {{"DESPESAS", 5000}, {"TRIMESTRE_ATUAL_GERAL", 99999.5}},
         {{I, "CDESPESAS", 5}}},
        {"despesas_arredonda_a_zero", {{"DESPESAS", 1}, {"TRIMESTRE_ATUAL_GERAL", 0.4}, {"META_VENDA", 1}},
         {{I, "CCAPITAL_GIRO", 0}, {I, "CDESPESAS", vazio}, {I, "CVARIEDADE", vazio}, {N, "CONCEITO", vazio}}},
        {"meta_bike_zero_linha_vazia", {{"META_VENDA_BIKE", 0}},
         {{I, "CTRIMESTRE_ATUAL_BIKE", vazio}, {P, "CTRIMESTRE_ATUAL_MOTO", vazio}, {N, "CONCEITO", vazio},
          {N, "PREMIACAO_TOTAL", vazio}, {N, "MEDIA_CRESCIMENTO_BIKE", vazio}, {N, "META_PREVISTA_GERAL", vazio}}},
        {"crescimento_e_previsao",
         {{"TRIMESTRE_ANTERIOR_BIKE", 100}, {"TRIMESTRE_ANO_ANTERIOR_BIKE", 90}, {"TAAA_BIKE", 80},
          {"TRIMESTRE_ANTERIOR_MOTO", 100}, {"TRIMESTRE_ANO_ANTERIOR_MOTO", 90}, {"TAAA_MOTO", 80},
          {"TRIMESTRE_ANTERIOR_BALCAO", 100}, {"TRIMESTRE_ANO_ANTERIOR_BALCAO", 90}, {"TAAA_BALCAO", 80},
          {"TRIMESTRE_ANTERIOR", 100}, {"TRIMESTRE_ANO_ANTERIOR", 90}, {"TAAA_GERAL", 80}},
         {{N, "CQB", 12.5}, {N, "MEDIA_CRESCIMENTO_BIKE", 11.25}, {N, "META_PREVISTA_BIKE", 111.25},
          {N, "META_PREVISTA_MOTO", 120.25}, {N, "META_PREVISTA_BALCAO", 103}, {N, "META_PREVISTA_GERAL", 111.25}}},
        {"crescimento_sem_base", {},
         {{N, "CQB", vazio}, {N, "MEDIA_CRESCIMENTO_BIKE", 5}, {N, "MEDIA_CRESCIMENTO_MOTO", 14},
          {N, "META_PREVISTA_BIKE", 0}}},
        {"crescimento_negativo_pela_metade", {{"TAAA_BIKE", 100}, {"TRIMESTRE_ANO_ANTERIOR_BIKE", 90}},
         {{N, "CQB", -10}, {N, "MEDIA_CRESCIMENTO_BIKE", 2.5}}},
    };
    // A division by zero stops a row where it happens: fields calculated earlier keep their
    // values, later ones stay empty. With CAPITAL_GIRO_ANTERIOR at 0, CPERDIDOS is still -100 but
    // CDESPESAS and CONCEITO are empty. A general sale of 0.4 rounds to 0 and stops the row at
    // CDESPESAS, while 99999.5 rounds to 100000 and gives exactly 5.
    return casos;
}

// All cases share one database and one set of readings, because creating a database and opening
// the quarter per case would repeat the same work. Ler is public so that the Conceito test can use
// it without the fixture.
class CalculoPremiacaoTest : public ::testing::TestWithParam<CasoLinha> {
public:
    static void SetUpTestSuite() {
        banco_ = new std::string(teste::NovoBancoCentral());
        // Rising limits: blue from 100, green from 90, yellow from 80, red below 80. A value on a
        // border belongs to the better band, so 90 scores 7.5 of 10.
        teste::InserirLimites(*banco_, 1, 2024, "VENDAS_BIKE", 100, 90, 100, 80, 90, 80);
        // Falling limits: blue below 2, green from 2, yellow from 5, red from 10. Here a value on
        // a border belongs to the worse band, so 10% scores 2.5 of 10.
        teste::InserirLimites(*banco_, 1, 2024, "INADIMPLENCIA", 2, 2, 5, 5, 10, 10);
        // VARIACAO1 to VARIACAO4 are the percentages of a weight earned in red, yellow, green and
        // blue. SALARIO1 acts as a percentage of bike sales, SALARIO6 as a fixed amount: 110000 in
        // sales pays 1100, while inad pays 100.
        teste::InserirPesos(*banco_, 1, 2024,
                            {{"PESO1", 10}, {"PESO3", 4}, {"PESO6", 10}, {"VARIACAO1", 25}, {"VARIACAO2", 50},
                             {"VARIACAO3", 75}, {"VARIACAO4", 100}, {"SALARIO1", 1}, {"SALARIO6", 100}});
        for (const auto& c : Casos()) teste::InserirResultado(*banco_, c.nome, 1, 2024, Base(c.alteracoes));
        leituras_ = new std::map<ModoVisualizacao, Leitura>;
        // Every row must be stored before this point, since each mode is read once and kept. The
        // expectations are for bike, moto, balcão and general in that order; with no growth to
        // average, bike gives 10 / 2 = 5 and moto 28 / 2 = 14.
        for (const auto modo : {N, I, P}) (*leituras_)[modo] = Ler(*banco_, 1, 2024, modo, {10, 28, 30, 10});
    }
    static void TearDownTestSuite() {
        delete banco_;
        delete leituras_;
    }

    static Leitura Ler(const std::string& banco, int tri, int ano, ModoVisualizacao modo, Expectativas e) {
        SessaoTrimestre s;
        teste::Configurar(s, banco);
        // Mode and expectations are set before the quarter is opened, as the calculated fields
        // read below depend on both.
        s.DefinirModo(modo);
        s.DefinirExpectativas(e);
        s.AbrirResultados(tri, ano);
        Leitura r;
        auto& ds = s.Resultados();
        // Copies stored and calculated fields alike, nulls included, so the values outlive the
        // session. Rows are keyed by FILIAL alone; two rows of one FILIAL would overwrite each
        // other.
        for (ds.First(); !ds.Eof(); ds.Next())
            for (size_t i = 0; i < ds.FieldCount(); ++i)
                r[ds.FieldByName("FILIAL").AsString()][ds.Fields(i).FieldName()] = ds.Fields(i).Value();
        return r;
    }

    static std::string* banco_;
    static std::map<ModoVisualizacao, Leitura>* leituras_;
};
std::string* CalculoPremiacaoTest::banco_ = nullptr;
std::map<ModoVisualizacao, Leitura>* CalculoPremiacaoTest::leituras_ = nullptr;

TEST_P(CalculoPremiacaoTest, CamposCalculados) {
    const auto& c = GetParam();
    for (const auto& v : c.verificacoes) {
        // The at() lookups throw when the row or field is absent, so a misspelt field cannot pass
        // as an empty one.
        const auto& linha = (*leituras_)[v.modo].at(c.nome);
        const Valor& valor = linha.at(v.campo);
        SCOPED_TRACE(std::string(LegendaDoModo(v.modo)) + " " + v.campo);
        EXPECT_FALSE(linha.at("Posicao").Nulo()) << "Posicao is set even when the row faults";
        if (!v.esperado) {
            EXPECT_TRUE(valor.Nulo()) << valor.ComoTexto();
        } else {
            // Ends the case here on an empty field, before it is read as a number.
            ASSERT_FALSE(valor.Nulo());
            EXPECT_NEAR(valor.ComoReal(), *v.esperado, 1e-9);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Linhas, CalculoPremiacaoTest, ::testing::ValuesIn(Casos()),
                         [](const auto& info) { return std::string(info.param.nome); });

// The weights add up to 16 × 6 + 4 = 100, and a blue debt adds its own 2 points, hence 102.
TEST(Conceito, AzulEmTudoComPesos100Da102) {
    const auto banco = teste::NovoBancoCentral();
    Colunas pesos = {{"VARIACAO4", 100}};
    for (int i = 1; i <= 16; ++i) pesos["PESO" + std::to_string(i)] = 6;
    pesos["PESO17"] = 4;
    teste::InserirPesos(banco, 3, 2024, pesos);
    for (const auto& ind : kIndicadores) {
        // The debt indicators have no limits key and CONCEITO is the result itself, so neither
        // gets a limits row.
        if (ind.chave.empty() || ind.chave == "CONCEITO") continue;
        // A falling indicator is blue below AZUL, so it needs a high limit. The rising ones are
        // left without a row: their limits stay 0, and an index of 0 or more is already blue.
        if (ind.direcao == Direcao::Decrescente) teste::InserirLimites(banco, 3, 2024, std::string(ind.chave), 1e9, 0, 0, 0, 0, 1e10);
    }
    // Without VARIEDADE the growth over the previous 1 would be -100, below the zero limit, and
    // the row would not be blue throughout.
    teste::InserirResultado(banco, "AZUL", 3, 2024, Base({{"VARIEDADE", 1}}));
    const auto r = CalculoPremiacaoTest::Ler(banco, 3, 2024, N, {});
    EXPECT_DOUBLE_EQ(r.at("AZUL").at("CONCEITO").ComoReal(), 102);
}

struct CasoPrevisao {
    double TA, TAA, TAAA, e, esperado;
};

TEST(CalcularMetaPrevista, ExemplosDoCalculo) {
    // The first three rows differ only in the expectation. 10 and 28 raise 100 by the averages
    // 11.25 and 20.25, but 30 gives 103 rather than 121.25. With TA at 0 the result is 3% over TAA
    // (515), with TA below TAA it is 5% over TAA (105), and with TAA at 0 it is 0.
    const CasoPrevisao casos[] = {{100, 90, 80, 10, 111.25}, {100, 90, 80, 28, 120.25}, {100, 90, 80, 30, 103},
                                  {0, 500, 400, 10, 515},    {80, 100, 90, 10, 105},    {100, 0, 80, 10, 0}};
    for (const auto& c : casos) {
        const double cq = c.TAAA > 0 ? (c.TAA - c.TAAA) / c.TAAA * 100 : 0;
        // A fall counts by half before it is averaged with the expectation: growth of -10 with an
        // expectation of 10 gives (10 - 5) / 2 = 2.5.
        const double m = (c.e + (cq < 0 ? cq / 2 : cq)) / 2;
        EXPECT_NEAR(CalcularMetaPrevista(m, c.e, cq, c.TA, c.TAA, c.TAAA), c.esperado, 1e-9)
            << c.TA << " " << c.TAA << " " << c.TAAA << " " << c.e;
    }
}

TEST(RegraDaFaixa, BordasSobreposicaoELacuna) {
    const TLimitesIndicador arrumado{100, 90, 100, 80, 90, 80};
    EXPECT_EQ(ClassificarFaixa(80, arrumado, Direcao::Crescente), Amarela);
    EXPECT_EQ(ClassificarFaixa(100, arrumado, Direcao::Crescente), Azul);
    EXPECT_EQ(ClassificarFaixa(79.99, arrumado, Direcao::Crescente), Vermelha);
    // Yellow starts at 90 and red ends below 80, so 85 lies in no band and none is guessed for it.
    const TLimitesIndicador lacuna{100, 95, 100, 90, 95, 80};
    EXPECT_EQ(ClassificarFaixa(85, lacuna, Direcao::Crescente), SemFaixa);
    const TLimitesIndicador sobreposto{50, 0, 200, 0, 200, 100};  // every band holds at 60: blue wins
    EXPECT_EQ(ClassificarFaixa(60, sobreposto, Direcao::Crescente), Azul);
    // 40 misses blue but still fits green, yellow and red; the best band that holds is taken.
    EXPECT_EQ(ClassificarFaixa(40, sobreposto, Direcao::Crescente), Verde);
    const TLimitesIndicador caindo{2, 2, 5, 5, 10, 10};
    EXPECT_EQ(ClassificarFaixa(10, caindo, Direcao::Decrescente), Vermelha);
    EXPECT_EQ(ClassificarFaixa(2, caindo, Direcao::Decrescente), Verde);
    EXPECT_EQ(ClassificarFaixa(1.99, caindo, Direcao::Decrescente), Azul);
    // Debt is classed from the amount alone, with fixed borders that belong to the worse band: one
    // cent less than 155000 is already yellow.
    EXPECT_EQ(FaixaEndividamento(155000), Vermelha);
    EXPECT_EQ(FaixaEndividamento(154999.99), Amarela);
    EXPECT_EQ(FaixaEndividamento(144999.99), Azul);
}

TEST(CarregarParametros, ChaveSemLinhaMantemOAnteriorEPesosZeram) {
    const auto banco = teste::NovoBancoCentral();
    teste::InserirLimites(banco, 1, 2024, "VENDAS_BIKE", 100, 90, 100, 80, 90, 80);
    teste::InserirLimites(banco, 2, 2024, "vendas_moto", 1, 1, 1, 1, 1, 1);  // other case: not found
    teste::InserirPesos(banco, 1, 2024, {{"PESO16", 3}, {"PESO17", 4}, {"SALARIO16", 5}, {"SALARIO17", 6}});
    TVumoIBDatabase db;
    teste::Configurar(db, banco);
    // The same object takes both quarters in turn, so whatever the second load leaves alone still
    // shows the first quarter's value.
    TParametrosTrimestre p;
    HistoricoCentral historico(db);
    ParametrosCentral pr(db, historico);
    pr.CarregarIndices(p, 1, 2024);
    pr.CarregarPesos(p, 1, 2024);
    EXPECT_EQ(p.Peso(16), 3);
    EXPECT_EQ(p.Peso(17), 4);
    EXPECT_EQ(p.Salario(17), 6);
    // Quarter 2 has no VENDAS_BIKE limits and no weights row. The two loads differ here: limits
    // missing from the quarter stay as they were, weights are cleared.
    pr.CarregarIndices(p, 2, 2024);
    pr.CarregarPesos(p, 2, 2024);
    EXPECT_EQ(p.Limites(IndiceChave("VENDAS_BIKE")).AZUL, 100) << "kept from the quarter opened before";
    EXPECT_EQ(p.Limites(IndiceChave("VENDAS_MOTO")).AZUL, 0);
    EXPECT_EQ(p.Peso(16), 0) << "no weights row: every weight is 0";
}

}  // namespace
}  // namespace quodrel
