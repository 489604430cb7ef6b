/*
 * Derives a quarter's dates, its neighbouring quarters and its closing month's name by plain month
 * arithmetic, refusing a quarter outside 1 to 4.
 */
#include "Periodo.h"

#include <stdexcept>

namespace quodrel {

ValoresPeriodo CalcularPeriodo(int q, int y) {
    if (q < 1 || q > 4) throw std::invalid_argument("Trimestre inválido: " + std::to_string(q));
    ValoresPeriodo p;
    p.q = q;
    p.y = y;
    const int mesInicial = (q - 1) * 3 + 1;
    p.S = DataDe(y, mesInicial, 1);
    p.E = DataDe(y, mesInicial + 2, DiasNoMes(y, mesInicial + 2));
    // For quarter 1 of 2024 this gives quarter 4 of 2023, months 10 to 12, and tq and ty below
    // give quarter 4 of 2022.
    p.pq = q == 1 ? 4 : q - 1;
    p.py = q == 1 ? y - 1 : y;
    p.pm1 = (p.pq - 1) * 3 + 1;
    p.pm2 = p.pm1 + 2;
    p.tq = p.pq;
    p.ty = p.py - 1;
    return p;
}

std::string NomeMesFimTrimestre(int trimestre) {
    switch (trimestre) {
        case 1: return "MARÇO";
        case 2: return "JUNHO";
        case 3: return "SETEMBRO";
        case 4: return "DEZEMBRO";
        default: throw std::invalid_argument("Trimestre inválido: " + std::to_string(trimestre));
    }
}

std::string DataLiteral(Data d) { return "'" + FormatarDataSQL(d) + "'"; }

}  // namespace quodrel
