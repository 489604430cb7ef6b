/*
 * Gives every field of the results dataset its caption and display format and declares the fields
 * there. Montar derives a caption from the catalogue or the small table of other names, and
 * RotuloDoCampo serves it from a list built on first use. DefinirCamposPremiacao then declares the
 * stored columns first and the calculated ones after them.
 */
#include "CamposPremiacao.h"

#include <string>

#include "data/TDataSetMemoria.h"

namespace quodrel {

namespace {
struct Rotulo {
    std::string_view campo, rotulo, formato;
};
// The captions that are neither an indicator's nor a product line's.
constexpr Rotulo kOutrosRotulos[] = {
    {"FILIAL", "Loja", ""},          {"TRIMESTRE", "Trimestre", ""},
    {"ANO", "Ano", ""},              {"ATUALIZADO", "Atualizado", ""},
    {"OBS", "Obs", ""},              {"Posicao", "Pos.", ""},
    {"PREMIACAO_FINANCEIRO", "P. Fin.", kFormatoMoeda},
    {"PREMIACAO_ADMINISTRADOR", "P. Adm", kFormatoMoeda},
    {"PREMIACAO_TOTAL", "P. Total", kFormatoMoeda},
};

// The product lines' captions are made from the line's letter.
struct RotuloLinha {
    // Points to the member of LinhaProduto that holds the field name, so one row here serves all
    // product lines.
    std::string_view LinhaProduto::*campo;
    std::string_view antes, depois, formato;
};
// The line's letter goes between antes and depois: for "B" the first row gives "T.A.B." and the
// growth row "C.Q.(B)".
constexpr RotuloLinha kRotulosLinha[] = {
    {&LinhaProduto::anterior, "T.A.", ".", kFormatoMoeda},
    {&LinhaProduto::anoAnterior, "T.A.A.", ".", kFormatoMoeda},
    {&LinhaProduto::doisAnosAntes, "T.A.A.A.", ".", kFormatoMoeda},
    {&LinhaProduto::meta, "M. Est.(", ")", kFormatoMoeda},
    {&LinhaProduto::crescimento, "C.Q.(", ")", kFormatoPercentual},
    {&LinhaProduto::mediaCrescimento, "M. CQ. (", ")", kFormatoPercentual},
    {&LinhaProduto::metaPrevista, "M.P.", ".", kFormatoMoeda},
};

struct RotuloMontado {
    std::string rotulo;
    std::string_view formato;
};
// The first match wins, with indicators searched before product lines and the other names last.
RotuloMontado Montar(std::string_view campo) {
    for (const Indicador& ind : kIndicadores) {
        // Calculated fields get the money format even where the stored figure has none, as with
        // CVARIEDADE and VARIEDADE. The concept is found here too.
        if (campo == ind.campoCalculado) return {std::string(ind.legenda), kFormatoMoeda};
        // The concept has an empty colunaA, which an empty field name would otherwise match.
        if (!ind.colunaA.empty() && campo == ind.colunaA) return {std::string(ind.legenda), ind.formato};
    }
    for (const LinhaProduto& l : kLinhasProduto)
        for (const auto& r : kRotulosLinha)
            if (campo == l.*r.campo) return {std::string(r.antes) + std::string(l.letra) + std::string(r.depois), r.formato};
    for (const auto& r : kOutrosRotulos)
        if (campo == r.campo) return {std::string(r.rotulo), r.formato};
    return {};
}
}  // namespace

RotuloCampo RotuloDoCampo(std::string_view campo) {
    // Built once: the captions live as long as the module.
    static const auto todos = [] {
        std::vector<std::pair<std::string, RotuloMontado>> v;
        for (const auto c : schema::kColunasQuodrel) v.emplace_back(std::string(c), Montar(c));
        for (const auto c : kCamposCalculados) v.emplace_back(std::string(c), Montar(c));
        return v;
    }();
    // Bound by reference because the returned view points into the static list; a copy would leave
    // it dangling.
    for (const auto& [nome, r] : todos)
        if (nome == campo) return {r.rotulo, r.formato};
    return {};
}

void DefinirCamposPremiacao(TDataSetMemoria& ds) {
    // Every stored field is declared, so that a missing column is reported at
    // opening rather than while scoring.
    for (const auto c : schema::kColunasQuodrel) {
        const RotuloCampo r = RotuloDoCampo(c);
        ds.DefinirCampo({std::string(c), TipoCampo::Real, false, std::string(r.rotulo), std::string(r.formato)});
    }
    for (const auto c : kCamposCalculados) {
        const RotuloCampo r = RotuloDoCampo(c);
        // Posicao alone is an integer, as it receives the record number.
        ds.DefinirCampo({std::string(c), c == "Posicao" ? TipoCampo::Inteiro : TipoCampo::Real, true,
                         std::string(r.rotulo), std::string(r.formato)});
    }
}

}  // namespace quodrel
