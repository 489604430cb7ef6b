#pragma once
// A perfect hash over a fixed list of names: each distinct name has a slot of
// its own, so a lookup is one hash and one comparison whatever the list.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quodrel {

class IndiceNomes {
public:
    IndiceNomes() = default;
    // The names must outlive the index.
    explicit IndiceNomes(const std::vector<std::string>& nomes);

    // The first position of that name in the list, or -1.
    int Achar(std::string_view nome) const {
        if (casas_.empty()) return -1;
        const Casa& c = casas_[Posicao(nome)];
        return c.indice >= 0 && c.nome == nome ? c.indice : -1;
    }
    // Some name appears more than once.
    bool Repetidos() const { return repetidos_; }

private:
    struct Casa {
        std::string_view nome;
        int indice = -1;
    };
    static uint64_t Misturar(std::string_view s, uint64_t semente);
    size_t Posicao(std::string_view s) const { return static_cast<size_t>(Misturar(s, semente_) >> deslocamento_); }

    std::vector<Casa> casas_;
    uint64_t semente_ = 0;
    unsigned deslocamento_ = 63;
    bool repetidos_ = false;
};

}  // namespace quodrel
