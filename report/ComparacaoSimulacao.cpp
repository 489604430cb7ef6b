/*
 * Pairs each branch's standing today with its simulated one, then adds up the totals and the share
 * of the awards a budget covers. The branch list and both standings share one index, so they must
 * run in the same order as well as have equal sizes.
 */
#include "ComparacaoSimulacao.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "data/Erros.h"

namespace quodrel {

std::optional<double> ComparacaoSimulacao::DiferencaPercentual() const {
    if (totalHoje == 0) return std::nullopt;
    // Dividing by the magnitude keeps the difference's sign: from -50 to -25 is +50 percent.
    return Diferenca() / std::fabs(totalHoje) * 100;
}

ComparacaoSimulacao CompararSimulacao(const Simulacao& s, std::optional<double> orcamento) {
    const auto& filiais = s.Filiais();
    const auto& hoje = s.Hoje();
    if (hoje.size() != filiais.size() || s.simulado.size() != filiais.size())
        throw EErroValor("A simulação não tem as mesmas filiais nos dois lados.");
    // The negated comparison refuses NaN as well as negatives.
    if (orcamento && !(*orcamento >= 0) ) throw EErroValor("O orçamento deve ser um valor de zero para cima.");
    ComparacaoSimulacao c;
    c.trimestre = s.trimestre;
    c.ano = s.ano;
    c.orcamento = orcamento;
    std::vector<size_t> ordem(filiais.size());
    std::iota(ordem.begin(), ordem.end(), size_t{0});
    std::sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) { return hoje[a].posicao < hoje[b].posicao; });
    c.linhas.reserve(ordem.size());
    for (const size_t i : ordem) {
        LinhaComparacao& l = c.linhas.emplace_back(LinhaComparacao{filiais[i], hoje[i], s.simulado[i], {}});
        for (size_t k = 0; k < kNumIndicadores; ++k)
            if (const auto &h = hoje[i].indicadores[k], &m = s.simulado[i].indicadores[k]; h.faixa != m.faixa)
                l.mudancas.push_back({static_cast<int>(k), h, m});
        c.totalHoje += l.hoje.Premiacao();
        c.totalSimulado += l.simulado.Premiacao();
        if (l.Diferenca() > 0) ++c.ganham;
        if (l.Diferenca() < 0) ++c.perdem;
    }
    // A budget of 80 against 100 gives 0.8. The divisor exceeds a budget of at least zero, so it
    // is never zero here.
    if (orcamento) c.fracaoNoOrcamento = c.totalSimulado > *orcamento ? *orcamento / c.totalSimulado : 1.0;
    return c;
}

}  // namespace quodrel
