/*
 * Fills a quarter's scoring parameters from two tables, one with a row per threshold key and one
 * read from a single row. Both loaders open their query through the same helper, which restarts
 * the transaction and filters by quarter and year. They then copy the fields into the caller's
 * structure.
 */
#include "CarregarParametros.h"

#include <string>

#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"

namespace quodrel {

namespace {
void AbrirDoTrimestre(TVumoIBQuery& q, TVumoIBTransaction& tr, const char* tabela, int trimestre, int ano) {
    // Ends the transaction in use and starts another, so the query does not read through the
    // earlier one.
    tr.SetActive(false);
    tr.SetActive(true);
    q.Close();
    q.SQL().BeginUpdate();
    q.SQL().Clear();
    q.SQL().Add(std::string("SELECT * FROM ") + tabela);
    q.SQL().Add("WHERE ");
    q.SQL().Add("(TRIMESTRE =:XTRIMESTRE) AND (ANO =:XANO)");
    q.SQL().EndUpdate();
    // Parameters are set after the SQL text, since they come from it.
    q.ParamByName("XTRIMESTRE").AsInteger(trimestre);
    q.ParamByName("XANO").AsInteger(ano);
    q.Open();
    q.First();
}
}  // namespace

void CarregarIndices(TParametrosTrimestre& p, TVumoIBQuery& q, TVumoIBTransaction& tr, int trimestre, int ano) {
    AbrirDoTrimestre(q, tr, "CONFIG_QUODREL", trimestre, ano);
    // Fetched once and kept across the cursor moves below, where it is read for each row.
    const TCampo& campo = q.FieldByName("CAMPO");
    for (size_t k = 0; k < kChavesLimites.size(); ++k) {
        const std::string_view chave = kChavesLimites[k];
        bool achou = false;
        // Each key is searched from the first row, so row order does not matter; with duplicates
        // the first one counts, and a null CAMPO is skipped.
        for (q.First(); !q.Eof(); q.Next()) {
            if (!campo.IsNull() && campo.AsString() == chave) {
                achou = true;
                break;
            }
        }
        if (!achou) continue;
        auto& l = p.limites[k];
        l.AZUL = q.FieldByName("AZUL").AsFloat();
        l.VERDE1 = q.FieldByName("VERDE1").AsFloat();
        l.VERDE2 = q.FieldByName("VERDE2").AsFloat();
        l.AMARELO1 = q.FieldByName("AMARELO1").AsFloat();
        l.AMARELO2 = q.FieldByName("AMARELO2").AsFloat();
        l.VERMELHO = q.FieldByName("VERMELHO").AsFloat();
        // These positions must follow kChavesComModificadores, where VARIEDADE comes before
        // LINHAS.
        const int m = chave == "VARIEDADE" ? 0 : chave == "LINHAS" ? 1 : -1;
        if (m >= 0)
            for (int i = 0; i < 5; ++i)
                p.modificadores[static_cast<size_t>(m)][static_cast<size_t>(i)] =
                    q.FieldByName("MODIFICADOR" + std::to_string(i + 1)).AsFloat();
    }
    // The searches leave the cursor anywhere, even past the end, so it is put back on the first
    // row.
    q.First();
}

// Overwrites every entry, unlike CarregarIndices, so nothing of an earlier quarter remains.
void CarregarPesos(TParametrosTrimestre& p, TVumoIBQuery& q, TVumoIBTransaction& tr, int trimestre, int ano) {
    AbrirDoTrimestre(q, tr, "PESOS_QUODREL", trimestre, ano);
    // Without a row every field reads as 0.
    for (int i = 0; i < 17; ++i) {
        // Columns count from 1 and the arrays from 0, so PESO3 lands in peso[2]. The 17 matches
        // the catalogue's number of slots.
        p.peso[static_cast<size_t>(i)] = q.FieldByName("PESO" + std::to_string(i + 1)).AsFloat();
        p.salario[static_cast<size_t>(i)] = q.FieldByName("SALARIO" + std::to_string(i + 1)).AsFloat();
    }
    for (int i = 0; i < 4; ++i)
        p.variacao[static_cast<size_t>(i)] = q.FieldByName("VARIACAO" + std::to_string(i + 1)).AsFloat();
}

}  // namespace quodrel
