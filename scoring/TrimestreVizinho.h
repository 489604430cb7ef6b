#pragma once
// The quarter before or after another: the fourth is followed by the first
// of the next year, the first preceded by the fourth of the year before.
namespace quodrel {

enum class Sentido { Anterior, Posterior };

struct TrimestreAno {
    int trimestre = 1, ano = 0;
    friend bool operator==(TrimestreAno, TrimestreAno) = default;
};

constexpr TrimestreAno TrimestreVizinho(int trimestre, int ano, Sentido s) {
    if (s == Sentido::Anterior) return trimestre <= 1 ? TrimestreAno{4, ano - 1} : TrimestreAno{trimestre - 1, ano};
    return trimestre >= 4 ? TrimestreAno{1, ano + 1} : TrimestreAno{trimestre + 1, ano};
}

}  // namespace quodrel
