#pragma once
// The goals dialog's two rules, inverse to each other: a goal as growth over
// a base (the same quarter one year back), and a growth applied to the base.
// Both give the exact double; the edit boxes round it to four decimals.
#include <optional>

#include "Aritmetica.h"

namespace quodrel {

// (meta − base) / base × 100; nothing when the base is 0 or less (the box
// keeps what it shows).
inline std::optional<double> PercentualDaMeta(double meta, double base) {
    if (!(base > 0)) return std::nullopt;
    return Verificado(DividirVerificado(Verificado(meta - base), base) * 100);
}

// base + base × percentual / 100, with no test on the base: a base of 0 gives 0.
inline double MetaDoPercentual(double base, double percentual) {
    return Verificado(base + Verificado(base * percentual) / 100);
}

}  // namespace quodrel
