#pragma once
// Names of the module's tables and columns, and of the results dataset's
// calculated fields, as the code refers to them.
#include <array>
#include <string_view>

namespace quodrel::schema {

inline constexpr std::string_view QUODREL = "QUODREL";
inline constexpr std::string_view CONFIG_QUODREL = "CONFIG_QUODREL";
inline constexpr std::string_view PESOS_QUODREL = "PESOS_QUODREL";
inline constexpr std::string_view FILIAIS_PF = "FILIAIS_PF";

namespace col {
inline constexpr std::string_view FILIAL = "FILIAL";
inline constexpr std::string_view TRIMESTRE_ATUAL_GERAL = "TRIMESTRE_ATUAL_GERAL";
inline constexpr std::string_view TRIMESTRE_ATUAL_BIKE = "TRIMESTRE_ATUAL_BIKE";
inline constexpr std::string_view TRIMESTRE_ATUAL_MOTO = "TRIMESTRE_ATUAL_MOTO";
inline constexpr std::string_view TRIMESTRE_ATUAL_BALCAO = "TRIMESTRE_ATUAL_BALCAO";
inline constexpr std::string_view RENTABILIDADE = "RENTABILIDADE";
inline constexpr std::string_view INADIMPLENCIA_TRIMESTRE = "INADIMPLENCIA_TRIMESTRE";
inline constexpr std::string_view INADIMPLENCIA_ACUMULADA = "INADIMPLENCIA_ACUMULADA";
inline constexpr std::string_view CAPITAL_GIRO = "CAPITAL_GIRO";
inline constexpr std::string_view DESPESAS = "DESPESAS";
inline constexpr std::string_view VARIEDADE = "VARIEDADE";
inline constexpr std::string_view LINHAS = "LINHAS";
inline constexpr std::string_view DEV_ITENS = "DEV_ITENS";
inline constexpr std::string_view DEV_PEDIDOS = "DEV_PEDIDOS";
inline constexpr std::string_view DEV_TOTAL = "DEV_TOTAL";
inline constexpr std::string_view TRIMESTRE = "TRIMESTRE";
inline constexpr std::string_view ANO = "ANO";
inline constexpr std::string_view ATUALIZADO = "ATUALIZADO";
inline constexpr std::string_view OBS = "OBS";
inline constexpr std::string_view PERDIDOS = "PERDIDOS";
inline constexpr std::string_view TRIMESTRE_ANTERIOR = "TRIMESTRE_ANTERIOR";
inline constexpr std::string_view TRIMESTRE_ANO_ANTERIOR = "TRIMESTRE_ANO_ANTERIOR";
inline constexpr std::string_view MEDIA_ANO_ANTERIOR = "MEDIA_ANO_ANTERIOR";
inline constexpr std::string_view MEDIA_ANO_ATUAL = "MEDIA_ANO_ATUAL";
inline constexpr std::string_view IDX_GERAL = "IDX_GERAL";
inline constexpr std::string_view VENDA_TOTAL = "VENDA_TOTAL";
inline constexpr std::string_view META_VENDA_BIKE = "META_VENDA_BIKE";
inline constexpr std::string_view META_VENDA_MOTO = "META_VENDA_MOTO";
inline constexpr std::string_view META_VENDA_BALCAO = "META_VENDA_BALCAO";
inline constexpr std::string_view META_VENDA = "META_VENDA";
inline constexpr std::string_view TRIMESTRE_ANO_ANTERIOR_BIKE = "TRIMESTRE_ANO_ANTERIOR_BIKE";
inline constexpr std::string_view TRIMESTRE_ANO_ANTERIOR_MOTO = "TRIMESTRE_ANO_ANTERIOR_MOTO";
inline constexpr std::string_view TRIMESTRE_ANO_ANTERIOR_BALCAO = "TRIMESTRE_ANO_ANTERIOR_BALCAO";
inline constexpr std::string_view PERDIDOS_ANTERIOR = "PERDIDOS_ANTERIOR";
inline constexpr std::string_view CAPITAL_GIRO_ANTERIOR = "CAPITAL_GIRO_ANTERIOR";
inline constexpr std::string_view TAAA_BIKE = "TAAA_BIKE";
inline constexpr std::string_view TAAA_MOTO = "TAAA_MOTO";
inline constexpr std::string_view TAAA_BALCAO = "TAAA_BALCAO";
inline constexpr std::string_view TAAA_GERAL = "TAAA_GERAL";
inline constexpr std::string_view TRIMESTRE_ANTERIOR_BIKE = "TRIMESTRE_ANTERIOR_BIKE";
inline constexpr std::string_view TRIMESTRE_ANTERIOR_MOTO = "TRIMESTRE_ANTERIOR_MOTO";
inline constexpr std::string_view TRIMESTRE_ANTERIOR_BALCAO = "TRIMESTRE_ANTERIOR_BALCAO";
inline constexpr std::string_view EXPECTATIVA_BIKE = "EXPECTATIVA_BIKE";
inline constexpr std::string_view EXPECTATIVA_MOTO = "EXPECTATIVA_MOTO";
inline constexpr std::string_view EXPECTATIVA_BALCAO = "EXPECTATIVA_BALCAO";
inline constexpr std::string_view EXPECTATIVA_GERAL = "EXPECTATIVA_GERAL";
inline constexpr std::string_view VARIEDADE_ANTERIOR = "VARIEDADE_ANTERIOR";
inline constexpr std::string_view LINHAS_ANTERIOR = "LINHAS_ANTERIOR";
inline constexpr std::string_view ENDIV_QUELVA = "ENDIV_QUELVA";
inline constexpr std::string_view ENDIV__VENCIDO_QUELVA = "ENDIV__VENCIDO_QUELVA";
inline constexpr std::string_view FOLHA_FATURAMENTO = "FOLHA_FATURAMENTO";
inline constexpr std::string_view FATURAMENTO_FUNC = "FATURAMENTO_FUNC";

// FILIAIS_PF
inline constexpr std::string_view NOME = "NOME";
inline constexpr std::string_view DB = "DB";
inline constexpr std::string_view RENT_CUSTO = "RENT_CUSTO";
inline constexpr std::string_view OBS_PREMIACAO = "OBS_PREMIACAO";
inline constexpr std::string_view META_VENDA_GERAL = "META_VENDA_GERAL";

// CONFIG_QUODREL
inline constexpr std::string_view CAMPO = "CAMPO";
inline constexpr std::string_view AZUL = "AZUL";
inline constexpr std::string_view VERDE1 = "VERDE1";
inline constexpr std::string_view VERDE2 = "VERDE2";
inline constexpr std::string_view AMARELO1 = "AMARELO1";
inline constexpr std::string_view AMARELO2 = "AMARELO2";
inline constexpr std::string_view VERMELHO = "VERMELHO";
}  // namespace col

// QUODREL's columns in the order of the table and of the results dataset.
inline constexpr std::array<std::string_view, 52> kColunasQuodrel = {
    col::FILIAL, col::TRIMESTRE_ATUAL_GERAL, col::TRIMESTRE_ATUAL_BIKE, col::TRIMESTRE_ATUAL_MOTO,
    col::TRIMESTRE_ATUAL_BALCAO, col::RENTABILIDADE, col::INADIMPLENCIA_TRIMESTRE, col::INADIMPLENCIA_ACUMULADA,
    col::CAPITAL_GIRO, col::DESPESAS, col::VARIEDADE, col::LINHAS, col::DEV_ITENS, col::DEV_PEDIDOS,
    col::DEV_TOTAL, col::TRIMESTRE, col::ANO, col::ATUALIZADO, col::OBS, col::PERDIDOS, col::TRIMESTRE_ANTERIOR,
    col::TRIMESTRE_ANO_ANTERIOR, col::MEDIA_ANO_ANTERIOR, col::MEDIA_ANO_ATUAL, col::IDX_GERAL, col::VENDA_TOTAL,
    col::META_VENDA_BIKE, col::META_VENDA_MOTO, col::META_VENDA_BALCAO, col::META_VENDA,
    col::TRIMESTRE_ANO_ANTERIOR_BIKE, col::TRIMESTRE_ANO_ANTERIOR_MOTO, col::TRIMESTRE_ANO_ANTERIOR_BALCAO,
    col::PERDIDOS_ANTERIOR, col::CAPITAL_GIRO_ANTERIOR, col::TAAA_BIKE, col::TAAA_MOTO, col::TAAA_BALCAO,
    col::TAAA_GERAL, col::TRIMESTRE_ANTERIOR_BIKE, col::TRIMESTRE_ANTERIOR_MOTO, col::TRIMESTRE_ANTERIOR_BALCAO,
    col::EXPECTATIVA_BIKE, col::EXPECTATIVA_MOTO, col::EXPECTATIVA_BALCAO, col::EXPECTATIVA_GERAL,
    col::VARIEDADE_ANTERIOR, col::LINHAS_ANTERIOR, col::ENDIV_QUELVA, col::ENDIV__VENCIDO_QUELVA,
    col::FOLHA_FATURAMENTO, col::FATURAMENTO_FUNC};

// Calculated fields of the results dataset, in the order they are listed.
namespace calc {
inline constexpr std::string_view Posicao = "Posicao";
inline constexpr std::string_view CONCEITO = "CONCEITO";
inline constexpr std::string_view PREMIACAO_FINANCEIRO = "PREMIACAO_FINANCEIRO";
inline constexpr std::string_view PREMIACAO_ADMINISTRADOR = "PREMIACAO_ADMINISTRADOR";
inline constexpr std::string_view PREMIACAO_TOTAL = "PREMIACAO_TOTAL";
}  // namespace calc

inline constexpr std::array<std::string_view, 36> kCamposCalculados = {
    "Posicao", "CTRIMESTRE_ATUAL_GERAL", "CTRIMESTRE_ATUAL_BIKE", "CTRIMESTRE_ATUAL_MOTO",
    "CTRIMESTRE_ATUAL_BALCAO", "CRENTABILIDADE", "CINADIMPLENCIA_TRIMESTRE", "CINADIMPLENCIA_ACUMULADA",
    "CCAPITAL_GIRO", "CDESPESAS", "CVARIEDADE", "CLINHAS", "CDEV_ITENS", "CDEV_PEDIDOS", "CDEV_TOTAL",
    "CPERDIDOS", "CFOLHA_FATURAMENTO", "CFATURAMENTO_FUNC", "CENDIV_QUELVA", "CENDIV__VENCIDO_QUELVA",
    "CONCEITO", "PREMIACAO_FINANCEIRO", "PREMIACAO_ADMINISTRADOR", "PREMIACAO_TOTAL",
    "CQB", "CQM", "CQV", "CQG",
    "MEDIA_CRESCIMENTO_BIKE", "MEDIA_CRESCIMENTO_MOTO", "MEDIA_CRESCIMENTO_BALCAO", "MEDIA_CRESCIMENTO_GERAL",
    "META_PREVISTA_BIKE", "META_PREVISTA_MOTO", "META_PREVISTA_BALCAO", "META_PREVISTA_GERAL"};

}  // namespace quodrel::schema
