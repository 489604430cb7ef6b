/*
 * Turns one calculated row into a PontuacaoFilial, from the calculation's trace or from the arrays
 * of the grid's run, so that both sources fill the same fields the same way. Neither conversion
 * sets posicao; NumerarPorConceito does that for a whole list afterwards. The Simulacao accessors
 * read the shared scores in force, or one empty object when there are none.
 */
#include "Simulacao.h"

#include <algorithm>
#include <numeric>

namespace quodrel {

namespace {
constexpr ColunaGrade ColunaDoConceito() {
    for (const ColunaGrade& c : kColunasGrade)
        if (c.papel == PapelColuna::Conceito) return c;
    return {};
}
}  // namespace

PontuacaoFilial PontuacaoDoRastro(const RastroLinha& r) {
    PontuacaoFilial p;
    p.conceito = r.conceito;
    p.faixaConceito = FaixaDaCelula(r.cores, ColunaDoConceito());
    p.premiacaoTotal = r.total;
    p.premioDevido = r.cores.premioDevido;
    for (size_t i = 0; i < kNumIndicadores; ++i) {
        const RastroIndicador& t = r.indicadores[i];
        // An indicator not scored keeps the default entry: SemFaixa, with points and value 0.
        if (t.pontuado) p.indicadores[i] = {t.faixa, t.pontos, t.valor};
    }
    return p;
}

PontuacaoFilial PontuacaoDaGrade(const PontosLinha& pontos, const ResultadoLinha& cores,
                                 std::optional<double> conceito, std::optional<double> total) {
    PontuacaoFilial p;
    p.conceito = conceito;
    p.faixaConceito = FaixaDaCelula(cores, ColunaDoConceito());
    p.premiacaoTotal = total;
    p.premioDevido = cores.premioDevido;
    for (size_t i = 0; i < kNumIndicadores; ++i)
        if (pontos.Pontuado(i)) p.indicadores[i] = {pontos.faixa[i], pontos.pontos[i], pontos.valor[i]};
    return p;
}

namespace {
const PontuacaoEmVigor& Vazia() {
    // Static because the accessors return references into it, which must outlive the call when
    // emVigor is null.
    static const PontuacaoEmVigor v;
    return v;
}
}  // namespace

const std::vector<std::string>& Simulacao::Filiais() const { return (emVigor ? *emVigor : Vazia()).filiais; }
const std::vector<PontuacaoFilial>& Simulacao::Hoje() const { return (emVigor ? *emVigor : Vazia()).hoje; }

void NumerarPorConceito(std::vector<PontuacaoFilial>& filiais) {
    std::vector<size_t> ordem(filiais.size());
    std::iota(ordem.begin(), ordem.end(), size_t{0});
    // Indices are sorted, not the branches, so the vector stays in load order: concepts 70, 90, 70
    // give ordem 1, 0, 2 and positions 2, 1, 3.
    std::stable_sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) {
        return filiais[a].conceito.value_or(0) > filiais[b].conceito.value_or(0);
    });
    for (size_t i = 0; i < ordem.size(); ++i) filiais[ordem[i]].posicao = static_cast<int>(i) + 1;
}

}  // namespace quodrel
