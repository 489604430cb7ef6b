#pragma once
// The row calculation as it was before it could keep its steps, kept only as
// the baseline the benchmark measures the present one against.
#include <array>
#include <vector>

#include "scoring/CalculoPremiacao.h"

namespace quodrel::baseline {

class CalculadoraAnterior {
public:
    void Qry_PremiacaoCalcFields(TDataSetMemoria& ds, const EntradasCalculo& e);

    // What the calculation found for a row (in load order); nullptr for a row
    // it has not calculated.
    const ResultadoLinha* Resultado(int linhaFisica) const {
        return linhaFisica >= 0 && static_cast<size_t>(linhaFisica) < resultados_.size() &&
                       calculados_[static_cast<size_t>(linhaFisica)] == estrutura_
                   ? &resultados_[static_cast<size_t>(linhaFisica)]
                   : nullptr;
    }

private:
    void Vincular(TDataSetMemoria& ds);
    void CalcularLinha(const EntradasCalculo& e, ResultadoLinha& r);

    const TDataSetMemoria* ds_ = nullptr;
    unsigned estrutura_ = ~0u;
    struct CamposIndicador {
        const TCampo* a = nullptr;
        const TCampo* b = nullptr;
        TCampo* calculado = nullptr;
        int chave = -1;
    };
    std::array<CamposIndicador, 19> indicadores_{};
    struct CamposLinha {
        const TCampo *ta, *taa, *taaa;
        TCampo *cq, *media, *meta;
    };
    std::array<CamposLinha, 4> linhas_{};
    TCampo* posicao_ = nullptr;
    TCampo* conceito_ = nullptr;
    TCampo *financeiro_ = nullptr, *administrador_ = nullptr, *total_ = nullptr;
    std::vector<ResultadoLinha> resultados_;
    std::vector<unsigned> calculados_;  // the load each result belongs to
};

}  // namespace quodrel::baseline
