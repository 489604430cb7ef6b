#pragma once
// A quarter's parameters as a JSON file, for administrators who keep the
// rulebook under version control:
//   {"trimestre": Q, "ano": Y,
//    "limites": {"VENDAS_BIKE": {"AZUL": n, "VERDE1": n, "VERDE2": n, "AMARELO1": n,
//                                "AMARELO2": n, "VERMELHO": n, "MODIFICADORES": [5 numbers]}, …},
//    "pesos": [one per slot], "variacoes": [4], "salarios": [one per slot]}
#include <stdexcept>
#include <string>
#include <string_view>

#include "scoring/TParametrosTrimestre.h"
#include "session/ParametrosArmazenados.h"

namespace quodrel {

// What is wrong with a file, with the JSON path where it is.
struct ErroArquivoParametros : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The stored rows: keys in the catalogue's order, a key without a row left
// out, no weights row as empty arrays; numbers in their shortest exact form.
std::string ParametrosParaJson(int trimestre, int ano, const ParametrosArmazenados& p);

// A file's values, each rounded to four decimals as the dialog rounds them.
// A key, or an array, left out of the file reads as zeros (an empty array
// too); "trimestre" and "ano" may be there and are not used. Raises
// ErroArquivoParametros for anything else: not JSON, an unknown key, a value
// that is no number, an array of the wrong length, a number beyond what four
// decimals can hold, modifiers on a key that keeps none.
TParametrosTrimestre ParametrosDeJson(std::string_view texto);

}  // namespace quodrel
