#pragma once
// The quarter the simulation's suites try rulebooks on: five branches scored
// through Vendas Bike alone (indices 110, 105, 95, 85 and 70 against a goal
// of 100000), in four bands with tidy thresholds, weight 10 on a salary of
// 1 % of sales, the bands paying 25, 50, 75 and 100 %, the concept's blue at
// 10. With the debt's fixed 2 points and 100 of money the concepts are 12,
// 12, 9.5, 7 and 4.5 and the awards 1200, 1150, 812.5, 525 and 275, paid to
// ALFA and BETA alone (2350 in all).
#include <map>
#include <string>

#include "scoring/TParametrosTrimestre.h"
#include "tests/support/LinhasTeste.h"

namespace quodrel::teste {

inline const std::map<std::string, double>& VendasBikeSimulacao() {
    static const std::map<std::string, double> v = {
        {"ALFA", 110000}, {"BETA", 105000}, {"GAMA", 95000}, {"DELTA", 85000}, {"EPSILON", 70000}};
    return v;
}

inline void InserirTrimestreSimulacao(const std::string& banco, int trimestre, int ano) {
    for (const auto& [filial, bike] : VendasBikeSimulacao())
        InserirResultado(banco, filial, trimestre, ano, LinhaSoBike(bike));
}

inline TParametrosTrimestre ParametrosSimulacao() {
    TParametrosTrimestre p;
    p.limites[static_cast<size_t>(IndiceChave("VENDAS_BIKE"))] = {100, 90, 100, 80, 90, 80};
    p.limites[static_cast<size_t>(kChaveConceito)] = {10, 5, 10, 2, 5, 2};
    p.peso[0] = 10;
    p.salario[0] = 1;
    p.variacao = {25, 50, 75, 100};
    return p;
}

// Vendas Bike's blue (and green's top) raised to 108: BETA's 105 falls to
// green and out of the award.
inline TParametrosTrimestre AzulDaBikeEm108() {
    TParametrosTrimestre p = ParametrosSimulacao();
    auto& l = p.limites[static_cast<size_t>(IndiceChave("VENDAS_BIKE"))];
    l.AZUL = l.VERDE2 = 108;
    return p;
}

// The band percentages swapped (red the best): only EPSILON's 10.5 reaches
// the concept's blue, paid 725.
inline TParametrosTrimestre PercentuaisTrocados() {
    TParametrosTrimestre p = ParametrosSimulacao();
    p.variacao = {100, 75, 50, 25};
    return p;
}

}  // namespace quodrel::teste
