#pragma once
// The one table of the indicators (and the concept), the product lines and
// the results grid's columns. Every other part of the module reads these:
// adding an indicator is a row here plus its collection statement.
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
};

// Display formats of the results' figures.
inline constexpr std::string_view kFormatoMoeda = "#,###,###,##0.00";
inline constexpr std::string_view kFormatoPercentual = "#,###,###,##0.00 %";

inline constexpr std::array<Indicador, 20> kIndicadores = {{
    {1, "Vendas Bike", "VENDAS_BIKE", "TRIMESTRE_ATUAL_BIKE", "META_VENDA_BIKE", Direcao::Crescente,
     Formula::VendaSobreMeta, "CTRIMESTRE_ATUAL_BIKE", "Tri. Bike", 1, TipoSalario::PercentualVenda, kFormatoMoeda, 62},
    {2, "Vendas Moto", "VENDAS_MOTO", "TRIMESTRE_ATUAL_MOTO", "META_VENDA_MOTO", Direcao::Crescente,
     Formula::VendaSobreMeta, "CTRIMESTRE_ATUAL_MOTO", "Tri. Moto", 2, TipoSalario::PercentualVenda, kFormatoMoeda, 62},
    {3, "Vendas Balcão", "VENDAS_BALCAO", "TRIMESTRE_ATUAL_BALCAO", "META_VENDA_BALCAO", Direcao::Crescente,
     Formula::VendaBalcao, "CTRIMESTRE_ATUAL_BALCAO", "Tri. Balcão", 3, TipoSalario::PercentualVenda, kFormatoMoeda, 62},
    {4, "Vendas Gerais", "VENDAS_GERAL", "TRIMESTRE_ATUAL_GERAL", "META_VENDA", Direcao::Crescente,
     Formula::VendaSobreMeta, "CTRIMESTRE_ATUAL_GERAL", "Tri. Geral", 4, TipoSalario::PercentualVenda, kFormatoMoeda, 62},
    {5, "Rentabilidade", "RENTABILIDADE", "RENTABILIDADE", "TRIMESTRE_ATUAL_GERAL", Direcao::Crescente,
     Formula::RazaoVezes100, "CRENTABILIDADE", "Rentab.", 5, TipoSalario::PercentualRentabilidade, kFormatoMoeda, 62},
    {6, "Inad. Trimestre", "INADIMPLENCIA", "INADIMPLENCIA_TRIMESTRE", "TRIMESTRE_ATUAL_GERAL",
     Direcao::Decrescente, Formula::RazaoVezes100, "CINADIMPLENCIA_TRIMESTRE", "I. Trim.", 6, TipoSalario::Fixo, kFormatoMoeda, 62},
    {7, "Inad. Acumulada", "INADIMPLENCIA_ACUMULADA", "INADIMPLENCIA_ACUMULADA", "VENDA_TOTAL",
     Direcao::Decrescente, Formula::RazaoVezes100, "CINADIMPLENCIA_ACUMULADA", "I. Acum.", 7, TipoSalario::Fixo, kFormatoMoeda, 62},
    {8, "Perdidos", "PERDIDOS", "PERDIDOS", "PERDIDOS_ANTERIOR", Direcao::Decrescente, Formula::Variacao,
     "CPERDIDOS", "Perdidos", 8, TipoSalario::Fixo, kFormatoMoeda, 64},
    {9, "Endividamento", "", "ENDIV_QUELVA", "", Direcao::Decrescente, Formula::Endividamento, "CENDIV_QUELVA",
     "E.Quelva", 0, TipoSalario::Nenhum, kFormatoMoeda, 64},
    {10, "Endividamento vencido", "", "ENDIV__VENCIDO_QUELVA", "", Direcao::Decrescente, Formula::Penalidade,
     "CENDIV__VENCIDO_QUELVA", "E.V.Quelva", 0, TipoSalario::Nenhum, kFormatoMoeda, 64},
    {11, "Capital de Giro", "CAPITAL_GIRO", "CAPITAL_GIRO", "CAPITAL_GIRO_ANTERIOR", Direcao::Crescente,
     Formula::CapitalGiro, "CCAPITAL_GIRO", "C. Giro", 9, TipoSalario::Fixo, kFormatoMoeda, 62},
    {12, "Despesas", "DESPESAS", "DESPESAS", "TRIMESTRE_ATUAL_GERAL", Direcao::Decrescente,
     Formula::DespesasArredondado, "CDESPESAS", "Despesas", 10, TipoSalario::Fixo, kFormatoMoeda, 62},
    {13, "Variedade", "VARIEDADE", "VARIEDADE", "VARIEDADE_ANTERIOR", Direcao::Crescente, Formula::Variacao,
     "CVARIEDADE", "Varied.", 11, TipoSalario::Fixo, "", 40},
    {14, "Linhas", "LINHAS", "LINHAS", "LINHAS_ANTERIOR", Direcao::Crescente, Formula::Variacao, "CLINHAS",
     "Linhas", 12, TipoSalario::Fixo, "", 40},
    {15, "Dev. Itens", "DEV_ITENS", "DEV_ITENS", "LINHAS", Direcao::Decrescente, Formula::RazaoVezes100,
     "CDEV_ITENS", "D.Itens", 13, TipoSalario::Fixo, "", 40},
    {16, "Dev. Pedidos", "DEV_PEDIDOS", "DEV_PEDIDOS", "TRIMESTRE_ATUAL_GERAL", Direcao::Decrescente,
     Formula::RazaoVezes100, "CDEV_PEDIDOS", "D.Ped.", 14, TipoSalario::Fixo, "", 40},
    {17, "Dev. Total", "DEV_TOTAL", "DEV_TOTAL", "TRIMESTRE_ATUAL_GERAL", Direcao::Decrescente,
     Formula::RazaoVezes100, "CDEV_TOTAL", "D.Total", 15, TipoSalario::Fixo, kFormatoMoeda, 45},
    {18, "Folha/Faturamento", "FOLHA_FATURAMENTO", "FOLHA_FATURAMENTO", "TRIMESTRE_ATUAL_GERAL",
     Direcao::Decrescente, Formula::RazaoVezes100, "CFOLHA_FATURAMENTO", "Folha/Fat", 16, TipoSalario::Fixo, kFormatoMoeda, 64},
    {19, "Faturamento/Funcionários", "FATURAMENTO_FUNC", "FATURAMENTO_FUNC", "TRIMESTRE_ATUAL_GERAL",
     Direcao::Crescente, Formula::RazaoVezes100, "CFATURAMENTO_FUNC", "Fat/Func", 17, TipoSalario::Fixo, kFormatoMoeda, 64},
    {20, "Conceito", "CONCEITO", "", "", Direcao::Crescente, Formula::Conceito, "CONCEITO", "Conceito", 0,
     TipoSalario::Nenhum, kFormatoMoeda, 64},
}};

