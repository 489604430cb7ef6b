#pragma once
#include <compare>
#include <cstdint>
#include <optional>

namespace quodrel {

// A value with exactly four decimals, kept as a whole number of
// ten-thousandths: what the currency edits hold. No double ever stands in
// between, so what is typed is what is kept.
struct Moeda {
    int64_t escalado = 0;  // the value times 10000

    friend constexpr auto operator<=>(Moeda, Moeda) = default;
};

inline constexpr int64_t kEscalaMoeda = 10000;

// The double's exact value rounded to the nearest ten-thousandth, a tie to the
// even one: 1.03125 gives 1.0312, 1.09375 gives 1.0938, 2.5 stays 2.5. The
// product by 10000 is not rounded first, so 0.00035 (a double just below the
// tie) gives 0.0003. Nothing for a NaN, an infinity or a value beyond
// ±922337203685477.5807.
std::optional<Moeda> MoedaDeReal(double valor);

// The double nearest to the value (exact division up to 2^53 ten-thousandths,
// some 900 billion; beyond that within one unit of the last place).
double RealDeMoeda(Moeda valor);

}  // namespace quodrel
