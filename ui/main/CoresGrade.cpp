/*
 * Chooses the background and font colour of one grid cell from its row's figures and the quarter's
 * thresholds. Field names are resolved to positions once and kept until the dataset or its
 * structure changes, so painting needs no search by name. The handler then works through the
 * indicators in table order, followed by the concept, award and observation cells, and lastly the
 * highlight. Each step may overwrite the colour of an earlier one, and a value that cannot be
 * computed stops everything after it.
 */
#include "CoresGrade.h"

#include <cmath>

#include "data/TDataSetMemoria.h"

namespace quodrel {

namespace {

// The columns the rules read, by position in indice_.
enum Coluna : int {
    // Each value is also the position of its name in kNomes, so a column is added at the same
    // place in both and before kColunas, with no more than the 64 entries indice_ has room for.
    BIKE, META_BIKE, MOTO, META_MOTO, BALCAO, META_BALCAO, GERAL, META, RENT, INAD, INAD_ACUM, VENDA_TOTAL,
    PERDIDOS, PERDIDOS_ANT, ENDIV, ENDIV_VENC, CAPITAL, CAPITAL_ANT, DESPESAS, VARIEDADE, VARIEDADE_ANT, LINHAS,
    LINHAS_ANT, DEV_ITENS, DEV_PEDIDOS, DEV_TOTAL, FOLHA, FAT_FUNC, CONCEITO, OBS, kColunas
};
constexpr std::string_view kNomes[kColunas] = {
    "TRIMESTRE_ATUAL_BIKE", "META_VENDA_BIKE", "TRIMESTRE_ATUAL_MOTO", "META_VENDA_MOTO", "TRIMESTRE_ATUAL_BALCAO",
    "META_VENDA_BALCAO", "TRIMESTRE_ATUAL_GERAL", "META_VENDA", "RENTABILIDADE", "INADIMPLENCIA_TRIMESTRE",
    "INADIMPLENCIA_ACUMULADA", "VENDA_TOTAL", "PERDIDOS", "PERDIDOS_ANTERIOR", "ENDIV_QUELVA",
    "ENDIV__VENCIDO_QUELVA", "CAPITAL_GIRO", "CAPITAL_GIRO_ANTERIOR", "DESPESAS", "VARIEDADE", "VARIEDADE_ANTERIOR",
    "LINHAS", "LINHAS_ANTERIOR", "DEV_ITENS", "DEV_PEDIDOS", "DEV_TOTAL", "FOLHA_FATURAMENTO", "FATURAMENTO_FUNC",
    "CONCEITO", "OBS"};

// A division that reports a zero divisor (or a result that is no number)
// instead of raising: painting never throws.
bool Dividir(double a, double b, double& r) {
    // r is left alone on a zero divisor but holds the quotient when it overflows, so it counts
    // only if true is returned.
    if (b == 0) return false;
    r = a / b;
    return std::isfinite(r);
}

}  // namespace

void CoresGrade1::Vincular(const TDataSetMemoria& ds) {
    for (int i = 0; i < kColunas; ++i) {
        const TCampo* c = ds.FindField(kNomes[i]);
        // -1 marks a field the dataset lacks; reading it through v() later ends the handler.
        indice_[static_cast<size_t>(i)] = c ? c->Index() : -1;
    }
    ds_ = &ds;
    estrutura_ = ds.Estrutura();
}

void CoresGrade1::Grade1GetCellParams(const TDataSetMemoria& ds, int linha, std::string_view campo, bool destaque,
                                      const TParametrosTrimestre& p, uint32_t& fundo, uint32_t& fonte) {
    // The pointer alone is not enough: the same dataset may have been given other fields, which
    // its structure number reveals.
    if (ds_ != &ds || estrutura_ != ds.Estrutura()) Vincular(ds);
    bool faltaCampo = false;
    // A missing field yields 0 and raises the flag, which is checked after the switch, so a
    // formula runs to its end before the handler gives up.
    auto v = [&](Coluna c) {
        const int i = indice_[static_cast<size_t>(c)];
        if (i < 0) {
            faltaCampo = true;
            return 0.0;
        }
        return ds.Celula(linha, i).ComoReal();
    };

    // Every indicator is computed, whichever cell is being painted, so a fault in one entry of
    // kIndicadores also keeps the cells of later entries from being coloured. The table needs at
    // least 19 entries.
    for (size_t k = 0; k < 19; ++k) {
        const Indicador& ind = kIndicadores[k];
        double x = 0;
        bool ok = true;
        switch (ind.numero) {
            // Percentage of the target reached: 120 sold against 100 gives 120. Here the product
            // comes before the division and in the ratios further down after it; swapping them can
            // change the last bit and so the band of a value right at a threshold.
            case 1: ok = Dividir(v(BIKE) * 100, v(META_BIKE), x); break;
            case 2: ok = Dividir(v(MOTO) * 100, v(META_MOTO), x); break;
            case 3: {
                const double meta = v(META_BALCAO);
                // Without a positive target there is nothing to divide by, and the indicator
                // counts as exactly met, at 100.
                if (meta > 0) ok = Dividir(v(BALCAO) * 100, meta, x);
                else x = 100;
                break;
            }
            case 4: ok = Dividir(v(GERAL) * 100, v(META), x); break;
            case 5: ok = Dividir(v(RENT), v(GERAL), x); x *= 100; break;
            case 6: ok = Dividir(v(INAD), v(GERAL), x); x *= 100; break;
            case 7: ok = Dividir(v(INAD_ACUM), v(VENDA_TOTAL), x); x *= 100; break;
            // Growth over the earlier figure: 110 after 100 gives 10, and 90 after 100 gives -10.
            // An earlier figure of 0 is a fault.
            case 8: ok = Dividir(v(PERDIDOS) - v(PERDIDOS_ANT), v(PERDIDOS_ANT), x); x *= 100; break;
            case 9: x = v(ENDIV); break;
            case 10: x = v(ENDIV_VENC); break;
            case 11: {
                const double cg = v(CAPITAL);
                // With zero or negative capital x stays 0, which is no fault: 0 is classified like
                // any other value.
                if (cg > 0) {
                    ok = Dividir(cg - v(CAPITAL_ANT), v(CAPITAL_ANT), x);
                    x *= 100;
                }
                break;
            }
            case 12: ok = Dividir(v(DESPESAS), v(GERAL), x); x *= 100; break;
            case 13: ok = Dividir(v(VARIEDADE) - v(VARIEDADE_ANT), v(VARIEDADE_ANT), x); x *= 100; break;
            case 14: ok = Dividir(v(LINHAS) - v(LINHAS_ANT), v(LINHAS_ANT), x); x *= 100; break;
            case 15: ok = Dividir(v(DEV_ITENS), v(LINHAS), x); x *= 100; break;
            case 16: ok = Dividir(v(DEV_PEDIDOS), v(GERAL), x); x *= 100; break;
            case 17: ok = Dividir(v(DEV_TOTAL), v(GERAL), x); x *= 100; break;
            case 18: ok = Dividir(v(FOLHA), v(GERAL), x); x *= 100; break;
            case 19: ok = Dividir(v(FAT_FUNC), v(GERAL), x); x *= 100; break;
            default: break;
        }
        // A fault ends the handler here: the colour chosen so far stays, and
        // not even the selected cell is repainted.
        if (!ok || faltaCampo || !std::isfinite(x)) return;
        // An indicator colours two fields, its source column and its calculated one.
        const bool minha = campo == ind.colunaA || campo == ind.campoCalculado;
        if (!minha) continue;
        int faixa;
        // Two formulas bypass the quarter's thresholds: debt has a band function of its own, and a
        // penalty is red for anything above 0 and blue otherwise.
        if (ind.formula == Formula::Endividamento) faixa = FaixaEndividamento(x);
        else if (ind.formula == Formula::Penalidade) faixa = x > 0 ? Vermelha : Azul;
        else faixa = ClassificarFaixa(x, p.Limites(IndiceChave(ind.chave)), ind.direcao);
        // A value without a band leaves the background as it came in.
        if (faixa != SemFaixa) fundo = CorDaFaixa(faixa);
    }

    // Read for every cell, so a dataset without this field gets no award, observation or highlight
    // colours either.
    const double conceito = v(CONCEITO);
    if (faltaCampo) return;
    const TLimitesIndicador& lc = p.Limites(kChaveConceito);
    if (campo == "CONCEITO") {
        const int faixa = ClassificarFaixa(conceito, lc, Direcao::Crescente);
        if (faixa != SemFaixa) fundo = CorDaFaixa(faixa);
    }
    if (campo == "PREMIACAO_FINANCEIRO" || campo == "PREMIACAO_ADMINISTRADOR" || campo == "PREMIACAO_TOTAL")
        fundo = conceito >= lc.AZUL ? kCorPremioDevido : kCorPremioNaoDevido;
    if (campo == "OBS") {
        // Looked up directly instead of through v(), so a missing observation field means a white
        // cell and not a fault.
        const int i = indice_[OBS];
        fundo = i < 0 || ds.Celula(linha, i).Nulo() ? kCorBranca : kCorComObservacao;
    }
    // Last, so that the highlight wins over the colours above; this is the only place that changes
    // the font colour.
    if (destaque) {
        fundo = kCorBranca;
        fonte = kCorPreta;
    }
}

}  // namespace quodrel
