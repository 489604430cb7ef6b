/*
 * Scores a results row: each indicator's figures become an index, a band, points and an amount,
 * which are then summed into the concept and the awards, followed by growth and forecast goals.
 * The row logic is written once, as a template over a step object. One such object works on the
 * dataset's current row, the other reads a given row and records a trace. Both entry points first
 * rebind the cached field pointers if the dataset or its structure number has changed. Colours and
 * scores are kept per physical row, stamped with that number.
 */
#include "CalculoPremiacao.h"

#include <cmath>
#include <optional>
#include <type_traits>
#include <vector>

#include "Aritmetica.h"
#include "IndiceIndicador.h"
#include "data/Erros.h"
#include "data/TDataSetMemoria.h"
#include "data/Utilitarios.h"

namespace quodrel {

ModoVisualizacao ModoDaLegenda(std::string_view legenda) {
    if (legenda == "Índices") return ModoVisualizacao::Indices;
    if (legenda == "Pontos") return ModoVisualizacao::Pontos;
    return ModoVisualizacao::Normal;
}

// These literals must stay equal to those in ModoDaLegenda, or a mode no longer survives the trip
// to caption and back.
std::string_view LegendaDoModo(ModoVisualizacao m) {
    switch (m) {
        case ModoVisualizacao::Indices: return "Índices";
        case ModoVisualizacao::Pontos: return "Pontos";
        default: return "Normal";
    }
}

// Starts from the previous quarter grown by m percent and falls back on last year's figure when
// that is too low. With m=10, e=10, c=5, TA=100, TAA=120: f is 110, below 120, so r = 120 + 5% =
// 126; the mean of 10, 5 and -8.33 is far under 25, so 126 stands.
double CalcularMetaPrevista(double m, double e, double c, double TA, double TAA, double TAAA) {
    // TAA is the divisor of g below, so a line without sales a year ago gets no forecast.
    if (TAA <= 0) return 0;
    const double f = Verificado(TA * m / 100 + TA);
    double r = f;
    if (r < 3) r = TAA * 3 / 100 + TAA;
    if (r < TAA) r = e / 2 * TAA / 100 + TAA;
    // Growth is taken from f, not from r, so the fallbacks above do not affect the test that
    // follows.
    const double g = DividirVerificado(f - TAA, TAA) * 100;
    // Strong mean growth discards r altogether. With m=10, e=10, c=25, TA=200, TAA=100, TAAA=80, g
    // is 120 and the mean 51.7, so the goal is 200 + 3% = 206 although f was 220.
    if ((e + c + g) / 3 >= 25) {
        const double valores[] = {TAAA, TAA, TA};
        const double M = MaiorValor(valores);
        r = M * 0.03 + M;
    }
    return Verificado(r);
}


// Looks the fields up by name once, so that scoring a row uses only pointers. The pointers belong
// to this dataset and this structure number, which are recorded last and compared before each run.
void CalculadoraPremiacao::Vincular(TDataSetMemoria& ds) {
    for (size_t i = 0; i < indicadores_.size(); ++i) {
        const Indicador& ind = kIndicadores[i];
        auto& c = indicadores_[i];
        c.a = &ds.FieldByName(ind.colunaA);
        // A null b makes CalcularLinha use 0 for the second figure, and chave -1 means there are
        // no configurable limits to look up.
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
    ds_ = &ds;
    estrutura_ = ds.Estrutura();
}

namespace {

// The dataset's own run: reads and writes the current row, keeps each
// indicator's score and no other step.
struct PassosNoDataSet {
    PontosLinha& pontos;
    static double Ler(const TCampo* c) { return c->AsFloat(); }
    static void Escrever(TCampo* c, double v) { c->SetAsFloat(v); }
    static void Lido(size_t, double, double, ResultadoIndice, double) {}
    // Bit i tells whether the entries at i belong to this run: pontuados is cleared before each
    // row, while the arrays may still hold older values.
    void Pontuado(size_t i, int faixa, double p, double valor, const double*, const TLimitesIndicador*) {
        pontos.faixa[i] = static_cast<uint8_t>(faixa);
        pontos.pontuados |= 1u << i;
        pontos.pontos[i] = p;
        pontos.valor[i] = valor;
    }
    static void Falhou(size_t, double, double) {}
};

// A run for the explanation: reads one row without moving the cursor, keeps
// what would be written apart and every step in the trace.
struct PassosNoRastro {
    const TDataSetMemoria& ds;
    int linha;
    RastroLinha& rastro;
    std::vector<std::optional<double>>& escritos;

    // A calculated field is read from the buffer, never from the dataset, so the run sees its own
    // writes. One not yet written counts as 0.
    double Ler(const TCampo* c) const {
        if (c->Calculated()) {
            const auto& v = escritos[static_cast<size_t>(c->Index())];
            return v ? *v : 0;
        }
        return ds.Celula(linha, c->Index()).ComoReal();
    }
    void Escrever(TCampo* c, double v) { escritos[static_cast<size_t>(c->Index())] = v; }
    void Lido(size_t i, double a, double b, ResultadoIndice ri, double x) {
        RastroIndicador& t = rastro.indicadores[i];
        t.lido = true;
        t.a = a;
        t.b = b;
        t.resultado = ri;
        if (ri == ResultadoIndice::Calculado) t.indice = x;
    }
    void Pontuado(size_t i, int faixa, double pontos, double valor, const double* peso,
                  const TLimitesIndicador* limites) {
        RastroIndicador& t = rastro.indicadores[i];
        t.pontuado = true;
        t.faixa = faixa;
        t.pontos = pontos;
        t.valor = valor;
        if (peso) t.peso = *peso;
        if (limites) t.limites = *limites;
    }
    // Lido has already stored a and b for this indicator. The text set here also keeps Calcular
    // from replacing it with an exception's message.
    void Falhou(size_t i, double a, double b) {
        rastro.indicadorFalha = static_cast<int>(i);
        rastro.falha = DescreverFalha(kIndicadores[i], a, b);
        rastro.indicadores[i].indice.reset();
    }
};

}  // namespace

void CalculadoraPremiacao::Qry_PremiacaoCalcFields(TDataSetMemoria& ds, const EntradasCalculo& e) {
    // Rebinding must come first, because posicao_ and the other pointers may be unset or belong to
    // an earlier structure.
    if (ds_ != &ds || estrutura_ != ds.Estrutura()) Vincular(ds);
    posicao_->SetAsInteger(ds.RecNo());
    const auto fisica = static_cast<size_t>(ds.LinhaAtual());
    if (fisica >= resultados_.size()) {
        // Grows to the whole record count at once, so later rows of the same load need no further
        // allocation. New stamps are ~0u, which marks rows not calculated yet.
        resultados_.resize(static_cast<size_t>(ds.RecordCount()) > fisica ? static_cast<size_t>(ds.RecordCount())
                                                                          : fisica + 1);
        pontos_.resize(resultados_.size());
        calculados_.resize(resultados_.size(), ~0u);
    }
    // These references are taken after the resizing, which could otherwise leave them dangling.
    ResultadoLinha& r = resultados_[fisica];
    PontosLinha& pl = pontos_[fisica];
    pl.pontuados = 0;
    PassosNoDataSet passos{pl};
    Calcular(e, r, passos);
    // Stamped only after the run, since Resultado and Pontos hand out a row only when its stamp
    // equals estrutura_.
    calculados_[fisica] = estrutura_;
}

// Works on its own trace and buffer and leaves the stored results and scores as they are. Like the
// normal run, it may rebind the fields.
RastroLinha CalculadoraPremiacao::Explicar(TDataSetMemoria& ds, int linhaFisica, const EntradasCalculo& e) {
    if (ds_ != &ds || estrutura_ != ds.Estrutura()) Vincular(ds);
    if (linhaFisica < 0 || linhaFisica >= ds.RecordCount()) throw EErroDataSet("Linha inexistente nos resultados");
    RastroLinha rastro;
    // One buffer for every row explained: a simulation explains them all.
    escritos_.assign(ds.FieldCount(), std::nullopt);
    PassosNoRastro passos{ds, linhaFisica, rastro, escritos_};
    Calcular(e, rastro.cores, passos);
    // Returns the optional itself, so a figure the run never reached stays empty in the trace
    // instead of showing as 0.
    auto escrito = [&](const TCampo* c) { return passos.escritos[static_cast<size_t>(c->Index())]; };
    rastro.conceito = escrito(conceito_);
    rastro.financeiro = escrito(financeiro_);
    rastro.administrador = escrito(administrador_);
    rastro.total = escrito(total_);
    rastro.limitesConceito = e.parametros->Limites(kChaveConceito);
    return rastro;
}

template <class S>
void CalculadoraPremiacao::Calcular(const EntradasCalculo& e, ResultadoLinha& r, S& s) {
    r = ResultadoLinha{};
    try {
        CalcularLinha(e, r, s);
    } catch (const std::exception& erro) {
        // The row ends here; what was set stays, the rest stays empty.
        if constexpr (std::is_same_v<S, PassosNoRastro>)
            if (s.rastro.falha.empty()) s.rastro.falha = erro.what();
    }
    // After a fault in an explained row nothing was written to conceito_, so this reads 0 and that
    // value is classified.
    const double conceito = s.Ler(conceito_);
    const TLimitesIndicador& lc = e.parametros->Limites(kChaveConceito);
    r.faixaConceito = static_cast<uint8_t>(ClassificarFaixa(conceito, lc, Direcao::Crescente));
    r.premioDevido = conceito >= lc.AZUL;
}

template <class S>
void CalculadoraPremiacao::CalcularLinha(const EntradasCalculo& e, ResultadoLinha& r, S& s) {
    const TParametrosTrimestre& p = *e.parametros;
    std::array<double, kNumIndicadores> pontos{};
    std::array<double, kNumIndicadores> valores{};

    bool pontuando = true;
    // The full count means colouring is still running. A failure at index 4 sets it to 4, leaving
    // faixaCor valid for 0 to 3.
    r.coloridos = static_cast<uint8_t>(kNumIndicadores);
    for (size_t i = 0; i < indicadores_.size(); ++i) {
        if (!pontuando && r.coloridos < kNumIndicadores) break;
        const Indicador& ind = kIndicadores[i];
        const auto& c = indicadores_[i];
        const double a = s.Ler(c.a);
        const double b = c.b ? s.Ler(c.b) : 0;
        double x = 0;
        const ResultadoIndice ri = CalcularIndice(ind.formula, a, b, Leitura::Pontuacao, x);

        // The band of the same index serves the colour and the points.
        int faixaDoIndice = -1;
        if (r.coloridos == kNumIndicadores) {
            double xg = x;
            ResultadoIndice rg = ri;
            const bool difere = LeituraDifereNaGrade(ind.formula);
            // Only formulas whose grid reading differs are computed twice. Their colour band comes
            // from another index, so it is not reused for the points.
            if (difere) rg = CalcularIndice(ind.formula, a, b, Leitura::Grade, xg);
            if (rg == ResultadoIndice::Falha) {
                r.coloridos = static_cast<uint8_t>(i);
            } else {
                const int faixa = FaixaDaCor(ind, c.chave, xg, p);
                r.faixaCor[i] = static_cast<uint8_t>(faixa);
                if (!difere) faixaDoIndice = faixa;
            }
        }
        // Scoring has ended, but later indicators may still need their colour.
        if (!pontuando) continue;
        s.Lido(i, a, b, ri, x);
        if (ri == ResultadoIndice::Falha) {
            s.Falhou(i, a, b);
            pontuando = false;
            continue;
        }

        bool configuravel = true;
        int faixa = SemFaixa;
        double peso = 0;
        switch (ind.formula) {
            case Formula::VendaBalcao:
                if (ri == ResultadoIndice::SemIndice) {
                    // No goal: the blue band's points, no money, no index.
                    peso = p.Peso(ind.slot);
                    faixa = Azul;
                    pontos[i] = peso * p.Variacao(Azul) / 100;
                    configuravel = false;
                }
                break;
            case Formula::Endividamento: {
                configuravel = false;
                // Fixed weight and bands. A variation of 50 gives 2 * 50 / 100 = 1 point and an
                // amount of 50.
                peso = 2;
                faixa = FaixaEndividamento(x);
                const double v = p.Variacao(faixa);
                pontos[i] = peso * v / 100;
                valores[i] = v / 100 * 100;
                break;
            }
            case Formula::Penalidade:
                configuravel = false;
                // A positive figure costs 5 points and 1000 in money, both entering the row's sums
                // as negatives; otherwise the band is blue with nothing earned.
                faixa = x > 0 ? Vermelha : Azul;
                if (x > 0) {
                    pontos[i] = -5;
                    valores[i] = -1000;
                }
                break;
            default: break;
        }
        if (configuravel) {
            peso = p.Peso(ind.slot);
            faixa = faixaDoIndice >= 0 ? faixaDoIndice : ClassificarFaixa(x, p.Limites(c.chave), ind.direcao);
            // Without a band, points and amount keep their initial 0.
            if (faixa != SemFaixa) {
                const double vk = p.Variacao(faixa);
                pontos[i] = peso * vk / 100;
                // With a=50000, vk=80 and a base of 0.5, either percentage form gives 200; they
                // group the factors differently, so the last binary digits may differ. A fixed
                // base of 500 gives 400.
                switch (ind.salario) {
                    case TipoSalario::PercentualVenda: valores[i] = a * (vk / 100 * p.Salario(ind.slot)) / 100; break;
                    case TipoSalario::PercentualRentabilidade:
                        valores[i] = a * p.Salario(ind.slot) / 100 * (vk / 100);
                        break;
                    case TipoSalario::Fixo: valores[i] = vk / 100 * p.Salario(ind.slot); break;
                    case TipoSalario::Nenhum: break;
                }
            }
        }
        const TLimitesIndicador* limites = c.chave >= 0 ? &p.Limites(c.chave)
                                           : ind.formula == Formula::Endividamento ? &kLimitesEndividamento
                                                                                   : nullptr;
        s.Pontuado(i, faixa, pontos[i], valores[i], ind.formula == Formula::Penalidade ? nullptr : &peso, limites);
        // Indices are written while scoring, so those before a fault remain. The points view
        // instead writes after the loop, and a faulty row shows none.
        if (e.modo == ModoVisualizacao::Indices && ri == ResultadoIndice::Calculado) s.Escrever(c.calculado, x);
    }
    // A fault ends the row's scoring: nothing after the faulty indicator is set.
    if (!pontuando) return;

    double conceito = 0;
    for (const double v : pontos) conceito += v;
    s.Escrever(conceito_, Verificado(conceito));

    if (e.modo == ModoVisualizacao::Pontos)
        for (size_t i = 0; i < indicadores_.size(); ++i)
            if (kIndicadores[i].formula != Formula::Endividamento && kIndicadores[i].formula != Formula::Penalidade)
                s.Escrever(indicadores_[i].calculado, pontos[i]);

    double soma = 0;
    for (const double v : valores) soma += v;
    // Runs before the awards are written, so if it throws none of the three is set.
    Verificado(soma);
    s.Escrever(financeiro_, soma * 0.25);
    s.Escrever(administrador_, soma * 0.75);
    // The total is read back from the two fields just written, so it must follow them: 1000 splits
    // into 250 and 750 and adds up to 1000 again.
    s.Escrever(total_, s.Ler(financeiro_) + s.Ler(administrador_));

    std::array<double, 4> crescimento{};
    for (size_t i = 0; i < linhas_.size(); ++i) {
        const double taa = s.Ler(linhas_[i].taa);
        const double taaa = s.Ler(linhas_[i].taaa);
        // Without sales two years back the growth field stays unwritten, and 0 is used in the
        // steps below.
        if (taaa > 0) {
            crescimento[i] = Verificado(DividirVerificado(taa - taaa, taaa) * 100);
            s.Escrever(linhas_[i].cq, crescimento[i]);
        }
    }
    std::array<double, 4> media{};
    for (size_t i = 0; i < linhas_.size(); ++i) {
        double c = crescimento[i];
        // Only the average sees the halved fall: expectation 10 and growth -20 give (10 - 10) / 2
        // = 0, while the goal below still receives -20.
        if (c < 0) c = c / 2;
        media[i] = (e.expectativas[i] + c) / 2;
        s.Escrever(linhas_[i].media, media[i]);
    }
    for (size_t i = 0; i < linhas_.size(); ++i) {
        const auto& l = linhas_[i];
        s.Escrever(l.meta, CalcularMetaPrevista(media[i], e.expectativas[i], crescimento[i], s.Ler(l.ta),
                                                s.Ler(l.taa), s.Ler(l.taaa)));
    }
}

}  // namespace quodrel
