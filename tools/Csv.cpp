/*
 * Renders one CSV cell: null is empty, a date is ISO text, other values are text, quoted only when
 * they hold a comma, quote or line break.
 */
#include "Csv.h"

namespace quodrel {

std::string CampoCsv(std::string_view texto) {
    if (texto.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(texto);
    std::string r = "\"";
    for (char c : texto) {
        // Doubled inside quotes: a"b becomes "a""b".
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}

std::string CelulaCsv(const Valor& v) {
    if (v.Nulo()) return {};
    if (v.EhData()) return FormatarDataISO(v.ComoData());
    return CampoCsv(v.ComoTexto());
}

}  // namespace quodrel
