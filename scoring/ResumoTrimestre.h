#pragma once
// The summary panel's figures of a quarter and the colour rule of its rectangles.
#include <array>
#include <cstdint>
#include <string_view>

#include "Aritmetica.h"
#include "TParametrosTrimestre.h"

namespace quodrel {

class TDataSetMemoria;

// The summary panel's captions, left to right: Meta, Trim. Atual, Conceito, Premiação.
inline constexpr std::array<std::string_view, 4> kLegendasResumo = {"Meta:", "Trim. Atual:", "Conceito:", "Premiação:"};

struct ResumoTrimestre {
    int linhas = 0;
    double meta = 0;        // Σ META_VENDA
    double trimestre = 0;   // Σ TRIMESTRE_ATUAL_GERAL
    double conceito = 0;    // Σ CONCEITO
    double premiacao = 0;   // Σ PREMIACAO_TOTAL of rows whose concept reaches the concept's blue
    // Its two shares, summed over the same rows.
    double premiacaoFinanceiro = 0;     // Σ PREMIACAO_FINANCEIRO
    double premiacaoAdministrador = 0;  // Σ PREMIACAO_ADMINISTRADOR

    // The average concept the panel shows; 0 for a quarter without rows.
    double ConceitoMedio() const { return linhas ? DividirVerificado(conceito, linhas) : 0; }
    // The quarter's sales against its goals, in percent; none without goals.
    bool TemMeta() const { return meta != 0; }
    double VendaSobreMeta() const { return DividirVerificado(trimestre * 100, meta); }
};
// Walks every row from the first and leaves the dataset on its first row.
ResumoTrimestre SomarResumo(TDataSetMemoria& ds, const TParametrosTrimestre& p);

// A summary rectangle's colour for x: every matching test overwrites the
// colour; when none matches it stays as it was.
constexpr uint32_t CorDoResumo(uint32_t atual, double x, const TLimitesIndicador& l) {
    uint32_t cor = atual;
    if (!(x >= l.VERMELHO)) cor = kCorVermelha;
    if (l.AMARELO1 <= x && !(x >= l.AMARELO2)) cor = kCorAmarela;
    if (l.VERDE1 <= x && !(x >= l.VERDE2)) cor = kCorVerde;
    if (x >= l.AZUL) cor = kCorAzul;
    return cor;
}

// The rectangles' colours of a quarter's summary, from what they had: Meta and
// Trim. Atual by the sales against the goals, Conceito and Premiação by the
// average concept.
struct CoresResumo {
    uint32_t vendas = 16777215;
    uint32_t conceito = 16777215;
};
inline CoresResumo ColorirResumo(CoresResumo atual, const ResumoTrimestre& r, const TParametrosTrimestre& p) {
    if (r.TemMeta()) atual.vendas = CorDoResumo(atual.vendas, r.VendaSobreMeta(), p.Limites(kChaveVendasGeral));
    if (r.linhas) atual.conceito = CorDoResumo(atual.conceito, r.ConceitoMedio(), p.Limites(kChaveConceito));
    return atual;
}

}  // namespace quodrel
