/*
 * Copies a packet from left to right, writing each ROW's attributes back last to first, so that
 * A="1" B="2" becomes B="2" A="1".
 */
#include "PacotesTeste.h"

#include <vector>

namespace quodrel::teste {

std::string InverterAtributos(const std::string& s) {
    std::string r;
    r.reserve(s.size());
    std::vector<std::string_view> atributos;
    size_t i = 0;
    for (;;) {
        // The space after ROW keeps longer tag names that begin the same way from matching.
        const size_t ini = s.find("<ROW ", i);
        if (ini == std::string::npos) break;
        const size_t fim = s.find("/>", ini);
        if (fim == std::string::npos) break;
        r.append(s, i, ini + 4 - i);
        atributos.clear();
        size_t p = ini + 5;
        while (p < fim) {
            const size_t igual = s.find("=\"", p);
            const size_t fecha = igual == std::string::npos ? igual : s.find('"', igual + 2);
            if (fecha == std::string::npos || fecha > fim) break;
            atributos.emplace_back(s.data() + p, fecha + 1 - p);
            p = fecha + 1;
            while (p < fim && s[p] == ' ') ++p;
        }
        for (auto it = atributos.rbegin(); it != atributos.rend(); ++it) {
            r += ' ';
            r += *it;
        }
        // Copying resumes at the tag's own end, so the next append brings its closing characters
        // along.
        i = fim;
    }
    r.append(s, i);
    return r;
}

}  // namespace quodrel::teste
