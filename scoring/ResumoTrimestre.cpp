/*
 * Adds a quarter's rows into one summary in a single pass, with the concept's blue limit read once
 * beforehand.
 */
#include "ResumoTrimestre.h"

#include "data/TDataSetMemoria.h"

namespace quodrel {

ResumoTrimestre SomarResumo(TDataSetMemoria& ds, const TParametrosTrimestre& p) {
    ResumoTrimestre r;
    const double azulConceito = p.Limites(kChaveConceito).AZUL;
    // These references are bound once; each AsFloat in the loop reads the row that Next has
    // reached.
    const TCampo& meta = ds.FieldByName("META_VENDA");
    const TCampo& tri = ds.FieldByName("TRIMESTRE_ATUAL_GERAL");
    const TCampo& conceito = ds.FieldByName("CONCEITO");
    const TCampo& total = ds.FieldByName("PREMIACAO_TOTAL");
    const TCampo& financeiro = ds.FieldByName("PREMIACAO_FINANCEIRO");
    const TCampo& administrador = ds.FieldByName("PREMIACAO_ADMINISTRADOR");
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ++r.linhas;
        r.meta += meta.AsFloat();
        r.trimestre += tri.AsFloat();
        r.conceito += conceito.AsFloat();
        // Equality counts: with a limit of 80, a concept of 80 adds its awards, 79.9 does not.
        if (conceito.AsFloat() >= azulConceito) {
            r.premiacao += total.AsFloat();
            r.premiacaoFinanceiro += financeiro.AsFloat();
            r.premiacaoAdministrador += administrador.AsFloat();
        }
    }
    ds.First();
    return r;
}

}  // namespace quodrel
