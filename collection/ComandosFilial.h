#pragma once
// Every statement a branch answers for a quarter, what each one answers, and
// the one statement that asks them all at once, so that a branch far away
// costs one round trip instead of one per figure.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Periodo.h"
#include "data/Valor.h"

namespace quodrel {

// What the branch statements answer, before any arithmetic.
enum class Lido : uint8_t {
    AtualMoto, AtualBike, AtualBalcao,
    AnteriorMoto, AnteriorBike, AnteriorBalcao,
    TrimestreAnoAnterior, AnoAnterior, AnoAtual, VendaTotal,
    Rentabilidade, InadimplenciaTrimestre, InadimplenciaD2AU, InadimplenciaDPPR,
    Estoque, Receber, PedidosAbertos, CaixaCreditos, CaixaDebitos, Antecipados, Pagar,
    SaldoAnoAnterior, SaldoTrimestreAnterior,
    Despesas, Variedade, VariedadeAnterior, Linhas, LinhasAnterior,
    DevItens, DevTotal, DevPedidos,
    Perdidos, PerdidosAnoAnterior, PerdidosTrimestreAnterior,
    AnoAnteriorBike, AnoAnteriorMoto, AnoAnteriorBalcao,
    TaaaMoto, TaaaBike, TaaaBalcao,
    Endividamento, EndividamentoVencido,
    Quantidade
};
inline constexpr size_t kQuantidadeLidos = static_cast<size_t>(Lido::Quantidade);
// A null where a statement answered no row or a null.
using ValoresLidos = std::array<Valor, kQuantidadeLidos>;

struct ComandoFilial {
    std::string sql;            // the text as it is sent on its own
    std::vector<Lido> colunas;  // what the columns of its first row are
    bool linhaUnica;            // an aggregate: one row, whatever the data
};

// In the order the run reads them; both balance-sheet statements of each
// figure are there (the fallback is chosen once both are read).
std::vector<ComandoFilial> ComandosFilial(const ValoresPeriodo& p, std::string_view rentCusto);

// One SELECT whose single row carries every column of every statement, in
// their order: each statement's exact text as a subquery (the first row of
// one that is no aggregate), one of several columns as a derived table.
// It begins with "SELECT ", so that the web server answers it with a packet.
std::string ComandoUnico(const std::vector<ComandoFilial>& comandos);

// How many columns the statements answer together.
size_t ColunasDosComandos(const std::vector<ComandoFilial>& comandos);

// The values of a row answered by ComandoUnico, in their places.
void DistribuirLinha(const std::vector<ComandoFilial>& comandos, const std::vector<Valor>& linha, ValoresLidos& v);

}  // namespace quodrel
