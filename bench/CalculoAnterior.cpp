/*
 * Scores one dataset row at a time and keeps, beside the values written to its fields, a result
 * per physical row with colour bands and the prize flag. Qry_PremiacaoCalcFields drives the work:
 * it binds fields through Vincular when the dataset or its structure number changed, clears the
 * row's result, runs CalcularLinha and classifies the total. The bound pointers and estrutura_ are
 * shared state, and that same number stamps each finished result. CalcularLinha goes from indices
 * to points and money, then to totals, growth and planned goals, so a fault early on leaves the
 * later fields unset.
 */
#include "CalculoAnterior.h"

#include <cmath>

#include "data/TDataSetMemoria.h"
#include "scoring/Aritmetica.h"
#include "scoring/IndiceIndicador.h"

namespace quodrel::baseline {

void CalculadoraAnterior::Vincular(TDataSetMemoria& ds) {
    for (size_t i = 0; i < indicadores_.size(); ++i) {
        const Indicador& ind = kIndicadores[i];
        auto& c = indicadores_[i];
        c.a = &ds.FieldByName(ind.colunaA);
        // An indicator without a second column keeps a null pointer here, and CalcularLinha then
        // reads its b as 0.
        c.b = ind.colunaB.empty() ? nullptr : &ds.FieldByName(ind.colunaB);
        c.calculado = &ds.FieldByName(ind.campoCalculado);
        c.chave = ind.chave.empty() ? -1 : IndiceChave(ind.chave);
    }
    for (size_t i = 0; i < linhas_.size(); ++i) {
        const LinhaProduto& n = kLinhasProduto[i];
        linhas_[i] = {&ds.FieldByName(n.anterior),    &ds.FieldByName(n.anoAnterior),
                      &ds.FieldByName(n.doisAnosAntes), &ds.FieldByName(n.crescimento),
                      &ds.FieldByName(n.mediaCrescimento), &ds.FieldByName(n.metaPrevista)};
    }
    posicao_ = &ds.FieldByName("Posicao");
    conceito_ = &ds.FieldByName("CONCEITO");
    financeiro_ = &ds.FieldByName("PREMIACAO_FINANCEIRO");
    administrador_ = &ds.FieldByName("PREMIACAO_ADMINISTRADOR");
    total_ = &ds.FieldByName("PREMIACAO_TOTAL");
    // Recorded after the lookups: if one of them throws, the pair still differs and the next call
    // on this dataset binds again.
    ds_ = &ds;
    estrutura_ = ds.Estrutura();
}

void CalculadoraAnterior::Qry_PremiacaoCalcFields(TDataSetMemoria& ds, const EntradasCalculo& e) {
    if (ds_ != &ds || estrutura_ != ds.Estrutura()) Vincular(ds);
    posicao_->SetAsInteger(ds.RecNo());
    const auto fisica = static_cast<size_t>(ds.LinhaAtual());
    // Grows to the whole record count at once, so later rows seldom resize. With 200 records, row
    // 0 makes 200 slots; if the count does not reach past the row, fisica + 1 is used. New slots
    // are stamped ~0u, not calculated.
    if (fisica >= resultados_.size()) {
        resultados_.resize(static_cast<size_t>(ds.RecordCount()) > fisica ? static_cast<size_t>(ds.RecordCount())
                                                                          : fisica + 1);
        calculados_.resize(resultados_.size(), ~0u);
    }
    ResultadoLinha& r = resultados_[fisica];
    // A row can be calculated again, so the old bands must go: after a fault only what this pass
    // found may remain.
    r = ResultadoLinha{};
    try {
        CalcularLinha(e, r);
    } catch (const std::exception&) {
        // The row ends here; what was set stays, the rest stays empty.
    }
    // Also runs after a fault, with whatever CONCEITO then holds. The prize limit is inclusive: a
    // total equal to AZUL earns it.
    const double conceito = conceito_->AsFloat();
    const TLimitesIndicador& lc = e.parametros->Limites(kChaveConceito);
    r.faixaConceito = static_cast<uint8_t>(ClassificarFaixa(conceito, lc, Direcao::Crescente));
    r.premioDevido = conceito >= lc.AZUL;
    // Stamped last, because Resultado hands out a row only when its stamp equals estrutura_; rows
    // from an earlier structure number drop out without being cleared.
    calculados_[fisica] = estrutura_;
}

// Colouring and scoring share one loop but stop separately, since the two readings of an index can
// fail at different indicators. While r.coloridos equals kNumIndicadores colouring is still
// running; a grid fault at i = 5 sets it to 5, and only bands 0 to 4 are filled.
void CalculadoraAnterior::CalcularLinha(const EntradasCalculo& e, ResultadoLinha& r) {
    const TParametrosTrimestre& p = *e.parametros;
    std::array<double, 19> pontos{};
    std::array<double, 19> valores{};

    bool pontuando = true;
    r.coloridos = static_cast<uint8_t>(kNumIndicadores);
    for (size_t i = 0; i < indicadores_.size(); ++i) {
        if (!pontuando && r.coloridos < kNumIndicadores) break;
        const Indicador& ind = kIndicadores[i];
        const auto& c = indicadores_[i];
        const double a = c.a->AsFloat();
        const double b = c.b ? c.b->AsFloat() : 0;
        double x = 0;
        const ResultadoIndice ri = CalcularIndice(ind.formula, a, b, Leitura::Pontuacao, x);

        // The band of the same index serves the colour and the points.
        int faixaDoIndice = -1;
        if (r.coloridos == kNumIndicadores) {
            double xg = x;
            ResultadoIndice rg = ri;
            // The index is calculated a second time only for formulas whose grid reading differs.
            // Otherwise the first result serves both, and its band is passed on to the scoring
            // below; -1 makes the scoring classify x itself.
            const bool difere = LeituraDifereNaGrade(ind.formula);
            if (difere) rg = CalcularIndice(ind.formula, a, b, Leitura::Grade, xg);
            if (rg == ResultadoIndice::Falha) {
                r.coloridos = static_cast<uint8_t>(i);
            } else {
                const int faixa = FaixaDaCor(ind, c.chave, xg, p);
                r.faixaCor[i] = static_cast<uint8_t>(faixa);
                if (!difere) faixaDoIndice = faixa;
            }
        }
        // With scoring stopped, the remaining rounds only fill colours.
        if (!pontuando) continue;
        if (ri == ResultadoIndice::Falha) {
            pontuando = false;
            continue;
        }

        bool configuravel = true;
        switch (ind.formula) {
            case Formula::VendaBalcao:
                if (ri == ResultadoIndice::SemIndice) {
                    // No goal: the blue band's points, no money, no index.
                    pontos[i] = p.Peso(ind.slot) * p.Variacao(Azul) / 100;
                    configuravel = false;
                }
                break;
            // Uses a fixed weight of 2 and a fixed amount of 100 in place of the slot's own: a
            // variation of 50 gives 1 point and 50 in money.
            case Formula::Endividamento: {
                configuravel = false;
                const double v = p.Variacao(FaixaEndividamento(x));
                pontos[i] = 2 * v / 100;
                valores[i] = v / 100 * 100;
                break;
            }
            // The deduction is flat, however far x is above 0, and both negative amounts enter the
            // sums below.
            case Formula::Penalidade:
                configuravel = false;
                if (x > 0) {
                    pontos[i] = -5;
                    valores[i] = -1000;
                }
                break;
            default: break;
        }
        if (configuravel) {
            const int faixa = faixaDoIndice >= 0 ? faixaDoIndice : ClassificarFaixa(x, p.Limites(c.chave), ind.direcao);
            // An index outside the bands leaves points and money at 0.
            if (faixa != SemFaixa) {
                const double vk = p.Variacao(faixa);
                pontos[i] = p.Peso(ind.slot) * vk / 100;
                switch (ind.salario) {
                    // With a = 200000, variation 50 and salary 2, both percentage cases give 2000,
                    // while Fixo with salary 300 gives 150. The percentage cases multiply in a
                    // different order, which can change the last bits of a double, so merging them
                    // may alter results.
                    case TipoSalario::PercentualVenda: valores[i] = a * (vk / 100 * p.Salario(ind.slot)) / 100; break;
                    case TipoSalario::PercentualRentabilidade:
                        valores[i] = a * p.Salario(ind.slot) / 100 * (vk / 100);
                        break;
                    case TipoSalario::Fixo: valores[i] = vk / 100 * p.Salario(ind.slot); break;
                    case TipoSalario::Nenhum: break;
                }
            }
        }
        // Written inside the loop, so indicators before a fault keep their index on the row; one
        // without an index stays empty.
        if (e.modo == ModoVisualizacao::Indices && ri == ResultadoIndice::Calculado) c.calculado->SetAsFloat(x);
    }
    // A fault ends the row's scoring: nothing after the faulty indicator is set.
    if (!pontuando) return;

    double conceito = 0;
    for (const double v : pontos) conceito += v;
    conceito_->SetAsFloat(Verificado(conceito));

    // Debt and penalty points are left out of the calculated fields, though they already count in
    // CONCEITO.
    if (e.modo == ModoVisualizacao::Pontos)
        for (size_t i = 0; i < indicadores_.size(); ++i)
            if (kIndicadores[i].formula != Formula::Endividamento && kIndicadores[i].formula != Formula::Penalidade)
                indicadores_[i].calculado->SetAsFloat(pontos[i]);

    double soma = 0;
    for (const double v : valores) soma += v;
    // Checked before any prize field is written; if this throws, CONCEITO stays set and the three
    // prizes stay empty.
    Verificado(soma);
    financeiro_->SetAsFloat(soma * 0.25);
    administrador_->SetAsFloat(soma * 0.75);
    // Adds the parts as the fields return them, so the total agrees with the two values stored. A
    // sum of 1000 splits into 250 and 750.
    total_->SetAsFloat(financeiro_->AsFloat() + administrador_->AsFloat());

    std::array<double, 4> crescimento{};
    for (size_t i = 0; i < linhas_.size(); ++i) {
        const double taa = linhas_[i].taa->AsFloat();
        const double taaa = linhas_[i].taaa->AsFloat();
        // Without a positive base there is no growth to divide out: the field stays empty and 0
        // goes into the mean. From 100 to 120 gives 20.
        if (taaa > 0) {
            crescimento[i] = Verificado(DividirVerificado(taa - taaa, taaa) * 100);
            linhas_[i].cq->SetAsFloat(crescimento[i]);
        }
    }
    std::array<double, 4> media{};
    for (size_t i = 0; i < linhas_.size(); ++i) {
        double c = crescimento[i];
        // A fall counts by half in the mean: growth -10 with expectation 6 gives (6 - 5) / 2 =
        // 0.5. The array keeps the full -10, which is what CalcularMetaPrevista receives.
        if (c < 0) c = c / 2;
        media[i] = (e.expectativas[i] + c) / 2;
        linhas_[i].media->SetAsFloat(media[i]);
    }
    for (size_t i = 0; i < linhas_.size(); ++i) {
        const auto& l = linhas_[i];
        l.meta->SetAsFloat(CalcularMetaPrevista(media[i], e.expectativas[i], crescimento[i], l.ta->AsFloat(),
                                                l.taa->AsFloat(), l.taaa->AsFloat()));
    }
}

}  // namespace quodrel::baseline