// The eighteen threshold keys in the order they are loaded and saved.
inline constexpr std::array<std::string_view, 18> kChavesLimites = {
    "VENDAS_BIKE", "VENDAS_MOTO", "VENDAS_BALCAO", "VENDAS_GERAL", "RENTABILIDADE", "INADIMPLENCIA",
    "INADIMPLENCIA_ACUMULADA", "PERDIDOS", "CAPITAL_GIRO", "DESPESAS", "VARIEDADE", "LINHAS",
    "DEV_ITENS", "DEV_PEDIDOS", "DEV_TOTAL", "FOLHA_FATURAMENTO", "FATURAMENTO_FUNC", "CONCEITO"};

// Position of a key in kChavesLimites; -1 when it is none of them.
constexpr int IndiceChave(std::string_view chave) {
    for (size_t i = 0; i < kChavesLimites.size(); ++i)
        if (kChavesLimites[i] == chave) return static_cast<int>(i);
    return -1;
}

inline constexpr int kChaveConceito = IndiceChave("CONCEITO");
inline constexpr int kChaveVendasGeral = IndiceChave("VENDAS_GERAL");
inline constexpr size_t kNumIndicadores = 19;  // kIndicadores without the concept
inline constexpr const Indicador& kConceito = kIndicadores[kNumIndicadores];

