#pragma once
// Every statement a branch answers for a quarter, what each one answers, and
// the one statement that asks them all at once, so that a branch far away
// costs one round trip instead of one per figure.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Periodo.h"
#include "data/Valor.h"

namespace quodrel {

// What a branch statement answers, before any arithmetic, by name: the
// column of the collected figure (kColunasFiguras) that the statement alone
// gives, or a part (one of kPartesFiguras) that CalcularFiguras combines with
// others into a figure. A figure read by a statement of its own therefore
// needs nothing here: its statement's row in ComandosFilial names its column.
using ValoresLidos = std::map<std::string, Valor, std::less<>>;

// The parts: what is no figure by itself.
inline constexpr std::string_view kPartesFiguras[] = {
    "VENDAS_ANO_ATUAL",      "INADIMPLENCIA_D2AU",   "INADIMPLENCIA_DPPR", "ESTOQUE",
    "RECEBER",               "PEDIDOS_ABERTOS",      "CAIXA_CREDITOS",     "CAIXA_DEBITOS",
    "ANTECIPADOS",           "PAGAR",                "SALDO_ANO_ANTERIOR", "SALDO_TRIMESTRE_ANTERIOR",
    "PERDIDOS_ANO_ANTERIOR", "PERDIDOS_TRIMESTRE_ANTERIOR"};

struct ComandoFilial {
    std::string sql;            // the text as it is sent on its own
    std::vector<std::string_view> colunas;  // what the columns of its first row are (see ValoresLidos)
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
