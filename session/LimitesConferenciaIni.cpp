/*
 * Reads the check's limits from the ini over a set of defaults. Each entry of kChavesConferencia
 * names a key, its bounds and the member it fills, so the loop serves whole and decimal limits
 * alike.
 */
#include "LimitesConferenciaIni.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "data/LeitorIni.h"

namespace quodrel {

namespace {

// A decimal number with a point or a comma (as a Brazilian host writes it).
std::optional<double> Numero(std::string texto) {
    // Commas become points, so "2,5" reads 2.5, while "1.234,5" becomes "1.234.5", stops at the
    // second point and is refused.
    for (char& c : texto)
        if (c == ',') c = '.';
    double v = 0;
    const char* fim = texto.data() + texto.size();
    const auto [p, erro] = std::from_chars(texto.data(), fim, v);
    if (texto.empty() || erro != std::errc() || p != fim || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

LimitesConferencia LerLimitesConferencia(const std::string& caminhoIni) {
    LimitesConferencia l;
    const LeitorIni ini(caminhoIni);
    for (const ChaveLimiteConferencia& c : kChavesConferencia) {
        const std::optional<double> v = Numero(ini.LerTexto("Quodrel", std::string(c.chave), ""));
        if (!v || *v < c.minimo || *v > c.maximo) continue;
        if (const auto* inteiro = std::get_if<int LimitesConferencia::*>(&c.membro)) {
            // A whole-number limit given as 2.5 is not rounded: it keeps its default.
            if (*v == std::floor(*v)) l.*(*inteiro) = static_cast<int>(*v);
        } else {
            l.*std::get<double LimitesConferencia::*>(c.membro) = *v;
        }
    }
    return l;
}

}  // namespace quodrel
