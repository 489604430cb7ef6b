#include "ComparacaoSimulacao.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "data/Erros.h"

namespace quodrel {

std::optional<double> ComparacaoSimulacao::DiferencaPercentual() const {
    if (totalHoje == 0) return std::nullopt;
    return Diferenca() / std::fabs(totalHoje) * 100;
}

ComparacaoSimulacao CompararSimulacao(const Simulacao& s, std::optional<double> orcamento) {
    if (s.hoje.size() != s.filiais.size() || s.simulado.size() != s.filiais.size())
        throw EErroValor("A simulação não tem as mesmas filiais nos dois lados.");
    if (orcamento && !(*orcamento >= 0) ) throw EErroValor("O orçamento deve ser um valor de zero para cima.");
    ComparacaoSimulacao c;
    c.trimestre = s.trimestre;
    c.ano = s.ano;
    c.orcamento = orcamento;
    std::vector<size_t> ordem(s.filiais.size());
    std::iota(ordem.begin(), ordem.end(), size_t{0});
    std::sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) { return s.hoje[a].posicao < s.hoje[b].posicao; });
    for (const size_t i : ordem) {
        LinhaComparacao l{s.filiais[i], s.hoje[i], s.simulado[i], {}};
        for (size_t k = 0; k < kNumIndicadores; ++k)
            if (l.hoje.indicadores[k].faixa != l.simulado.indicadores[k].faixa)
                l.mudancas.push_back({static_cast<int>(k), l.hoje.indicadores[k], l.simulado.indicadores[k]});
        c.totalHoje += l.hoje.Premiacao();
        c.totalSimulado += l.simulado.Premiacao();
        if (l.Diferenca() > 0) ++c.ganham;
        if (l.Diferenca() < 0) ++c.perdem;
        c.linhas.push_back(std::move(l));
    }
    if (orcamento) c.fracaoNoOrcamento = c.totalSimulado > *orcamento ? *orcamento / c.totalSimulado : 1.0;
    return c;
}

}  // namespace quodrel
