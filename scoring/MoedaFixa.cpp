#include "MoedaFixa.h"

#include <cmath>
#include <limits>

namespace quodrel {

std::optional<Moeda> MoedaDeReal(double valor) {
    if (!std::isfinite(valor)) return std::nullopt;
    const double produto = valor * static_cast<double>(kEscalaMoeda);
    // What the multiplication rounded away: produto + resto is the exact product.
    const double resto = std::fma(valor, static_cast<double>(kEscalaMoeda), -produto);
    constexpr double k2a52 = 4503599627370496.0;
    __int128 inteiro;
    if (std::fabs(produto) < k2a52) {
        // produto has a fraction; resto only decides a tie of produto.
        double r = std::nearbyint(produto);  // the default mode: ties to even
        const double fracao = produto - r;
        if (fracao == 0.5 && resto > 0) r += 1;
        if (fracao == -0.5 && resto < 0) r -= 1;
        inteiro = static_cast<__int128>(r);
    } else {
        // produto is whole and the fraction is all in resto.
        if (std::fabs(produto) > 0x1p64) return std::nullopt;
        const double piso = std::floor(resto);
        const double fracao = resto - piso;
        inteiro = static_cast<__int128>(produto) + static_cast<__int128>(piso);
        if (fracao > 0.5 || (fracao == 0.5 && inteiro % 2 != 0)) inteiro += 1;
    }
    if (inteiro > std::numeric_limits<int64_t>::max() || inteiro < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return Moeda{static_cast<int64_t>(inteiro)};
}

double RealDeMoeda(Moeda valor) {
    return static_cast<double>(valor.escalado) / static_cast<double>(kEscalaMoeda);
}

}  // namespace quodrel
