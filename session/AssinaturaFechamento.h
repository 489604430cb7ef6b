#pragma once
// What a closed quarter's signature is made of: one canonical text of the
// quarter's result rows and its two parameter tables, its SHA-256, and the
// same digest per branch and per parameter table, so that a signature that
// no longer matches can say what differs. The canonical text is written
// here and nowhere else: the closing and every later check use this one.
#include <string>
#include <string_view>
#include <vector>

#include "session/central/LinhasParametros.h"

namespace quodrel {

// One line per row, "TABELA\tCOLUNA=valor\t..." with the columns in name
// order and the rows of each table in the order of their text (QUODREL,
// CONFIG_QUODREL, PESOS_QUODREL); a null is "\N"; a number its exact text
// (a whole number in digits, any other the shortest text that reads back to
// the same double), whether it came as an integer or a float; a date ISO; a
// text with "\", tab and line breaks escaped.
std::string TextoCanonico(const central::LinhasDoTrimestre& resultados, const central::LinhasDoTrimestre& limites,
                          const central::LinhasDoTrimestre& pesos);

// SHA-256 in lower-case hexadecimal.
std::string Sha256Hex(std::string_view texto);

struct AssinaturaTrimestre {
    std::string assinatura;  // SHA-256 of TextoCanonico
    // "QUODREL\tFILIAL\tdigest" per branch, "CONFIG_QUODREL\t\tdigest" and
    // "PESOS_QUODREL\t\tdigest", one per line: what names a difference.
    std::string partes;
};
AssinaturaTrimestre AssinarTrimestre(const central::LinhasDoTrimestre& resultados,
                                     const central::LinhasDoTrimestre& limites,
                                     const central::LinhasDoTrimestre& pesos);

// What differs between the parts kept at the closing and the parts now, in
// the manager's words: "filial CADORIM", "filial NOVA (acrescentada)",
// "filial VELHA (excluída)", "limites das faixas (CONFIG_QUODREL)", "pesos e
// salários (PESOS_QUODREL)".
std::vector<std::string> DiferencasAssinatura(std::string_view partesGravadas, std::string_view partesAgora);

}  // namespace quodrel
