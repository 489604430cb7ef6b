#pragma once
// Every figure of one branch for a quarter, read from its database.
#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "ComandosFilial.h"
#include "Periodo.h"
#include "schema/Colunas.h"

namespace quodrel {

class TVumoIBDatabase;
class TVumoIBQuery;

// The collected figures of a branch.
struct FigurasFilial {
    double trimestreAtualBike = 0, trimestreAtualMoto = 0, trimestreAtualBalcao = 0, trimestreAtualGeral = 0;
    double rentabilidade = 0, inadimplenciaTrimestre = 0, inadimplenciaAcumulada = 0, capitalGiro = 0;
    double despesas = 0;
    int32_t variedade = 0, linhas = 0, devItens = 0, devPedidos = 0;
    double devTotal = 0, perdidos = 0, trimestreAnterior = 0, trimestreAnoAnterior = 0;
    double mediaAnoAnterior = 0, mediaAnoAtual = 0, vendaTotal = 0;
    double trimestreAnoAnteriorBike = 0, trimestreAnoAnteriorMoto = 0, trimestreAnoAnteriorBalcao = 0;
    double perdidosAnterior = 0, capitalGiroAnterior = 0;
    double taaaBike = 0, taaaMoto = 0, taaaBalcao = 0, taaaGeral = 0;
    double trimestreAnteriorBike = 0, trimestreAnteriorMoto = 0, trimestreAnteriorBalcao = 0;
    int32_t variedadeAnterior = 0, linhasAnterior = 0;
    double endividamento = 0, endividamentoVencido = 0;
};

// Which member holds the figure stored in each QUODREL column.
struct ColunaFigura {
    std::string_view coluna;
    std::variant<double FigurasFilial::*, int32_t FigurasFilial::*> membro;
};
// In the order of the collection's insert.
inline constexpr auto kColunasFiguras = std::to_array<ColunaFigura>({
    {"TRIMESTRE_ATUAL_BIKE", &FigurasFilial::trimestreAtualBike},
    {"TRIMESTRE_ATUAL_MOTO", &FigurasFilial::trimestreAtualMoto},
    {"TRIMESTRE_ATUAL_BALCAO", &FigurasFilial::trimestreAtualBalcao},
    {"TRIMESTRE_ATUAL_GERAL", &FigurasFilial::trimestreAtualGeral},
    {"RENTABILIDADE", &FigurasFilial::rentabilidade},
    {"INADIMPLENCIA_TRIMESTRE", &FigurasFilial::inadimplenciaTrimestre},
    {"INADIMPLENCIA_ACUMULADA", &FigurasFilial::inadimplenciaAcumulada},
    {"CAPITAL_GIRO", &FigurasFilial::capitalGiro},
    {"DESPESAS", &FigurasFilial::despesas},
    {"VARIEDADE", &FigurasFilial::variedade},
    {"LINHAS", &FigurasFilial::linhas},
    {"DEV_ITENS", &FigurasFilial::devItens},
    {"DEV_PEDIDOS", &FigurasFilial::devPedidos},
    {"DEV_TOTAL", &FigurasFilial::devTotal},  // a real into an integer column: the database rounds
    {"PERDIDOS", &FigurasFilial::perdidos},
    {"TRIMESTRE_ANTERIOR", &FigurasFilial::trimestreAnterior},
    {"TRIMESTRE_ANO_ANTERIOR", &FigurasFilial::trimestreAnoAnterior},
    {"MEDIA_ANO_ANTERIOR", &FigurasFilial::mediaAnoAnterior},
    {"MEDIA_ANO_ATUAL", &FigurasFilial::mediaAnoAtual},
    {"VENDA_TOTAL", &FigurasFilial::vendaTotal},
    {"TRIMESTRE_ANO_ANTERIOR_BIKE", &FigurasFilial::trimestreAnoAnteriorBike},
    {"TRIMESTRE_ANO_ANTERIOR_MOTO", &FigurasFilial::trimestreAnoAnteriorMoto},
    {"TRIMESTRE_ANO_ANTERIOR_BALCAO", &FigurasFilial::trimestreAnoAnteriorBalcao},
    {"PERDIDOS_ANTERIOR", &FigurasFilial::perdidosAnterior},
    {"CAPITAL_GIRO_ANTERIOR", &FigurasFilial::capitalGiroAnterior},
    {"TAAA_BIKE", &FigurasFilial::taaaBike},
    {"TAAA_MOTO", &FigurasFilial::taaaMoto},
    {"TAAA_BALCAO", &FigurasFilial::taaaBalcao},
    {"TAAA_GERAL", &FigurasFilial::taaaGeral},
    {"TRIMESTRE_ANTERIOR_BIKE", &FigurasFilial::trimestreAnteriorBike},
    {"TRIMESTRE_ANTERIOR_MOTO", &FigurasFilial::trimestreAnteriorMoto},
    {"TRIMESTRE_ANTERIOR_BALCAO", &FigurasFilial::trimestreAnteriorBalcao},
    {"VARIEDADE_ANTERIOR", &FigurasFilial::variedadeAnterior},
    {"LINHAS_ANTERIOR", &FigurasFilial::linhasAnterior},
    {"ENDIV_QUELVA", &FigurasFilial::endividamento},
    {"ENDIV__VENCIDO_QUELVA", &FigurasFilial::endividamentoVencido},
});
constexpr const ColunaFigura* FiguraDaColuna(std::string_view coluna) {
    for (const auto& c : kColunasFiguras)
        if (c.coluna == coluna) return &c;
    return nullptr;
}
// Each figure has its own column of QUODREL, an integer one for a count (a
// real may go into an integer column: the database rounds it).
constexpr bool FigurasNaTabela() {
    for (const auto& c : kColunasFiguras) {
        if (FiguraDaColuna(c.coluna) != &c || !schema::ColunaDaQuodrel(c.coluna)) return false;
        if (std::holds_alternative<int32_t FigurasFilial::*>(c.membro) && schema::TipoNaQuodrel(c.coluna) != "INTEGER")
            return false;
    }
    return true;
}
static_assert(FigurasNaTabela(), "a collected figure has no column of its own in central.sql's QUODREL");

// The branch's figures over DBFiliais (connected), on that attachment alone:
// every statement in one SELECT, in one read-only snapshot transaction (one
// request in web-server mode). A server that refuses the combined statement
// is asked the statements one at a time, in the same snapshot. hoje is the
// collection's date (for the current year's projection).
FigurasFilial LerFigurasFilial(TVumoIBDatabase& DBFiliais, TVumoIBQuery& Qry_GFiliais, const ValoresPeriodo& p,
                               const std::string& rentCusto, Data hoje);

// The figures over what the statements answered: each figure a statement
// gives by itself as it came, the others by their arithmetic; a null read as
// 0 (a real is read as an integer halves to even, as the platform does).
FigurasFilial CalcularFiguras(const ValoresLidos& v, const ValoresPeriodo& p, Data hoje);
// The figures CalcularFiguras makes from several answers (or other figures);
// every other figure has a statement of its own.
inline constexpr std::string_view kFigurasCalculadas[] = {
    "MEDIA_ANO_ATUAL",  "INADIMPLENCIA_ACUMULADA", "CAPITAL_GIRO",       "CAPITAL_GIRO_ANTERIOR",
    "PERDIDOS_ANTERIOR", "TRIMESTRE_ATUAL_GERAL",  "TRIMESTRE_ANTERIOR", "TAAA_GERAL"};

// Year ano's sales projected to a quarter: T / d × 365 / 4. While today is
// in that year (or before it), d is the whole days since 1 January of today's
// year, and on 1 January, with no whole day yet, the projection is 0. Once
// the year has ended its sales are all in, so d is the days of that year
// (365 or 366): collected on 2 January, the whole last year's total over one
// day would give 364 times the real average.
double ProjetarAnoAtual(double totalAno, int ano, Data hoje);

}  // namespace quodrel
