#pragma once
// The results dataset's fields: QUODREL's columns and the calculated ones,
// with the captions and display formats the catalogue gives them.
#include <array>
#include <string_view>

#include "Catalogo.h"
#include "schema/Colunas.h"

namespace quodrel {

class TDataSetMemoria;

// The calculated fields, in the order the dataset lists them after QUODREL's
// columns: the position; the indicators' fields, those with thresholds in the
// table's order of the figures they rate, then those of the fixed rules; the
// concept and the awards; the product lines' growth, average growth and
// forecast goal.
inline constexpr size_t kNumCamposCalculados =
    1 + kNumIndicadores + 1 + kCamposPremio.size() + 3 * kLinhasProduto.size();
constexpr std::array<std::string_view, kNumCamposCalculados> MontarCamposCalculados() {
    std::array<std::string_view, kNumCamposCalculados> r{};
    size_t n = 0;
    r[n++] = "Posicao";
    for (const bool comChave : {true, false})
        for (const std::string_view coluna : schema::kColunasQuodrel)
            for (size_t i = 0; i < kNumIndicadores; ++i)
                if (kIndicadores[i].colunaA == coluna && kIndicadores[i].chave.empty() != comChave)
                    r[n++] = kIndicadores[i].campoCalculado;
    r[n++] = kConceito.campoCalculado;
    for (const std::string_view p : kCamposPremio) r[n++] = p;
    for (const LinhaProduto& l : kLinhasProduto) r[n++] = l.crescimento;
    for (const LinhaProduto& l : kLinhasProduto) r[n++] = l.mediaCrescimento;
    for (const LinhaProduto& l : kLinhasProduto) r[n++] = l.metaPrevista;
    return r;
}
inline constexpr auto kCamposCalculados = MontarCamposCalculados();

// Every figure the catalogue reads is a column of the table, and no
// calculated field takes a column's name.
constexpr bool CatalogoNaTabela() {
    for (const Indicador& i : kIndicadores) {
        if (!i.colunaA.empty() && !schema::ColunaDaQuodrel(i.colunaA)) return false;
        if (!i.colunaB.empty() && !schema::ColunaDaQuodrel(i.colunaB)) return false;
    }
    for (const LinhaProduto& l : kLinhasProduto)
        for (const std::string_view c : {l.anterior, l.anoAnterior, l.doisAnosAntes, l.meta, l.expectativa})
            if (!schema::ColunaDaQuodrel(c)) return false;
    for (const std::string_view c : kCamposCalculados)
        if (c.empty() || schema::ColunaDaQuodrel(c)) return false;
    return true;
}
static_assert(CatalogoNaTabela(), "a figure of the catalogue is no column of QUODREL in central.sql, or a "
                                  "calculated field has a column's name");

struct RotuloCampo {
    std::string_view rotulo;
    std::string_view formato;
};
// The caption and format of a field of the results; empty for one without.
RotuloCampo RotuloDoCampo(std::string_view campo);

void DefinirCamposPremiacao(TDataSetMemoria& ds);

}  // namespace quodrel
