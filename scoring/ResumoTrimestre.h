#pragma once
// The summary panel's figures of a quarter and the colour rule of its rectangles.
#include <cstdint>

#include "TParametrosTrimestre.h"

namespace quodrel {

class TDataSetMemoria;

struct ResumoTrimestre {
    int linhas = 0;
    double meta = 0;        // Σ META_VENDA
    double trimestre = 0;   // Σ TRIMESTRE_ATUAL_GERAL
    double conceito = 0;    // Σ CONCEITO
    double premiacao = 0;   // Σ PREMIACAO_TOTAL of rows whose concept reaches the concept's blue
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

}  // namespace quodrel
