#pragma once
// A complete parameter set whose values follow from one number, so that
// tests and benchmarks can write sets that differ everywhere.
#include "scoring/TParametrosTrimestre.h"

namespace quodrel::teste {

// Thresholds base + 1.25, + 2.5, ... key after key; modifiers 1 to 5;
// weights 5 + base; salaries 1000 + base + slot; band percentages 0, 50, 80, 100.
inline TParametrosTrimestre ParametrosDeExemplo(double base = 0) {
    TParametrosTrimestre p;
    double v = base;
    for (auto& l : p.limites)
        for (const ColunaLimite& c : kColunasLimites) l.*c.membro = (v += 1.25);
    for (auto& m : p.modificadores)
        for (size_t i = 0; i < m.size(); ++i) m[i] = static_cast<double>(i + 1);
    for (size_t i = 0; i < p.peso.size(); ++i) {
        p.peso[i] = 5 + base;
        p.salario[i] = 1000 + base + static_cast<double>(i);
    }
    p.variacao = {0, 50, 80, 100};
    return p;
}

}  // namespace quodrel::teste
