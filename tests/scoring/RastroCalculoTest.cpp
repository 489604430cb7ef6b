// The explanation of a row: what the calculation kept of its own steps,
// against the figures it put in the results and the colours of the grid,
// over a real central database; and the command line's JSON of it.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/Erros.h"
#include "schema/Colunas.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/Processo.h"

namespace quodrel {
namespace {

using teste::Colunas;
// Being NaN, this compares unequal even to itself, so an expectation holding it has to be tested
// with std::isnan and not with ==.
constexpr double kNulo = NAN;  // the trace holds nothing there

// Builds a row that calculates to the end: unchanged, it is the "base" case with concept 31 and
// total 1200. It gives no goal for balcão, which leaves that index empty without stopping the row,
// whereas a META_VENDA_BIKE of 0 does stop it.
Colunas Base(const Colunas& alteracoes = {}) {
    Colunas c = {{"TRIMESTRE_ATUAL_BIKE", 100000}, {"META_VENDA_BIKE", 100000}, {"TRIMESTRE_ATUAL_MOTO", 1},
                 {"META_VENDA_MOTO", 1},           {"TRIMESTRE_ATUAL_GERAL", 100000}, {"META_VENDA", 100000},
                 {"VENDA_TOTAL", 1},               {"PERDIDOS_ANTERIOR", 1},          {"VARIEDADE_ANTERIOR", 1},
                 {"LINHAS", 1},                    {"LINHAS_ANTERIOR", 1}};
    // Assigned after the defaults, so a change replaces a default of the same name or adds a new
    // column, such as DESPESAS.
    for (const auto& [k, v] : alteracoes) c[k] = v;
    return c;
}

// Position in the catalogue by calculated field.
size_t Pos(std::string_view campo) {
    for (size_t i = 0; i < kNumIndicadores; ++i)
        if (kIndicadores[i].campoCalculado == campo) return i;
    // Marks the test failed but does not leave the function, which still has to return a position.
    // The caller then goes on with the first indicator, so failures reported after this one may
    // concern the wrong indicator.
    ADD_FAILURE() << campo;
    return 0;
}

// An empty index and an unscored indicator are separate things. Balcão without a goal has no index
// yet earns 4 points in blue, and expenses in the gap have index 9 and are scored, with no band
// and 0 points.
struct Esperado {
    const char* campo;
    double indice;  // kNulo: none
    int faixa;      // SemFaixa and pontos kNulo: not scored
    double pontos, valor;
};

// One row of the table. The name serves as the branch in the database and as the suffix of the
// test's name, so it must be unique and keep to letters, digits and underscores.
struct CasoRastro {
    const char* nome;
    // Goes through Base, so a case states just what differs from the neutral row.
    Colunas alteracoes;
    // Indicators left out of this list are not checked one by one; they still count through the
    // concept and the total.
    std::vector<Esperado> indicadores;
    double conceito;        // kNulo: the row stopped before it
    double total;
    const char* falha;      // part of the text; nullptr: none
};

// Quarter 2 of 2024: Vendas Bike (rising), Inad. Trimestre (falling) and
// Despesas (falling, with a gap from 8 to 10) configured. A neutral row
// scores bike 10, balcão 4 (no goal), inad 10, debt 2 and expenses 5:
// concept 31; money 1000 + 100 + 100: total 1200.
const std::vector<CasoRastro>& Casos() {
    // Built on the first call and shared by the test registration and the suite's set-up, so rows
    // and parameters come from the same list. To trace one: bike at 80000 of 100000 gives 80,
    // yellow pays 50 % of weight 10, so 5 points, and 80 × 5 × salary 1 is 400. The concept drops
    // from 31 to 26 and the total is 400 + 100 + 100 = 600. An index equal to two limits takes the
    // better band when rising (80 is yellow) and the worse when falling (10 is red).
    static const std::vector<CasoRastro> casos = {
        {"base", {},
         {{"CTRIMESTRE_ATUAL_BIKE", 100, Azul, 10, 1000}, {"CTRIMESTRE_ATUAL_BALCAO", kNulo, Azul, 4, 0},
          {"CINADIMPLENCIA_TRIMESTRE", 0, Azul, 10, 100}, {"CENDIV_QUELVA", 0, Azul, 2, 100},
          {"CENDIV__VENCIDO_QUELVA", 0, Azul, 0, 0}, {"CDESPESAS", 0, Azul, 5, 0}},
         31, 1200, nullptr},
        {"bike_110_azul", {{"TRIMESTRE_ATUAL_BIKE", 110000}}, {{"CTRIMESTRE_ATUAL_BIKE", 110, Azul, 10, 1100}}, 31, 1300,
         nullptr},
        {"bike_igual_vermelho_e_amarelo1", {{"TRIMESTRE_ATUAL_BIKE", 80000}},
         {{"CTRIMESTRE_ATUAL_BIKE", 80, Amarela, 5, 400}}, 26, 600, nullptr},
        {"bike_igual_amarelo2_e_verde1", {{"TRIMESTRE_ATUAL_BIKE", 90000}},
         {{"CTRIMESTRE_ATUAL_BIKE", 90, Verde, 7.5, 675}}, 28.5, 875, nullptr},
        {"bike_abaixo_do_vermelho", {{"TRIMESTRE_ATUAL_BIKE", 79000}},
         {{"CTRIMESTRE_ATUAL_BIKE", 79, Vermelha, 2.5, 197.5}}, 23.5, 397.5, nullptr},
        {"inad_igual_vermelho_e_vermelha", {{"INADIMPLENCIA_TRIMESTRE", 10000}},
         {{"CINADIMPLENCIA_TRIMESTRE", 10, Vermelha, 2.5, 25}}, 23.5, 1125, nullptr},
        {"inad_igual_azul_nao_e_azul", {{"INADIMPLENCIA_TRIMESTRE", 2000}},
         {{"CINADIMPLENCIA_TRIMESTRE", 2, Verde, 7.5, 75}}, 28.5, 1175, nullptr},
        {"despesas_na_lacuna_sem_faixa", {{"DESPESAS", 9000}}, {{"CDESPESAS", 9, SemFaixa, 0, 0}}, 26, 1200, nullptr},
        {"divida_155000_vermelha", {{"ENDIV_QUELVA", 155000}}, {{"CENDIV_QUELVA", 155000, Vermelha, 0.5, 25}}, 29.5,
         1125, nullptr},
        {"divida_150000_amarela", {{"ENDIV_QUELVA", 150000}}, {{"CENDIV_QUELVA", 150000, Amarela, 1, 50}}, 30, 1150,
         nullptr},
        {"divida_145000_verde", {{"ENDIV_QUELVA", 145000}}, {{"CENDIV_QUELVA", 145000, Verde, 1.5, 75}}, 30.5, 1175,
         nullptr},
        {"divida_um_centavo_abaixo_azul", {{"ENDIV_QUELVA", 144999.99}},
         {{"CENDIV_QUELVA", 144999.99, Azul, 2, 100}}, 31, 1200, nullptr},
        {"vencido_um_centavo_penaliza", {{"ENDIV__VENCIDO_QUELVA", 0.01}},
         {{"CENDIV__VENCIDO_QUELVA", 0.01, Vermelha, -5, -1000}}, 26, 200, nullptr},
        {"meta_bike_zero_para_na_primeira", {{"META_VENDA_BIKE", 0}},
         {{"CTRIMESTRE_ATUAL_BIKE", kNulo, SemFaixa, kNulo, kNulo}, {"CTRIMESTRE_ATUAL_MOTO", kNulo, SemFaixa, kNulo, kNulo}},
         kNulo, kNulo, "META_VENDA_BIKE = 0"},
        {"capital_giro_sem_anterior", {{"CAPITAL_GIRO", 5000}, {"CAPITAL_GIRO_ANTERIOR", 0}},
         {{"CTRIMESTRE_ATUAL_BIKE", 100, Azul, 10, 1000}, {"CCAPITAL_GIRO", kNulo, SemFaixa, kNulo, kNulo},
          {"CDESPESAS", kNulo, SemFaixa, kNulo, kNulo}},
         kNulo, kNulo, "(CAPITAL_GIRO − CAPITAL_GIRO_ANTERIOR) / CAPITAL_GIRO_ANTERIOR × 100: CAPITAL_GIRO_ANTERIOR = 0"},
        {"despesas_arredonda_a_zero", {{"DESPESAS", 1}, {"TRIMESTRE_ATUAL_GERAL", 0.4}, {"META_VENDA", 1}},
         {{"CCAPITAL_GIRO", 0, Azul, 0, 0}, {"CDESPESAS", kNulo, SemFaixa, kNulo, kNulo}}, kNulo, kNulo,
         "arredondar(TRIMESTRE_ATUAL_GERAL) = 0"},
    };
    return casos;
}

// Writes the parameters that the expected numbers of the table rest on, so a change here moves
// concepts and totals in many cases at once. The command line test also uses them.
void Preparar(const std::string& banco) {
    // The six figures go in the order AZUL, VERDE1, VERDE2, AMARELO1, AMARELO2, VERMELHO.
    // Neighbouring bands share their limits, which is what the cases at exactly 80 and 90
    // exercise.
    teste::InserirLimites(banco, 2, 2024, "VENDAS_BIKE", 100, 90, 100, 80, 90, 80);
    teste::InserirLimites(banco, 2, 2024, "INADIMPLENCIA", 2, 2, 5, 5, 10, 10);
    // Green ends at 8 and yellow starts at 10, so an index of 9 belongs to no band and earns 0
    // points.
    teste::InserirLimites(banco, 2, 2024, "DESPESAS", 5, 5, 8, 10, 15, 15);
    // The neutral row's 31 lies above the blue limit of 30, while a concept such as 26 or 23.5
    // lies between the green limits 20 and 30.
    teste::InserirLimites(banco, 2, 2024, "CONCEITO", 30, 20, 30, 10, 20, 10);
    // VARIACAO1 to VARIACAO4 are the percentages of the weight earned in red, yellow, green and
    // blue: weight 10 gives 2.5, 5, 7.5 or 10 points. Balcão and expenses have a weight but no
    // salary here, so they add to the concept and pay 0.
    teste::InserirPesos(banco, 2, 2024,
                        {{"PESO1", 10}, {"PESO3", 4}, {"PESO6", 10}, {"PESO10", 5}, {"VARIACAO1", 25}, {"VARIACAO2", 50},
                         {"VARIACAO3", 75}, {"VARIACAO4", 100}, {"SALARIO1", 1}, {"SALARIO6", 100}});
}

// Compares an optional with an expectation in which kNulo means it must be empty. An empty value
// and a 0 are therefore told apart.
void EsperarIgual(const std::optional<double>& v, double esperado, const char* oque) {
    if (std::isnan(esperado)) {
        // value_or lets the message be built when the optional is empty, as it is on success.
        EXPECT_FALSE(v.has_value()) << oque << " " << v.value_or(0);
    } else {
        // Guards the dereference below. A fatal assertion returns from this helper alone, so the
        // calling test carries on with its other checks.
        ASSERT_TRUE(v.has_value()) << oque;
        EXPECT_NEAR(*v, esperado, 1e-9) << oque;
    }
}

// Runs one test per case over a database shared by the whole suite. The rows are all inserted
// beforehand and each test opens its own session and just reads, so the order of the tests does
// not matter.
class RastroCalculoTest : public ::testing::TestWithParam<CasoRastro> {
public:
    static void SetUpTestSuite() {
        banco_ = new std::string(teste::NovoBancoCentral());
        Preparar(*banco_);
        for (const auto& c : Casos()) teste::InserirResultado(*banco_, c.nome, 2, 2024, Base(c.alteracoes));
    }
    // Frees the string that holds the database's name; it does nothing to the database itself.
    static void TearDownTestSuite() { delete banco_; }
    static std::string* banco_;
};
std::string* RastroCalculoTest::banco_ = nullptr;

// Opens the quarter, finds the case's row by branch name, then checks the trace from the steps up
// to the row: the listed indicators first, then the concept and total, the failure and the
// colours.
TEST_P(RastroCalculoTest, PassosDaLinha) {
    const auto& c = GetParam();
    SessaoTrimestre s;
    teste::Configurar(s, *banco_);
    s.DefinirModo(ModoVisualizacao::Pontos);
    s.AbrirResultados(2, 2024);
    const int linha = s.LinhaDaFilial(c.nome);
    // LinhaDaFilial answers -1 for an unknown branch, which must not reach Explicar.
    ASSERT_GE(linha, 0);
    const RastroLinha r = s.Explicar(linha);

    for (const auto& e : c.indicadores) {
        SCOPED_TRACE(e.campo);
        const RastroIndicador& t = r.indicadores[Pos(e.campo)];
        EsperarIgual(t.indice, e.indice, "indice");
        // For an unscored indicator the flag is all that is checked; its band, points and money
        // are not compared.
        if (std::isnan(e.pontos)) {
            EXPECT_FALSE(t.pontuado);
        } else {
            ASSERT_TRUE(t.pontuado);
            EXPECT_EQ(t.faixa, e.faixa);
            EXPECT_NEAR(t.pontos, e.pontos, 1e-9);
            EXPECT_NEAR(t.valor, e.valor, 1e-9);
        }
    }
    EsperarIgual(r.conceito, c.conceito, "conceito");
    EsperarIgual(r.total, c.total, "total");
    // A stopped row has to give the reason and also the position of the indicator where it
    // stopped. A row that ran to the end has an empty text and -1.
    if (c.falha) {
        EXPECT_NE(r.falha.find(c.falha), std::string::npos) << r.falha;
        EXPECT_GE(r.indicadorFalha, 0);
    } else {
        EXPECT_EQ(r.falha, "");
        EXPECT_EQ(r.indicadorFalha, -1);
    }
    // The colours the trace kept are the grid's.
    const ResultadoLinha* g = s.Resultado(linha);
    // Must come before the comparisons, since they read through this pointer.
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(r.cores.faixaCor, g->faixaCor);
    EXPECT_EQ(r.cores.coloridos, g->coloridos);
    EXPECT_EQ(r.cores.faixaConceito, g->faixaConceito);
    EXPECT_EQ(r.cores.premioDevido, g->premioDevido);
}

INSTANTIATE_TEST_SUITE_P(Linhas, RastroCalculoTest, ::testing::ValuesIn(Casos()),
                         [](const auto& info) { return std::string(info.param.nome); });

// Checks what the trace reports as in force beside the numbers: thresholds, weight and the text of
// the formula.
TEST(RastroCalculo, PesoLimitesEFormulaEmVigor) {
    const auto banco = teste::NovoBancoCentral();
    Preparar(banco);
    // With a balcão goal of 1000 and sales of 500 the index exists, 500 × 100 / 1000 = 50, unlike
    // in the neutral row.
    teste::InserirResultado(banco, "UMA", 2, 2024, Base({{"META_VENDA_BALCAO", 1000}, {"TRIMESTRE_ATUAL_BALCAO", 500}}));
    SessaoTrimestre s;
    teste::Configurar(s, banco);
    s.AbrirResultados(2, 2024);
    const RastroLinha r = s.Explicar(0);
    const RastroIndicador& bike = r.indicadores[0];
    ASSERT_TRUE(bike.limites && bike.peso);
    EXPECT_EQ(bike.limites->AZUL, 100);
    EXPECT_EQ(bike.limites->VERMELHO, 80);
    EXPECT_EQ(*bike.peso, 10);
    EXPECT_EQ(TextoFormula(kIndicadores[0], bike.a, bike.b), "TRIMESTRE_ATUAL_BIKE × 100 / META_VENDA_BIKE");
    const RastroIndicador& divida = r.indicadores[Pos("CENDIV_QUELVA")];
    ASSERT_TRUE(divida.limites && divida.peso);
    // Preparar configures no thresholds or weight for the debt, yet the trace must still show the
    // 155000 and the weight 2 that it is scored by.
    EXPECT_EQ(divida.limites->VERMELHO, 155000);
    EXPECT_EQ(*divida.peso, 2);
    EXPECT_FALSE(r.indicadores[Pos("CENDIV__VENCIDO_QUELVA")].peso) << "the penalty has no weight";
    EXPECT_EQ(r.indicadores[Pos("CTRIMESTRE_ATUAL_BALCAO")].indice, 50);
    EXPECT_EQ(r.limitesConceito.AZUL, 30);
    // The quarter has a single row, at position 0, so 1 is already past the end. Asking to explain
    // it throws, while looking up an unknown branch returns -1.
    EXPECT_THROW(s.Explicar(1), EErroDataSet);
    EXPECT_EQ(s.LinhaDaFilial("OUTRA"), -1);
}

// A small deterministic generator: the same 50 branches at every run.
struct Gerador {
    uint64_t estado;
    double Proximo() {
        // A linear congruential step; unsigned arithmetic wraps modulo 2^64 by definition, so the
        // sequence is the same on every platform.
        estado = estado * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53: the
        // result is at least 0 and below 1.
        return static_cast<double>(estado >> 11) / static_cast<double>(1ull << 53);
    }
    double Entre(double a, double b) { return a + (b - a) * Proximo(); }
};

// Compares the trace with the grid cell by cell over generated rows, in each of three display
// modes. There are no expected figures here: the two must agree, whatever the numbers are.
TEST(RastroCalculo, ConcordaComOCalculoCelulaACelulaEm50Filiais) {
    const auto banco = teste::NovoBancoCentral();
    // Thresholds, weights and rows draw from this one sequence, so adding, removing or moving a
    // draw changes every figure generated after it.
    Gerador g{42};
    for (const auto chave : kChavesLimites) {
        // Tidy or with gaps and overlaps, thresholds around the indices the rows make.
        const double v = g.Entre(-20, 60), a1 = v + g.Entre(-5, 10), a2 = a1 + g.Entre(0, 20), v1 = a2 + g.Entre(-5, 5),
                     v2 = v1 + g.Entre(0, 30), az = v2 + g.Entre(-5, 5);
        // The limits are drawn from red upwards but passed from blue downwards, in the parameter
        // order of InserirLimites.
        teste::InserirLimites(banco, 3, 2024, std::string(chave), az, v1, v2, a1, a2, v);
    }
    Colunas pesos = {{"VARIACAO1", 25}, {"VARIACAO2", 50}, {"VARIACAO3", 75}, {"VARIACAO4", 100}};
    // Slots are numbered from 1 in the column names, hence the loop from 1 up to and including
    // kNumSlots.
    for (int i = 1; i <= kNumSlots; ++i) {
        pesos["PESO" + std::to_string(i)] = std::round(g.Entre(1, 10));
        pesos["SALARIO" + std::to_string(i)] = std::round(g.Entre(0, 500));
    }
    teste::InserirPesos(banco, 3, 2024, pesos);
    for (int f = 0; f < 50; ++f) {
        Colunas c;
        // Walks the schema's own list, so a new column gets a figure without a change here. The
        // names skipped below are the keys and others not to be filled with a random figure.
        for (const auto coluna : schema::kColunasQuodrel) {
            const std::string n(coluna);
            if (n == "FILIAL" || n == "TRIMESTRE" || n == "ANO" || n == "OBS" || n == "ATUALIZADO" || n == "IDX_GERAL")
                continue;
            // One figure in twenty is zero: some rows stop at a divisor.
            c[n] = g.Proximo() < 0.05 ? 0 : std::round(g.Entre(-50, 200000));
        }
        // Turns these into small whole counts without a sign: -50 becomes 1 and 200000 becomes
        // 2000. A figure below 50 in size rounds to 0.
        for (const auto n : {"VARIEDADE", "VARIEDADE_ANTERIOR", "LINHAS", "LINHAS_ANTERIOR", "DEV_ITENS", "DEV_PEDIDOS",
                             "DEV_TOTAL"})
            c[n] = std::round(std::abs(c[n]) / 100);
        // Names run from F100 to F149, all of the same length and distinct.
        teste::InserirResultado(banco, "F" + std::to_string(100 + f), 3, 2024, c);
    }
    int paradas = 0;
    for (const auto modo : {ModoVisualizacao::Normal, ModoVisualizacao::Indices, ModoVisualizacao::Pontos}) {
        SessaoTrimestre s;
        teste::Configurar(s, banco);
        s.DefinirModo(modo);
        s.AbrirTrimestre(3, 2024, Expectativas{10, 5, 0, 20});
        auto& ds = s.Resultados();
        ASSERT_EQ(ds.RecordCount(), 50);
        for (ds.First(); !ds.Eof(); ds.Next()) {
            // Explicar and Resultado take the dataset's row, so it is asked of the dataset and not
            // counted in the loop, which follows the cursor's order.
            const int linha = ds.LinhaAtual();
            SCOPED_TRACE(ds.FieldByName("FILIAL").AsString() + " " + std::string(LegendaDoModo(modo)));
            const RastroLinha r = s.Explicar(linha);
            // Counted in one mode alone, because the same 50 rows pass three times and the bounds
            // at the end are for 50.
            if (!r.falha.empty() && modo == ModoVisualizacao::Normal) ++paradas;
            // Reads a field of the current row and turns a null into an empty optional, so a blank
            // cell cannot pass for a 0.
            auto campo = [&](std::string_view n) {
                const Valor& v = ds.FieldByName(n).Value();
                return v.Nulo() ? std::optional<double>() : std::optional<double>(v.ComoReal());
            };
            // Exact equality, without a tolerance: the trace should hold the very values that went
            // into the grid. Two empty optionals are equal, which covers the stopped rows.
            EXPECT_EQ(campo("CONCEITO"), r.conceito);
            EXPECT_EQ(campo("PREMIACAO_FINANCEIRO"), r.financeiro);
            EXPECT_EQ(campo("PREMIACAO_ADMINISTRADOR"), r.administrador);
            EXPECT_EQ(campo("PREMIACAO_TOTAL"), r.total);
            for (size_t i = 0; i < kNumIndicadores; ++i) {
                const Indicador& ind = kIndicadores[i];
                const RastroIndicador& t = r.indicadores[i];
                const auto c = campo(ind.campoCalculado);
                const bool fixo = ind.formula == Formula::Endividamento || ind.formula == Formula::Penalidade;
                if (modo == ModoVisualizacao::Indices) EXPECT_EQ(c, t.indice) << ind.campoCalculado;
                if (modo == ModoVisualizacao::Pontos) {
                    // In points mode a cell is blank if the row has no concept, even where the
                    // trace scored that indicator before the stop, and also for the debt and
                    // penalty formulas.
                    const bool esperado = r.conceito.has_value() && !fixo;
                    EXPECT_EQ(c, esperado ? std::optional<double>(t.pontos) : std::nullopt) << ind.campoCalculado;
                }
                // Left out are indicators never scored, those in a gap between bands, and formulas
                // that the grid reads differently from the scoring.
                if (t.pontuado && t.faixa != SemFaixa && !LeituraDifereNaGrade(ind.formula))
                    EXPECT_EQ(r.cores.faixaCor[i], t.faixa) << "the cell shows the band whose points it earned";
            }
            const ResultadoLinha* cores = s.Resultado(linha);
            ASSERT_NE(cores, nullptr);
            EXPECT_EQ(r.cores.faixaCor, cores->faixaCor);
            EXPECT_EQ(r.cores.coloridos, cores->coloridos);
            EXPECT_EQ(r.cores.faixaConceito, cores->faixaConceito);
            EXPECT_EQ(r.cores.premioDevido, cores->premioDevido);
        }
    }
    // With both bounds the data must include stopped and completed rows; otherwise the comparisons
    // above could pass without touching one of the two paths.
    EXPECT_GT(paradas, 0) << "the quarter has rows that stop at a divisor";
    EXPECT_LT(paradas, 50) << "and rows calculated to the end";
}

teste::SaidaProcesso Rodar(const std::string& argumentos) { return teste::Rodar(QUODREL_CLI, argumentos); }

// Runs the real program and checks its JSON and its exit codes: 0 for an explained row, 2 for a
// bad request, 1 for a database that cannot be opened.
TEST(QuodrelCliExplicar, JsonDaLinhaECodigosDeSaida) {
    const auto banco = teste::NovoBancoCentral();
    Preparar(banco);
    teste::InserirResultado(banco, "CENTRO", 2, 2024, Base({{"TRIMESTRE_ATUAL_BIKE", 80000}}));
    teste::InserirResultado(banco, "PARADA", 2, 2024, Base({{"META_VENDA_BIKE", 0}}));
    // Leaves out --filial so that each call can add its own, and so that the bare text tests its
    // absence.
    const std::string base = "explicar --database " + banco + " --quarter 2 --year 2024 --password x";

    const auto s = Rodar(base + " --filial CENTRO");
    ASSERT_EQ(s.codigo, 0) << s.texto;
    const auto j = nlohmann::json::parse(s.texto);
    EXPECT_EQ(j["filial"], "CENTRO");
    EXPECT_EQ(j["trimestre"], 2);
    EXPECT_EQ(j["ano"], 2024);
    ASSERT_EQ(j["indicadores"].size(), kNumIndicadores);
    const auto& bike = j["indicadores"][0];
    EXPECT_EQ(bike["campo"], "CTRIMESTRE_ATUAL_BIKE");
    EXPECT_EQ(bike["chave"], "VENDAS_BIKE");
    EXPECT_EQ(bike["entradas"]["TRIMESTRE_ATUAL_BIKE"], 80000);
    EXPECT_EQ(bike["entradas"]["META_VENDA_BIKE"], 100000);
    EXPECT_EQ(bike["formula"], "TRIMESTRE_ATUAL_BIKE × 100 / META_VENDA_BIKE");
    EXPECT_EQ(bike["sentido"], "crescente");
    EXPECT_EQ(bike["limites"]["AMARELO1"], 80);
    EXPECT_EQ(bike["indice"], 80);
    EXPECT_EQ(bike["faixa"], "AMARELO");
    EXPECT_EQ(bike["peso"], 10);
    EXPECT_EQ(bike["pontos"], 5);
    EXPECT_EQ(bike["valor"], 400);
    const auto& vencido = j["indicadores"][Pos("CENDIV__VENCIDO_QUELVA")];
    EXPECT_TRUE(vencido["chave"].is_null());
    EXPECT_TRUE(vencido["limites"].is_null());
    EXPECT_EQ(vencido["sentido"], "decrescente");
    EXPECT_EQ(j["indicadores"][Pos("CTRIMESTRE_ATUAL_BALCAO")]["indice"], nullptr);
    EXPECT_EQ(j["conceito"], 26);
    // The two shares add up to the total: 150 + 450 = 600.
    EXPECT_EQ(j["premiacao"]["financeiro"], 150);
    EXPECT_EQ(j["premiacao"]["administrador"], 450);
    EXPECT_EQ(j["premiacao"]["total"], 600);
    EXPECT_TRUE(j["falha"].is_null());
    // Shortest round-trip text: 0.1 + 0.2 would show as 0.30000000000000004.
    EXPECT_NE(s.texto.find("\"indice\": 80.0"), std::string::npos) << s.texto.substr(0, 600);

    // A row that stopped is still a successful explanation: the code is 0, the reason goes in
    // "falha" and the figures not reached are null.
    const auto parada = Rodar(base + " --filial PARADA --expectativas 1,2,3,4");
    ASSERT_EQ(parada.codigo, 0) << parada.texto;
    const auto p = nlohmann::json::parse(parada.texto);
    EXPECT_NE(p["falha"].get<std::string>().find("META_VENDA_BIKE = 0"), std::string::npos);
    EXPECT_TRUE(p["conceito"].is_null());
    EXPECT_TRUE(p["premiacao"]["total"].is_null());
    EXPECT_TRUE(p["indicadores"][0]["indice"].is_null());
    // The row stopped at the first indicator, so the second has not even its inputs.
    EXPECT_TRUE(p["indicadores"][1]["entradas"].is_null());

    const auto fora = Rodar(base + " --filial NENHUMA");
    EXPECT_EQ(fora.codigo, 2);
    EXPECT_NE(fora.texto.find("NENHUMA"), std::string::npos) << fora.texto;
    EXPECT_EQ(Rodar(base).codigo, 2) << "--filial is required";
    // Two figures are refused where the call for PARADA passed four.
    EXPECT_EQ(Rodar(base + " --filial CENTRO --expectativas 1,2").codigo, 2);
    EXPECT_EQ(Rodar("explicar --quarter 2 --year 2024 --filial X --password x --database " + teste::PastaTemporaria() +
                    "/nao-ha.fdb")
                  .codigo,
              1);
}

}  // namespace
}  // namespace quodrel
