/*
 * Builds the collision-free table by trial: repeated names are set aside, then seeds and sizes are
 * tried until each distinct name lands alone. A lookup must hash with the seed and shift of the
 * try that succeeded.
 */
#include "IndiceNomes.h"

#include <cstring>
#include <unordered_map>

namespace quodrel {

uint64_t IndiceNomes::Misturar(std::string_view s, uint64_t semente) {
    uint64_t h = semente ^ (s.size() * 0x9E3779B97F4A7C15ull);
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    // The last one to seven bytes are padded with zeros; the length mixed in at the start tells
    // "a" from "a" followed by a zero byte.
    if (i < s.size()) {
        uint64_t w = 0;
        std::memcpy(&w, s.data() + i, s.size() - i);
        h = (h ^ w) * 0x94D049BB133111EBull;
        h ^= h >> 29;
    }
    return h * 0x9E3779B97F4A7C15ull;
}

IndiceNomes::IndiceNomes(const std::vector<std::string>& nomes) {
    std::unordered_map<std::string_view, int> primeiros;
    std::vector<Casa> distintos;
    for (size_t i = 0; i < nomes.size(); ++i) {
        // Only the first position is kept: A, B, A leaves A at 0 and marks the list as repeated.
        if (primeiros.emplace(nomes[i], static_cast<int>(i)).second)
            distintos.push_back({nomes[i], static_cast<int>(i)});
        else
            repetidos_ = true;
    }
    if (distintos.empty()) return;
    // Twice as many slots as names, then more, until some seed sends every
    // name to a slot of its own.
    unsigned bits = 1;
    while ((size_t{1} << bits) < 2 * distintos.size()) ++bits;
    for (;; ++bits) {
        const size_t tamanho = size_t{1} << bits;
        // The slot is the top bits of the hash: five names need 16 slots, so bits is 4 and a shift
        // of 60 gives 0 to 15.
        deslocamento_ = 64 - bits;
        for (uint64_t tentativa = 1; tentativa <= 64; ++tentativa) {
            semente_ = tentativa * 0xD6E8FEB86659FD93ull;
            casas_.assign(tamanho, Casa{});
            bool colidiu = false;
            for (const Casa& d : distintos) {
                Casa& c = casas_[Posicao(d.nome)];
                if (c.indice >= 0) {
                    colidiu = true;
                    break;
                }
                c = d;
            }
            if (!colidiu) return;
        }
    }
}

}  // namespace quodrel
