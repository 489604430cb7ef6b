#pragma once
// A quarter's parameters as a JSON file, for administrators who keep the
// rulebook under version control:
//   {"trimestre": Q, "ano": Y,
//    "limites": {"VENDAS_BIKE": {"AZUL": n, "VERDE1": n, "VERDE2": n, "AMARELO1": n,
//                                "AMARELO2": n, "VERMELHO": n, "MODIFICADORES": [5 numbers]}, …},
//    "pesos": [one per slot], "variacoes": [4], "salarios": [one per slot]}
#include <cstddef>
#include <string>
#include <string_view>

#include "data/Erros.h"
#include "scoring/TParametrosTrimestre.h"
#include "session/ParametrosArmazenados.h"

namespace quodrel {

// What is wrong with a file, with the JSON path where it is: a request that
// cannot be used as it stands (exit 2 on the command line).
struct ErroArquivoParametros : EErroEntrada {
    using EErroEntrada::EErroEntrada;
};

// The largest parameters file read: a whole rulebook takes a few KiB.
inline constexpr size_t kTamanhoMaximoParametros = size_t{1} << 20;

// The stored rows: keys in the catalogue's order, a key without a row left
// out, no weights row as empty arrays; numbers in their shortest exact form.
std::string ParametrosParaJson(int trimestre, int ano, const ParametrosArmazenados& p);

// A file's values, each rounded to four decimals as the dialog rounds them.
// The file is the whole rulebook or it is refused: every threshold key with
// its six thresholds (and its modifiers, on the keys that keep them), the
// weights, band percentages and salary bases each at its length; "trimestre"
// and "ano" may be there and are not used. Raises ErroArquivoParametros,
// naming the JSON path, for anything else: not JSON, a key missing, repeated
// or unknown, a value that is no number, an array of the wrong length, a
// number beyond what four decimals can hold, modifiers on a key that keeps none.
TParametrosTrimestre ParametrosDeJson(std::string_view texto);

// The file at caminho read as ParametrosDeJson reads its text, each message
// opened by the file's name. Only a regular file of at most
// kTamanhoMaximoParametros is read: a device, a pipe or a folder is refused
// before anything is read from it, a larger file before it is read whole.
TParametrosTrimestre ParametrosDeArquivo(const std::string& caminho);

}  // namespace quodrel
