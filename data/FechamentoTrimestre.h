#pragma once
// A quarter closed for payment, as the unit of work and every writer see it:
// the table that says so, the named exception its triggers raise, and the
// sentence a refused writer is told. What the closing records and checks
// lives in the session; the database's triggers are the guarantee.
#include <string>
#include <string_view>

#include "Valor.h"

namespace quodrel {

inline constexpr std::string_view kTabelaFechamento = "QUODREL_FECHAMENTO";
inline constexpr std::string_view kExcecaoFechado = "QUODREL_FECHADO";

// "O 4º Trimestre de 2026 está fechado desde 25/12/2026 (ANA). Reabra-o para
// alterar." — the triggers say the same in their own words.
std::string FraseFechado(int trimestre, int ano, DataHora momento, const std::string& usuario);
// "25/12/2026"
std::string DataDoFechamento(DataHora momento);

// The quarter's closing row: MOMENTO, USUARIO (none: the quarter is open).
std::string ConsultaFechado(int trimestre, int ano);

}  // namespace quodrel