// The history chart's list: one entry per indicator in kIndicadores' order,
// each drawing the indicator's stored figure (colunaA).
inline constexpr std::array<std::string_view, kNumIndicadores> kEntradasGrafico = {
    "VENDA BIKE", "VENDA MOTO", "VENDA BALCÃO", "VENDA GERAL", "RENTABILIDADE", "INADIMPLÊNCIA TRIMESTRE",
    "INADIMPLÊNCIA ACUMULADA", "PERDIDOS", "ENDEVIDAMENTO QUELVA", "ENDEVIDAMENTO QUELVA ATRASADO",
    "CAPITAL DE GIRO", "DESPESAS", "VARIEDADE", "LINHAS", "DEVOLUÇÃO DE ITENS", "DEVOLUÇÃO DE PEDIDOS",
    "DEVOLUÇÃO TOTAL", "FOLHA/FATURAMENTO", "FATURAMENTO/FUNCIONÁRIO"};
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
};
inline constexpr std::array<LinhaProduto, 4> kLinhasProduto = {{
    {"B", "TRIMESTRE_ANTERIOR_BIKE", "TRIMESTRE_ANO_ANTERIOR_BIKE", "TAAA_BIKE", "META_VENDA_BIKE",
     "EXPECTATIVA_BIKE", "CQB", "MEDIA_CRESCIMENTO_BIKE", "META_PREVISTA_BIKE"},
    {"M", "TRIMESTRE_ANTERIOR_MOTO", "TRIMESTRE_ANO_ANTERIOR_MOTO", "TAAA_MOTO", "META_VENDA_MOTO",
     "EXPECTATIVA_MOTO", "CQM", "MEDIA_CRESCIMENTO_MOTO", "META_PREVISTA_MOTO"},
    {"V", "TRIMESTRE_ANTERIOR_BALCAO", "TRIMESTRE_ANO_ANTERIOR_BALCAO", "TAAA_BALCAO", "META_VENDA_BALCAO",
     "EXPECTATIVA_BALCAO", "CQV", "MEDIA_CRESCIMENTO_BALCAO", "META_PREVISTA_BALCAO"},
    {"G", "TRIMESTRE_ANTERIOR", "TRIMESTRE_ANO_ANTERIOR", "TAAA_GERAL", "META_VENDA", "EXPECTATIVA_GERAL", "CQG",
     "MEDIA_CRESCIMENTO_GERAL", "META_PREVISTA_GERAL"},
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

inline constexpr size_t kNumColunasGrade = 2 + kNumIndicadores + 5;
constexpr std::array<ColunaGrade, kNumColunasGrade> MontarColunasGrade() {
    std::array<ColunaGrade, kNumColunasGrade> c{};
    size_t n = 0;
    c[n++] = {"Posicao", "Posicao", 28, PapelColuna::Loja, -1};
    c[n++] = {"FILIAL", "FILIAL", 68, PapelColuna::Loja, -1};
    for (size_t i = 0; i < kNumIndicadores; ++i)
        c[n++] = {kIndicadores[i].colunaA, kIndicadores[i].campoCalculado, kIndicadores[i].largura,
                  PapelColuna::Indicador, static_cast<int>(i)};
    c[n++] = {"CONCEITO", "CONCEITO", kConceito.largura, PapelColuna::Conceito, -1};
    for (std::string_view p : {"PREMIACAO_FINANCEIRO", "PREMIACAO_ADMINISTRADOR", "PREMIACAO_TOTAL"})
        c[n++] = {p, p, 64, PapelColuna::Premio, -1};
    c[n++] = {"OBS", "OBS", 30, PapelColuna::Obs, -1};
    return c;
}
inline constexpr std::array<ColunaGrade, kNumColunasGrade> kColunasGrade = MontarColunasGrade();


// ---- The parameters dialog ---------------------------------------------------------
// Its threshold pages, one per key in kChavesLimites order: the prefix of the
// page's six edits, the note under them, and the page's caption where it is
// not the indicator's name.
struct PaginaLimites {
    std::string_view chave;
    std::string_view prefixo;
    std::string_view nota;             // empty: none
    std::string_view legenda = {};     // empty: the indicator's name
    std::string_view vermelho = "Vermelho";  // the red edit's suffix
};
inline constexpr std::string_view kNotaVendaSobreMeta = "% Trimestre Atual sobre a Meta do Trimestre.";
inline constexpr std::string_view kNotaCrescimento = "% Crescimento sobre anterior";
inline constexpr std::array<PaginaLimites, 18> kPaginasLimites = {{
    {"VENDAS_BIKE", "VB", kNotaVendaSobreMeta},
    {"VENDAS_MOTO", "VM", kNotaVendaSobreMeta},
    {"VENDAS_BALCAO", "VL", kNotaVendaSobreMeta},
    {"VENDAS_GERAL", "VG", kNotaVendaSobreMeta},
    {"RENTABILIDADE", "R", "% Rentabilidade sobre o Trimestre Atual."},
    {"INADIMPLENCIA", "I", "% Inadimplência sobre o Trimestre Atual."},
    {"INADIMPLENCIA_ACUMULADA", "A", "% Inadimplência Acumulada sobre o Trimestre Atual."},
    {"PERDIDOS", "P", "% Perdidos sobre tempo."},
    {"CAPITAL_GIRO", "CG", "% Crescimento sobre trimestre ano anterior."},
    {"DESPESAS", "D", "% Despesas sobre o trimestre atual."},
    {"VARIEDADE", "V", kNotaCrescimento},
    {"LINHAS", "L", kNotaCrescimento},
    {"DEV_ITENS", "DI", "% Dev. Itens sobre Linhas."},
    {"DEV_PEDIDOS", "DP", "% Dev. Pedidos sobre Trimestre atual.", {}, "vermelho"},
    {"DEV_TOTAL", "DT", "% Dev. Total sobre Trimestre Atual."},
    {"FOLHA_FATURAMENTO", "FLF", "% Folha sobre Faturamento"},
    {"FATURAMENTO_FUNC", "FUF", "% Faturamento para cada funcionário", "Funcionários/Faturamento"},
    {"CONCEITO", "CN", ""},
}};
constexpr bool PaginasNaOrdemDasChaves() {
    for (size_t i = 0; i < kPaginasLimites.size(); ++i)
        if (kPaginasLimites[i].chave != kChavesLimites[i]) return false;
    return true;
}
static_assert(PaginasNaOrdemDasChaves());

// The indicator (or the concept) whose thresholds a key holds.
constexpr const Indicador& IndicadorDaChave(std::string_view chave) {
    for (const Indicador& i : kIndicadores)
        if (i.chave == chave) return i;
    throw "chave sem indicador";  // only reachable at compile time for a bad key
}
// The indicator of a weight and salary slot (1 to 17).
constexpr const Indicador& IndicadorDoSlot(int slot) {
    for (const Indicador& i : kIndicadores)
        if (i.slot == slot) return i;
    throw "slot sem indicador";
}
inline constexpr int kNumSlots = 17;
constexpr bool PaginasESlotsTemIndicador() {
    for (const PaginaLimites& p : kPaginasLimites) (void)IndicadorDaChave(p.chave);
    for (int s = 1; s <= kNumSlots; ++s) (void)IndicadorDoSlot(s);
    return true;
}
static_assert(PaginasESlotsTemIndicador());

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
