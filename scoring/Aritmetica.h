#pragma once
#include <cmath>
#include <stdexcept>

#include "data/Erros.h"

namespace quodrel {

// Every division that the scoring and the summary make goes through here.
inline double DividirVerificado(double dividendo, double divisor) {
    if (divisor == 0) {
        if (dividendo == 0 || std::isnan(dividendo)) throw EErroAritmetico("Operação de ponto flutuante inválida");
        throw EErroAritmetico("Divisão de ponto flutuante por zero");
    }
    const double r = dividendo / divisor;
    if (std::isnan(r)) throw EErroAritmetico("Operação de ponto flutuante inválida");
    if (std::isinf(r)) throw EErroAritmetico("Estouro de ponto flutuante");
    return r;
}

// A product or sum that overflows is a fault as well.
inline double Verificado(double v) {
    if (std::isnan(v)) throw EErroAritmetico("Operação de ponto flutuante inválida");
    if (std::isinf(v)) throw EErroAritmetico("Estouro de ponto flutuante");
    return v;
}

}  // namespace quodrel
