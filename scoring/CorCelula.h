#pragma once
// The colour of a results grid cell, from what the calculation of its row
// found: the band of an indicator, the concept's band, whether the award is
// due, whether there is an observation, and the selected cell.
#include <array>
#include <cstdint>

#include "Catalogo.h"
#include "TParametrosTrimestre.h"

namespace quodrel {

inline constexpr uint32_t kCorPremioDevido = 15461355;
inline constexpr uint32_t kCorPremioNaoDevido = 15138815;
inline constexpr uint32_t kCorComObservacao = 65280;
inline constexpr uint32_t kCorBranca = 16777215;
inline constexpr uint32_t kCorPreta = 0;

// Kept by the calculation for every row (in load order).
struct ResultadoLinha {
    std::array<uint8_t, kNumIndicadores> faixaCor{};
    // The grid colours its indicators in order and stops at the first whose
    // index faults: the cells from there on, and the concept, awards and
    // observation cells, keep the colour the grid chose.
    uint8_t coloridos = 0;
    uint8_t faixaConceito = SemFaixa;
    bool premioDevido = false;
};

// The band an indicator's cell shows for the grid's reading of its index;
// chave is IndiceChave(ind.chave), looked up once by the caller.
inline int FaixaDaCor(const Indicador& ind, int chave, double x, const TParametrosTrimestre& p) {
    switch (ind.formula) {
        case Formula::Endividamento: return FaixaEndividamento(x);
        case Formula::Penalidade: return x > 0 ? Vermelha : Azul;
        default: return ClassificarFaixa(x, p.Limites(chave), ind.direcao);
    }
}

// The band whose colour a cell shows: an indicator's up to the first that
// faulted, the concept's when every indicator was coloured; SemFaixa for none.
constexpr int FaixaDaCelula(const ResultadoLinha& r, const ColunaGrade& coluna) {
    switch (coluna.papel) {
        case PapelColuna::Indicador: {
            const auto i = static_cast<size_t>(coluna.indicador);
            return i < r.coloridos ? r.faixaCor[i] : int(SemFaixa);
        }
        case PapelColuna::Conceito: return r.coloridos < kNumIndicadores ? int(SemFaixa) : r.faixaConceito;
        default: return SemFaixa;
    }
}

// Grade1GetCellParams: fundo and fonte come in as the grid chose them and go
// out as they are to be painted.
constexpr void CorCelula(const ResultadoLinha& r, const ColunaGrade& coluna, bool obsNula, bool destaque,
                         uint32_t& fundo, uint32_t& fonte) {
    if (const int faixa = FaixaDaCelula(r, coluna); faixa != SemFaixa) fundo = CorDaFaixa(faixa);
    if (r.coloridos < kNumIndicadores) return;
    switch (coluna.papel) {
        case PapelColuna::Premio: fundo = r.premioDevido ? kCorPremioDevido : kCorPremioNaoDevido; break;
        case PapelColuna::Obs: fundo = obsNula ? kCorBranca : kCorComObservacao; break;
        default: break;
    }
    if (destaque) {
        fundo = kCorBranca;
        fonte = kCorPreta;
    }
}

}  // namespace quodrel
