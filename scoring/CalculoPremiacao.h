#pragma once
// The calculation of one results row: the indicators' indices,
// bands, points and amounts, the concept, the awards, the growth figures and
// the forecast goals.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "CorCelula.h"
#include "RastroCalculo.h"
#include "TParametrosTrimestre.h"

namespace quodrel {

class TDataSetMemoria;
class TCampo;

enum class ModoVisualizacao { Normal, Indices, Pontos };
// The view button's caption: "Normal", "Índices" or "Pontos" (exact). Any
// other caption sets no indicator field, as "Normal" does.
ModoVisualizacao ModoDaLegenda(std::string_view legenda);
std::string_view LegendaDoModo(ModoVisualizacao m);

// Growth expectations of the four lines, in percent: bike, moto, balcão, geral.
using Expectativas = std::array<double, 4>;

struct EntradasCalculo {
    const TParametrosTrimestre* parametros = nullptr;
    ModoVisualizacao modo = ModoVisualizacao::Normal;
    Expectativas expectativas{};
};

double CalcularMetaPrevista(double m, double e, double c, double TA, double TAA, double TAAA);

// Qry_PremiacaoCalcFields: fills the calculated fields of the dataset's
// current row, and keeps what the grid's colours need of it. A fault (a
// division by zero) ends the row silently, leaving the fields after it empty;
// Posicao is always set. It keeps the positions of the fields between rows and
// allocates nothing once it has seen as many rows.
// Each indicator of a row as the calculation scored it: its band, points and
// money, and whether the row's scoring reached it (a fault ends the row).
struct PontosLinha {
    uint32_t pontuados = 0;  // bit i: the scoring reached indicator i (the rest is then set)
    std::array<uint8_t, kNumIndicadores> faixa;
    std::array<double, kNumIndicadores> pontos, valor;
    bool Pontuado(size_t i) const { return (pontuados >> i) & 1u; }
};
static_assert(kNumIndicadores <= 32, "one bit per indicator in PontosLinha::pontuados");

class CalculadoraPremiacao {
public:
    void Qry_PremiacaoCalcFields(TDataSetMemoria& ds, const EntradasCalculo& e);

    // The same calculation run for one row (in load order) keeping every step
    // of it; it writes no field and does not move the cursor.
    RastroLinha Explicar(TDataSetMemoria& ds, int linhaFisica, const EntradasCalculo& e);

    // What the calculation found for a row (in load order); nullptr for a row
    // it has not calculated.
    const ResultadoLinha* Resultado(int linhaFisica) const {
        return linhaFisica >= 0 && static_cast<size_t>(linhaFisica) < resultados_.size() &&
                       calculados_[static_cast<size_t>(linhaFisica)] == estrutura_
                   ? &resultados_[static_cast<size_t>(linhaFisica)]
                   : nullptr;
    }

    // Each indicator's score of a row (in load order) as the same run found
    // it, for what sets the scores in force beside others (a simulation);
    // nullptr for a row it has not calculated.
    const PontosLinha* Pontos(int linhaFisica) const {
        return Resultado(linhaFisica) ? &pontos_[static_cast<size_t>(linhaFisica)] : nullptr;
    }

private:
    void Vincular(TDataSetMemoria& ds);
    // One row through S, which reads the row's figures, takes what it writes
    // and hears every step (nothing, for the dataset's own run).
    template <class S>
    void Calcular(const EntradasCalculo& e, ResultadoLinha& r, S& s);
    template <class S>
    void CalcularLinha(const EntradasCalculo& e, ResultadoLinha& r, S& s);

    const TDataSetMemoria* ds_ = nullptr;
    unsigned estrutura_ = ~0u;
    struct CamposIndicador {
        const TCampo* a = nullptr;
        const TCampo* b = nullptr;
        TCampo* calculado = nullptr;
        int chave = -1;
    };
    std::array<CamposIndicador, kNumIndicadores> indicadores_{};
    struct CamposLinha {
        const TCampo *ta, *taa, *taaa;
        TCampo *cq, *media, *meta;
    };
    std::array<CamposLinha, 4> linhas_{};
    TCampo* posicao_ = nullptr;
    TCampo* conceito_ = nullptr;
    TCampo *financeiro_ = nullptr, *administrador_ = nullptr, *total_ = nullptr;
    std::vector<ResultadoLinha> resultados_;
    std::vector<PontosLinha> pontos_;
    std::vector<std::optional<double>> escritos_;  // what an explained row's run wrote
    std::vector<unsigned> calculados_;  // the load each result belongs to
};

}  // namespace quodrel
