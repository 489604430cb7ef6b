#pragma once
// The one table of the indicators (and the concept), the product lines and
// the results grid's columns. Every list and size the module has of them
// (threshold keys, the dialog's pages, the chart's entries, the weight and
// salary slots, the grid's columns) is made from these rows: adding an
// indicator is a row here plus its figure and its column in the tables.
#include <array>
#include <cstdint>
#include <string_view>

namespace quodrel {

enum class Direcao : uint8_t { Crescente, Decrescente };

// How an indicator's amount is made from its salary base.
enum class TipoSalario : uint8_t { PercentualVenda, PercentualRentabilidade, Fixo, Nenhum };

// How an indicator's index is made from its row.
enum class Formula : uint8_t {
    VendaSobreMeta,       // A × 100 / B
    RazaoVezes100,        // A / B × 100
    Variacao,             // (A − B) / B × 100
    VendaBalcao,          // A × 100 / B, goal ≤ 0 earns blue without an index (the grid colours it as 100)
    CapitalGiro,          // Variacao when A > 0, otherwise 0
    DespesasArredondado,  // A / round(B) × 100 (the grid colours by A / B × 100)
    Endividamento,        // A as stored, fixed bands
    Penalidade,           // A as stored, −5 points when > 0
    Conceito              // the calculated concept
};

// An indicator's page of thresholds in the parameters dialog: the prefix of
// its six edits, the note under them, the page's caption where it is not the
// indicator's name, and the red edit's suffix.
struct PaginaIndicador {
    std::string_view prefixo;
    std::string_view nota;                   // empty: none
    std::string_view legenda = {};           // empty: the indicator's name
    std::string_view vermelho = "Vermelho";
};

struct Indicador {
    int numero;
    std::string_view nome;
    std::string_view chave;            // CONFIG_QUODREL.CAMPO; empty for 9 and 10
    std::string_view colunaA;          // the figure
    std::string_view colunaB;          // the figure it is compared with; may be empty
    Direcao direcao;
    Formula formula;
    std::string_view campoCalculado;
    std::string_view legenda;
    int slot;                          // PESOn / SALARIOn; 0 for none
    TipoSalario salario;
    std::string_view formato;          // display format of the stored figure (the calculated field is money)
    int largura;                       // width of its column in the results grid
    std::string_view entradaGrafico;   // its entry in the history chart's list
    PaginaIndicador pagina;            // for an indicator with a key
    bool guardaModificadores = false;  // its key's row keeps MODIFICADOR1..kNumModificadoresGuardados
};

// Display formats of the results' figures.
inline constexpr std::string_view kFormatoMoeda = "#,###,###,##0.00";
inline constexpr std::string_view kFormatoPercentual = "#,###,###,##0.00 %";

inline constexpr std::string_view kNotaVendaSobreMeta = "% Trimestre Atual sobre a Meta do Trimestre.";
inline constexpr std::string_view kNotaCrescimento = "% Crescimento sobre anterior";

// The indicators in scoring order, which is the order of the results grid's
// columns, of the chart's list and of the threshold keys; the concept last.
inline constexpr auto kIndicadores = std::to_array<Indicador>({
    {1, "Vendas Bike", "VENDAS_BIKE", "TRIMESTRE_ATUAL_BIKE", "META_VENDA_BIKE", Direcao::Crescente,
     Formula::VendaSobreMeta, "CTRIMESTRE_ATUAL_BIKE", "Tri. Bike", 1, TipoSalario::PercentualVenda, kFormatoMoeda, 62,
     "VENDA BIKE", {"VB", kNotaVendaSobreMeta}},
    {2, "Vendas Moto", "VENDAS_MOTO", "TRIMESTRE_ATUAL_MOTO", "META_VENDA_MOTO", Direcao::Crescente,
     Formula::VendaSobreMeta, "CTRIMESTRE_ATUAL_MOTO", "Tri. Moto", 2, TipoSalario::PercentualVenda, kFormatoMoeda, 62,
     "VENDA MOTO", {"VM", kNotaVendaSobreMeta}},
    {3, "Vendas Balcão", "VENDAS_BALCAO", "TRIMESTRE_ATUAL_BALCAO", "META_VENDA_BALCAO", Direcao::Crescente,
     Formula::VendaBalcao, "CTRIMESTRE_ATUAL_BALCAO", "Tri. Balcão", 3, TipoSalario::PercentualVenda, kFormatoMoeda, 62,
     "VENDA BALCÃO", {"VL", kNotaVendaSobreMeta}},
    {4, "Vendas Gerais", "VENDAS_GERAL", "TRIMESTRE_ATUAL_GERAL", "META_VENDA", Direcao::Crescente,
     Formula::VendaSobreMeta, "CTRIMESTRE_ATUAL_GERAL", "Tri. Geral", 4, TipoSalario::PercentualVenda, kFormatoMoeda, 62,
     "VENDA GERAL", {"VG", kNotaVendaSobreMeta}},
    {5, "Rentabilidade", "RENTABILIDADE", "RENTABILIDADE", "TRIMESTRE_ATUAL_GERAL", Direcao::Crescente,
     Formula::RazaoVezes100, "CRENTABILIDADE", "Rentab.", 5, TipoSalario::PercentualRentabilidade, kFormatoMoeda, 62,
     "RENTABILIDADE", {"R", "% Rentabilidade sobre o Trimestre Atual."}},
    {6, "Inad. Trimestre", "INADIMPLENCIA", "INADIMPLENCIA_TRIMESTRE", "TRIMESTRE_ATUAL_GERAL",
     Direcao::Decrescente, Formula::RazaoVezes100, "CINADIMPLENCIA_TRIMESTRE", "I. Trim.", 6, TipoSalario::Fixo,
     kFormatoMoeda, 62, "INADIMPLÊNCIA TRIMESTRE", {"I", "% Inadimplência sobre o Trimestre Atual."}},
    {7, "Inad. Acumulada", "INADIMPLENCIA_ACUMULADA", "INADIMPLENCIA_ACUMULADA", "VENDA_TOTAL",
     Direcao::Decrescente, Formula::RazaoVezes100, "CINADIMPLENCIA_ACUMULADA", "I. Acum.", 7, TipoSalario::Fixo,
     kFormatoMoeda, 62, "INADIMPLÊNCIA ACUMULADA", {"A", "% Inadimplência Acumulada sobre o Trimestre Atual."}},
    {8, "Perdidos", "PERDIDOS", "PERDIDOS", "PERDIDOS_ANTERIOR", Direcao::Decrescente, Formula::Variacao,
     "CPERDIDOS", "Perdidos", 8, TipoSalario::Fixo, kFormatoMoeda, 64, "PERDIDOS", {"P", "% Perdidos sobre tempo."}},
    {9, "Endividamento", "", "ENDIV_QUELVA", "", Direcao::Decrescente, Formula::Endividamento, "CENDIV_QUELVA",
     "E.Quelva", 0, TipoSalario::Nenhum, kFormatoMoeda, 64, "ENDEVIDAMENTO QUELVA", {}},
    {10, "Endividamento vencido", "", "ENDIV__VENCIDO_QUELVA", "", Direcao::Decrescente, Formula::Penalidade,
     "CENDIV__VENCIDO_QUELVA", "E.V.Quelva", 0, TipoSalario::Nenhum, kFormatoMoeda, 64,
     "ENDEVIDAMENTO QUELVA ATRASADO", {}},
    {11, "Capital de Giro", "CAPITAL_GIRO", "CAPITAL_GIRO", "CAPITAL_GIRO_ANTERIOR", Direcao::Crescente,
     Formula::CapitalGiro, "CCAPITAL_GIRO", "C. Giro", 9, TipoSalario::Fixo, kFormatoMoeda, 62, "CAPITAL DE GIRO",
     {"CG", "% Crescimento sobre trimestre ano anterior."}},
    {12, "Despesas", "DESPESAS", "DESPESAS", "TRIMESTRE_ATUAL_GERAL", Direcao::Decrescente,
     Formula::DespesasArredondado, "CDESPESAS", "Despesas", 10, TipoSalario::Fixo, kFormatoMoeda, 62, "DESPESAS",
     {"D", "% Despesas sobre o trimestre atual."}},
    {13, "Variedade", "VARIEDADE", "VARIEDADE", "VARIEDADE_ANTERIOR", Direcao::Crescente, Formula::Variacao,
     "CVARIEDADE", "Varied.", 11, TipoSalario::Fixo, "", 40, "VARIEDADE", {"V", kNotaCrescimento}, true},
    {14, "Linhas", "LINHAS", "LINHAS", "LINHAS_ANTERIOR", Direcao::Crescente, Formula::Variacao, "CLINHAS",
     "Linhas", 12, TipoSalario::Fixo, "", 40, "LINHAS", {"L", kNotaCrescimento}, true},
    {15, "Dev. Itens", "DEV_ITENS", "DEV_ITENS", "LINHAS", Direcao::Decrescente, Formula::RazaoVezes100,
     "CDEV_ITENS", "D.Itens", 13, TipoSalario::Fixo, "", 40, "DEVOLUÇÃO DE ITENS", {"DI", "% Dev. Itens sobre Linhas."}},
    {16, "Dev. Pedidos", "DEV_PEDIDOS", "DEV_PEDIDOS", "TRIMESTRE_ATUAL_GERAL", Direcao::Decrescente,
     Formula::RazaoVezes100, "CDEV_PEDIDOS", "D.Ped.", 14, TipoSalario::Fixo, "", 40, "DEVOLUÇÃO DE PEDIDOS",
     {"DP", "% Dev. Pedidos sobre Trimestre atual.", {}, "vermelho"}},
    {17, "Dev. Total", "DEV_TOTAL", "DEV_TOTAL", "TRIMESTRE_ATUAL_GERAL", Direcao::Decrescente,
     Formula::RazaoVezes100, "CDEV_TOTAL", "D.Total", 15, TipoSalario::Fixo, kFormatoMoeda, 45, "DEVOLUÇÃO TOTAL",
     {"DT", "% Dev. Total sobre Trimestre Atual."}},
    {18, "Folha/Faturamento", "FOLHA_FATURAMENTO", "FOLHA_FATURAMENTO", "TRIMESTRE_ATUAL_GERAL",
     Direcao::Decrescente, Formula::RazaoVezes100, "CFOLHA_FATURAMENTO", "Folha/Fat", 16, TipoSalario::Fixo,
     kFormatoMoeda, 64, "FOLHA/FATURAMENTO", {"FLF", "% Folha sobre Faturamento"}},
    {19, "Faturamento/Funcionários", "FATURAMENTO_FUNC", "FATURAMENTO_FUNC", "TRIMESTRE_ATUAL_GERAL",
     Direcao::Crescente, Formula::RazaoVezes100, "CFATURAMENTO_FUNC", "Fat/Func", 17, TipoSalario::Fixo, kFormatoMoeda,
     64, "FATURAMENTO/FUNCIONÁRIO",
     {"FUF", "% Faturamento para cada funcionário", "Funcionários/Faturamento"}},
    {20, "Conceito", "CONCEITO", "", "", Direcao::Crescente, Formula::Conceito, "CONCEITO", "Conceito", 0,
     TipoSalario::Nenhum, kFormatoMoeda, 64, "", {"CN", ""}},
});

// ---- Lists made from the rows --------------------------------------------------------
// How many rows a test holds for.
template <class Teste>
constexpr size_t ContarIndicadores(Teste cumpre) {
    size_t n = 0;
    for (const Indicador& i : kIndicadores) n += cumpre(i);
    return n;
}
// One field of each row the test holds for, in the catalogue's order.
template <size_t N, class Teste>
constexpr std::array<std::string_view, N> ListarIndicadores(Teste cumpre, std::string_view Indicador::*campo) {
    std::array<std::string_view, N> r{};
    size_t n = 0;
    for (const Indicador& i : kIndicadores)
        if (cumpre(i)) r[n++] = i.*campo;
    return r;
}
// Position of a name in a list; -1 when it is not there.
template <size_t N>
constexpr int PosicaoNaLista(const std::array<std::string_view, N>& lista, std::string_view nome) {
    for (size_t i = 0; i < N; ++i)
        if (lista[i] == nome) return static_cast<int>(i);
    return -1;
}

inline constexpr auto kEIndicador = [](const Indicador& i) { return i.formula != Formula::Conceito; };
inline constexpr auto kTemChave = [](const Indicador& i) { return !i.chave.empty(); };
inline constexpr auto kGuardaModificadores = [](const Indicador& i) { return i.guardaModificadores; };
inline constexpr auto kTemSlot = [](const Indicador& i) { return i.slot > 0; };

// kIndicadores without the concept, which closes it.
inline constexpr size_t kNumIndicadores = ContarIndicadores(kEIndicador);
static_assert(kNumIndicadores + 1 == kIndicadores.size() && kIndicadores.back().formula == Formula::Conceito,
              "the concept is the catalogue's one last row");
inline constexpr const Indicador& kConceito = kIndicadores[kNumIndicadores];

constexpr bool NumeradosEmOrdem() {
    for (size_t i = 0; i < kIndicadores.size(); ++i)
        if (kIndicadores[i].numero != static_cast<int>(i) + 1) return false;
    return true;
}
static_assert(NumeradosEmOrdem(), "the indicators are numbered 1, 2, ... in the catalogue's order");

// ---- The threshold keys -------------------------------------------------------------
// The indicators (and the concept) with a key, in the catalogue's order: the
// order they are loaded, saved and shown in.
inline constexpr auto kChavesLimites = ListarIndicadores<ContarIndicadores(kTemChave)>(kTemChave, &Indicador::chave);

// Position of a key in kChavesLimites; -1 when it is none of them.
constexpr int IndiceChave(std::string_view chave) { return PosicaoNaLista(kChavesLimites, chave); }
constexpr bool ChavesUnicas() {
    for (size_t i = 0; i < kChavesLimites.size(); ++i)
        if (IndiceChave(kChavesLimites[i]) != static_cast<int>(i)) return false;
    return true;
}
static_assert(ChavesUnicas(), "two indicators share a threshold key");

inline constexpr int kChaveConceito = IndiceChave("CONCEITO");
inline constexpr int kChaveVendasGeral = IndiceChave("VENDAS_GERAL");

// How many of CONFIG_QUODREL's modifier columns a key keeps (MODIFICADOR1..5);
// the row's others are stored as 0.
inline constexpr size_t kNumModificadoresGuardados = 5;
// The keys that keep their modifiers, in the order of TParametrosTrimestre::modificadores.
inline constexpr auto kChavesComModificadores =
    ListarIndicadores<ContarIndicadores(kGuardaModificadores)>(kGuardaModificadores, &Indicador::chave);
constexpr int IndiceModificadores(std::string_view chave) { return PosicaoNaLista(kChavesComModificadores, chave); }

// ---- The weight and salary slots ---------------------------------------------------
inline constexpr int kNumSlots = static_cast<int>(ContarIndicadores(kTemSlot));
// The indicator of a weight and salary slot (1 to kNumSlots).
constexpr const Indicador& IndicadorDoSlot(int slot) {
    for (const Indicador& i : kIndicadores)
        if (i.slot == slot) return i;
    throw "slot sem indicador";  // only reachable at compile time for a bad slot
}
constexpr bool SlotsSemLacuna() {
    for (int s = 1; s <= kNumSlots; ++s) {
        int vezes = 0;
        for (const Indicador& i : kIndicadores) vezes += i.slot == s;
        if (vezes != 1) return false;
    }
    for (const Indicador& i : kIndicadores)
        if (i.slot < 0 || i.slot > kNumSlots || (i.slot > 0) != (i.salario != TipoSalario::Nenhum)) return false;
    return true;
}
static_assert(SlotsSemLacuna(), "the slots run 1..kNumSlots, one indicator each, and only they have a salary base");

// ---- The history chart's list ------------------------------------------------------
// One entry per indicator in kIndicadores' order, each drawing the indicator's
// stored figure (colunaA).
inline constexpr auto kEntradasGrafico = ListarIndicadores<kNumIndicadores>(kEIndicador, &Indicador::entradaGrafico);
constexpr bool TodosNoGrafico() {
    for (size_t i = 0; i < kNumIndicadores; ++i)
        if (kIndicadores[i].entradaGrafico.empty() || kIndicadores[i].colunaA.empty()) return false;
    return kConceito.entradaGrafico.empty();
}
static_assert(TodosNoGrafico(), "every indicator, and not the concept, has an entry in the chart's list");
// The indicator an entry draws; with no entry chosen (-1) the overall sales.
constexpr const Indicador& IndicadorDoGrafico(int entrada) {
    if (entrada >= 0 && entrada < static_cast<int>(kNumIndicadores)) return kIndicadores[static_cast<size_t>(entrada)];
    size_t geral = 0;
    while (kIndicadores[geral].chave != "VENDAS_GERAL") ++geral;
    return kIndicadores[geral];
}

// The four product lines of the growth figures and forecasts. Captions are
// made from the letter: "T.A.B.", "C.Q.(B)", "M.P.B.", …
struct LinhaProduto {
    std::string_view letra;
    std::string_view anterior, anoAnterior, doisAnosAntes;  // TA, TAA, TAAA
    std::string_view meta;                                  // the typed goal of the quarter
    std::string_view expectativa;
    std::string_view crescimento, mediaCrescimento, metaPrevista;  // calculated
    std::string_view nome;                                  // the line as the manager names it
};
inline constexpr std::array<LinhaProduto, 4> kLinhasProduto = {{
    {"B", "TRIMESTRE_ANTERIOR_BIKE", "TRIMESTRE_ANO_ANTERIOR_BIKE", "TAAA_BIKE", "META_VENDA_BIKE",
     "EXPECTATIVA_BIKE", "CQB", "MEDIA_CRESCIMENTO_BIKE", "META_PREVISTA_BIKE", "Bike"},
    {"M", "TRIMESTRE_ANTERIOR_MOTO", "TRIMESTRE_ANO_ANTERIOR_MOTO", "TAAA_MOTO", "META_VENDA_MOTO",
     "EXPECTATIVA_MOTO", "CQM", "MEDIA_CRESCIMENTO_MOTO", "META_PREVISTA_MOTO", "Moto"},
    {"V", "TRIMESTRE_ANTERIOR_BALCAO", "TRIMESTRE_ANO_ANTERIOR_BALCAO", "TAAA_BALCAO", "META_VENDA_BALCAO",
     "EXPECTATIVA_BALCAO", "CQV", "MEDIA_CRESCIMENTO_BALCAO", "META_PREVISTA_BALCAO", "Balcão"},
    {"G", "TRIMESTRE_ANTERIOR", "TRIMESTRE_ANO_ANTERIOR", "TAAA_GERAL", "META_VENDA", "EXPECTATIVA_GERAL", "CQG",
     "MEDIA_CRESCIMENTO_GERAL", "META_PREVISTA_GERAL", "Geral"},
}};

// What a results grid column shows and how its cell is coloured.
enum class PapelColuna : uint8_t { Outra, Loja, Indicador, Conceito, Premio, Obs };
struct ColunaGrade {
    std::string_view campoNormal;     // the "Normal" view's field
    std::string_view campoCalculado;  // the "Índices"/"Pontos" views' field
    int largura;
    PapelColuna papel;
    int indicador;                    // position in kIndicadores for Indicador columns, else -1
};

// The award fields of a row, as the grid and the dataset list them.
inline constexpr auto kCamposPremio =
    std::to_array<std::string_view>({"PREMIACAO_FINANCEIRO", "PREMIACAO_ADMINISTRADOR", "PREMIACAO_TOTAL"});

// The position and the branch, one column per indicator, the concept, the
// awards and the observation.
inline constexpr size_t kNumColunasGrade = 2 + kNumIndicadores + 1 + kCamposPremio.size() + 1;
constexpr std::array<ColunaGrade, kNumColunasGrade> MontarColunasGrade() {
    std::array<ColunaGrade, kNumColunasGrade> c{};
    size_t n = 0;
    c[n++] = {"Posicao", "Posicao", 28, PapelColuna::Loja, -1};
    c[n++] = {"FILIAL", "FILIAL", 68, PapelColuna::Loja, -1};
    for (size_t i = 0; i < kNumIndicadores; ++i)
        c[n++] = {kIndicadores[i].colunaA, kIndicadores[i].campoCalculado, kIndicadores[i].largura,
                  PapelColuna::Indicador, static_cast<int>(i)};
    c[n++] = {kConceito.campoCalculado, kConceito.campoCalculado, kConceito.largura, PapelColuna::Conceito, -1};
    for (std::string_view p : kCamposPremio) c[n++] = {p, p, 64, PapelColuna::Premio, -1};
    c[n++] = {"OBS", "OBS", 30, PapelColuna::Obs, -1};
    return c;
}
inline constexpr std::array<ColunaGrade, kNumColunasGrade> kColunasGrade = MontarColunasGrade();

// ---- The parameters dialog ---------------------------------------------------------
// Its threshold pages, one per key in kChavesLimites order.
struct PaginaLimites {
    std::string_view chave;
    std::string_view prefixo;
    std::string_view nota;             // empty: none
    std::string_view legenda;          // empty: the indicator's name
    std::string_view vermelho;         // the red edit's suffix
};
constexpr std::array<PaginaLimites, kChavesLimites.size()> MontarPaginasLimites() {
    std::array<PaginaLimites, kChavesLimites.size()> r{};
    size_t n = 0;
    for (const Indicador& i : kIndicadores)
        if (!i.chave.empty())
            r[n++] = {i.chave, i.pagina.prefixo, i.pagina.nota, i.pagina.legenda, i.pagina.vermelho};
    return r;
}
inline constexpr auto kPaginasLimites = MontarPaginasLimites();
constexpr bool PaginasComPrefixo() {
    for (const Indicador& i : kIndicadores)
        if (i.chave.empty() != i.pagina.prefixo.empty() || (i.guardaModificadores && i.chave.empty())) return false;
    return true;
}
static_assert(PaginasComPrefixo(), "each key, and only a key, has a page with its edits' prefix");

// The indicator (or the concept) whose thresholds a key holds.
constexpr const Indicador& IndicadorDaChave(std::string_view chave) {
    for (const Indicador& i : kIndicadores)
        if (i.chave == chave) return i;
    throw "chave sem indicador";  // only reachable at compile time for a bad key
}

// What a salary base is, as the dialog notes it, and how it is shown.
constexpr std::string_view NotaSalario(TipoSalario t) {
    switch (t) {
        case TipoSalario::PercentualVenda: return "Salário % sobre venda";
        case TipoSalario::PercentualRentabilidade: return "Salário % sobre rentabilidade";
        default: return "Salário fixo";
    }
}
constexpr std::string_view FormatoSalario(TipoSalario t) {
    return t == TipoSalario::Fixo || t == TipoSalario::Nenhum ? ",0.00" : ",0.00000";
}
// The growth page's grid: the branch, then for each product line (in the
// order of kLinhasProduto, whose sales are indicators 1 to 4) the quarter's
// sales, the same quarter's predecessor two years back, the same quarter one
// year back, the previous quarter, the growth, the average growth, the
// forecast goal and the goal. grupo: 0 for the branch, 1 to 4 for the line.
struct ColunaGrade2 {
    std::string_view campo;
    int largura;
    int grupo;
};
inline constexpr size_t kNumColunasGrade2 = 2 + 8 * kLinhasProduto.size();
constexpr std::array<ColunaGrade2, kNumColunasGrade2> MontarColunasGrade2() {
    std::array<ColunaGrade2, kNumColunasGrade2> c{};
    size_t n = 0;
    c[n++] = {"Posicao", 28, 0};
    c[n++] = {"FILIAL", 78, 0};
    for (size_t i = 0; i < kLinhasProduto.size(); ++i) {
        const LinhaProduto& l = kLinhasProduto[i];
        const int g = static_cast<int>(i) + 1;
        for (std::string_view campo : {kIndicadores[i].colunaA, l.doisAnosAntes, l.anoAnterior, l.anterior,
                                       l.crescimento, l.mediaCrescimento, l.metaPrevista, l.meta})
            c[n++] = {campo, 62, g};
    }
    return c;
}
inline constexpr std::array<ColunaGrade2, kNumColunasGrade2> kColunasGrade2 = MontarColunasGrade2();

}  // namespace quodrel
