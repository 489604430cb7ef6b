#pragma once
// The scoring parameters of the quarter on screen, and the band rule.
#include <array>
#include <cstdint>
#include <string_view>

#include "Catalogo.h"
#include "schema/Colunas.h"

namespace quodrel {

struct TLimitesIndicador {
    double AZUL = 0, VERDE1 = 0, VERDE2 = 0, AMARELO1 = 0, AMARELO2 = 0, VERMELHO = 0;
};

// The six threshold columns of CONFIG_QUODREL, in the order they are stored.
struct ColunaLimite {
    std::string_view coluna;
    double TLimitesIndicador::*membro;
};
inline constexpr std::array<ColunaLimite, 6> kColunasLimites = {{
    {"AZUL", &TLimitesIndicador::AZUL},
    {"VERDE1", &TLimitesIndicador::VERDE1},
    {"VERDE2", &TLimitesIndicador::VERDE2},
    {"AMARELO1", &TLimitesIndicador::AMARELO1},
    {"AMARELO2", &TLimitesIndicador::AMARELO2},
    {"VERMELHO", &TLimitesIndicador::VERMELHO},
}};

// What the tables hold of it, as central.sql creates them.
constexpr bool TabelasDosParametros() {
    for (const ColunaLimite& c : kColunasLimites)
        if (!schema::TemColuna(schema::CONFIG_QUODREL, c.coluna)) return false;
    return schema::TemColuna(schema::CONFIG_QUODREL, "CAMPO") &&
           schema::ColunasNumeradas(schema::PESOS_QUODREL, "PESO") == static_cast<size_t>(kNumSlots) &&
           schema::ColunasNumeradas(schema::PESOS_QUODREL, "SALARIO") == static_cast<size_t>(kNumSlots) &&
           schema::ColunasNumeradas(schema::PESOS_QUODREL, "VARIACAO") == 4;
}
static_assert(TabelasDosParametros(),
              "CONFIG_QUODREL has the six thresholds, PESOS_QUODREL one PESOn and SALARIOn per slot and four VARIACAOn");

// CONFIG_QUODREL's modifier columns, MODIFICADOR1..n: a key keeps the first
// kNumModificadoresGuardados of them, the others are stored as 0.
inline constexpr size_t kNumModificadores = schema::ColunasNumeradas(schema::CONFIG_QUODREL, "MODIFICADOR");
static_assert(kNumModificadores != schema::kSemSequencia && kNumModificadores >= kNumModificadoresGuardados);

struct TParametrosTrimestre {
    std::array<TLimitesIndicador, kChavesLimites.size()> limites{};
    // MODIFICADOR1..5 of each key in kChavesComModificadores: kept and edited, used by no calculation.
    std::array<std::array<double, kNumModificadoresGuardados>, kChavesComModificadores.size()> modificadores{};
    std::array<double, kNumSlots> peso{};      // PESO1..kNumSlots
    std::array<double, 4> variacao{};          // VARIACAO1..4: red, yellow, green, blue
    std::array<double, kNumSlots> salario{};   // SALARIO1..kNumSlots

    const TLimitesIndicador& Limites(int chave) const { return limites[static_cast<size_t>(chave)]; }
    double Peso(int slot) const { return peso[static_cast<size_t>(slot - 1)]; }
    double Salario(int slot) const { return salario[static_cast<size_t>(slot - 1)]; }
    double Variacao(int faixa) const { return variacao[static_cast<size_t>(faixa - 1)]; }
};

// Bands: 0 none, 1 red, 2 yellow, 3 green, 4 blue.
enum Faixa : int { SemFaixa = 0, Vermelha = 1, Amarela = 2, Verde = 3, Azul = 4 };

// The four tests in the order red, yellow, green, blue; each test that holds
// overrides the earlier ones.
constexpr int ClassificarFaixa(double x, const TLimitesIndicador& l, Direcao d) {
    int f = SemFaixa;
    if (d == Direcao::Crescente ? x < l.VERMELHO : x >= l.VERMELHO) f = Vermelha;
    if (l.AMARELO1 <= x && x < l.AMARELO2) f = Amarela;
    if (l.VERDE1 <= x && x < l.VERDE2) f = Verde;
    if (d == Direcao::Crescente ? x >= l.AZUL : x < l.AZUL) f = Azul;
    return f;
}

// The fixed bands of the debt towards the head branch (a money amount),
// classified as a falling indicator: red from 155000, yellow from 150000,
// green from 145000, blue below. Exactly one band holds for any amount.
inline constexpr TLimitesIndicador kLimitesEndividamento{145000, 145000, 150000, 150000, 155000, 155000};
constexpr int FaixaEndividamento(double x) { return ClassificarFaixa(x, kLimitesEndividamento, Direcao::Decrescente); }

// Windows colour values (blue in the high byte) of the bands.
inline constexpr uint32_t kCorVermelha = 8421631;
inline constexpr uint32_t kCorAmarela = 65535;
inline constexpr uint32_t kCorVerde = 13369066;
inline constexpr uint32_t kCorAzul = 16769734;
constexpr uint32_t CorDaFaixa(int faixa) {
    switch (faixa) {
        case Vermelha: return kCorVermelha;
        case Amarela: return kCorAmarela;
        case Verde: return kCorVerde;
        case Azul: return kCorAzul;
        default: return 0;
    }
}

}  // namespace quodrel
