/*
 * Builds the tables and sentences that present a ComparacaoSimulacao, formatting what it already
 * holds and working out little beyond signs, plurals and the count of unchanged branches. The
 * small helpers make single cells, each pairing the text shown with the raw value behind it, and
 * the two table functions line those cells up under their columns in a TabelaRanking, the same
 * shape the ranking uses. The text functions share the money and sign helpers, so an amount reads
 * alike in each sentence. Nothing here keeps state, and numbers follow the locale passed in.
 */
#include "TabelaSimulacao.h"

#include <cmath>
#include <string_view>

#include "FormatoNumero.h"
#include "Legenda.h"
#include "data/NomeTrimestre.h"
#include "scoring/Catalogo.h"
#include "scoring/CorCelula.h"

namespace quodrel {

namespace {

// The part after the semicolon is the form for negative values, with the minus ahead of the
// currency sign.
constexpr std::string_view kReais = "R$ #,###,###,##0.00;-R$ #,###,###,##0.00";
constexpr std::string_view kPercentualCurto = "0.0 %";
constexpr int kDireita = int(Qt::AlignRight | Qt::AlignVCenter);
constexpr int kEsquerda = int(Qt::AlignLeft | Qt::AlignVCenter);
constexpr int kCentro = int(Qt::AlignCenter);

QString Texto(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Judges the formatted text and not the number: symbols and separators have no digit value and are
// passed over, so "R$ 0,00" counts as zero, and so does an empty text.
bool Zero(const QString& texto) {
    for (const QChar c : texto)
        if (c.digitValue() > 0) return false;
    return true;
}

// "+R$ 10,00", "-R$ 10,00"; no sign where it shows as zero.
QString ComSinal(double v, std::string_view formato, const QLocale& l) {
    // The magnitude is formatted alone, so that the format adds no minus of its own and the sign
    // is put in front once. With kReais, -10 gives "-R$ 10,00", while -0.004 rounds to "R$ 0,00"
    // and stays unsigned.
    const QString t = FormatarNumero(std::fabs(v), formato, l);
    if (Zero(t)) return t;
    return (v > 0 ? QStringLiteral("+") : QStringLiteral("-")) + t;
}

QString Reais(double v, const QLocale& l) { return FormatarNumero(v, kReais, l); }

QString Percentual(double v, const QLocale& l) { return ComSinal(v, kPercentualCurto, l); }

CelulaRanking Celula(QString texto, Valor valor, int alinhamento, uint32_t fundo = kCorBranca, int faixa = SemFaixa,
                     QString dica = {}) {
    CoresCelula cores;
    // Both backgrounds take the same colour, so a cell's band or award colour does not change when
    // it is selected.
    cores.fundo = cores.fundoSelecionada = fundo;
    return {std::move(texto), std::move(valor), cores, faixa, std::move(dica), alinhamento};
}

CelulaRanking Numero(double v, std::string_view formato, const QLocale& l) {
    return Celula(FormatarNumero(v, formato, l), Valor(v), kDireita);
}

// A missing concept leaves text and value empty rather than showing 0, which would read as a real
// result; the tooltip gives the reason. The band's colour is kept in both cases, and white stands
// for no band.
CelulaRanking Conceito(const ResumoPontuacao& p, const QLocale& l) {
    const uint32_t fundo = p.faixaConceito != SemFaixa ? CorDaFaixa(p.faixaConceito) : kCorBranca;
    if (!p.conceito)
        return Celula({}, Valor(), kDireita, fundo, p.faixaConceito,
                      QStringLiteral("A linha parou numa divisão por zero: sem conceito."));
    return Celula(FormatarNumero(*p.conceito, kFormatoMoeda, l), Valor(*p.conceito), kDireita, fundo, p.faixaConceito,
                  QStringLiteral("Faixa do conceito: %1").arg(NomeDaFaixa(p.faixaConceito)));
}

// What the branch is paid, on the grid's colours of an award due or not.
CelulaRanking Premiacao(const ResumoPontuacao& p, const QLocale& l) {
    // Text and value both come from Premiacao(), the award as it counts. The amount calculated for
    // an award that is not due appears in the tooltip alone, as 0 when there is none.
    const double v = p.Premiacao();
    QString dica;
    if (!p.premioDevido)
        dica = QStringLiteral("Não conta na premiação do trimestre: o conceito ficou abaixo do limite azul do "
                              "conceito (premiação calculada: %1).")
                   .arg(Reais(p.premiacaoTotal.value_or(0), l));
    return Celula(FormatarNumero(v, kFormatoMoeda, l), Valor(v), kDireita,
                  p.premioDevido ? kCorPremioDevido : kCorPremioNaoDevido, SemFaixa, dica);
}

QString Lugares(int n) {
    // The arrow carries the direction, so the number is written without a sign: 2 gives "▲ 2" and
    // -3 gives "▼ 3".
    if (n > 0) return QStringLiteral("▲ %1").arg(n);
    if (n < 0) return QStringLiteral("▼ %1").arg(-n);
    return QStringLiteral("=");
}

QString NomeIndicador(int i) { return Texto(kIndicadores[static_cast<size_t>(i)].nome); }

CelulaRanking CelulaFaixa(int faixa) {
    // The value is the band's name too, so a reader that takes values instead of texts gets the
    // same word; the band's number travels in the cell's faixa.
    return Celula(NomeDaFaixa(faixa), Valor(NomeDaFaixa(faixa).toStdString()), kEsquerda,
                  faixa != SemFaixa ? CorDaFaixa(faixa) : kCorBranca, faixa);
}

// "2 filiais ganham", "1 filial perde", "nenhuma filial perde"
QString Filiais(int n, const char* singular, const char* plural) {
    // Zero takes the singular verb after "nenhuma filial", so it needs its own branch; the test
    // for 1 below would give it the plural.
    if (n == 0) return QStringLiteral("nenhuma filial ") + QString::fromUtf8(singular);
    return QStringLiteral("%1 %2 %3").arg(n).arg(n == 1 ? QStringLiteral("filial") : QStringLiteral("filiais"),
                                             QString::fromUtf8(n == 1 ? singular : plural));
}

}  // namespace

QString TituloSimulacao(int trimestre, int ano) {
    return QStringLiteral("Simulação da premiação — %1").arg(QString::fromStdString(NomeTrimestre(trimestre, ano)));
}

TabelaRanking TabelaDaComparacao(const ComparacaoSimulacao& c, const QLocale& l) {
    TabelaRanking t;
    // Cells are matched to columns by position alone, so this list and the one in the loop must
    // keep the same order and length. The last number is the width. The catalogue pointer stays
    // null, since these columns are not read from the grid's catalogue.
    t.colunas = {{"FILIAL", QStringLiteral("Filial"), "", 110},
                 {"POSICAO_HOJE", QStringLiteral("Posição hoje"), "", 80},
                 {"POSICAO_SIMULADA", QStringLiteral("Posição simulada"), "", 95},
                 {"LUGARES", QStringLiteral("Lugares"), "", 60},
                 {"CONCEITO_HOJE", QStringLiteral("Conceito hoje"), std::string(kFormatoMoeda), 90},
                 {"CONCEITO_SIMULADO", QStringLiteral("Conceito simulado"), std::string(kFormatoMoeda), 105},
                 {"PREMIACAO_HOJE", QStringLiteral("Premiação hoje"), std::string(kFormatoMoeda), 105},
                 {"PREMIACAO_SIMULADA", QStringLiteral("Premiação simulada"), std::string(kFormatoMoeda), 115},
                 {"DIFERENCA", QStringLiteral("Diferença"), std::string(kFormatoMoeda), 95},
                 {"MUDAM_DE_FAIXA", QStringLiteral("Mudam de faixa"), "", 95}};
    for (const LinhaComparacao& r : c.linhas) {
        QStringList quais;
        // One tooltip line per indicator that changes band. The three names go into a single arg
        // call, so a percent sign inside a name is not taken for a placeholder. Without changes
        // the cell shows 0 and has no tooltip.
        for (const MudancaFaixa& m : r.mudancas)
            quais << QStringLiteral("%1: %2 → %3")
                         .arg(NomeIndicador(m.indicador), NomeDaFaixa(m.hoje.faixa), NomeDaFaixa(m.simulado.faixa));
        // Kept in a variable because the cell needs it twice: signed as text, and plain as the
        // value.
        const double diferenca = r.Diferenca();
        t.linhas.push_back({
            Celula(QString::fromStdString(r.filial), Valor(r.filial), kEsquerda),
            Celula(QString::number(r.hoje.posicao), Valor(r.hoje.posicao), kCentro),
            Celula(QString::number(r.simulado.posicao), Valor(r.simulado.posicao), kCentro),
            Celula(Lugares(r.Lugares()), Valor(r.Lugares()), kCentro),
            Conceito(r.hoje, l),
            Conceito(r.simulado, l),
            Premiacao(r.hoje, l),
            Premiacao(r.simulado, l),
            Celula(ComSinal(diferenca, kFormatoMoeda, l), Valor(diferenca), kDireita),
            Celula(QString::number(r.mudancas.size()), Valor(static_cast<int>(r.mudancas.size())), kCentro, kCorBranca,
                   SemFaixa, quais.join(QLatin1Char('\n'))),
        });
    }
    return t;
}

TabelaRanking TabelaDasMudancas(const LinhaComparacao& r, const QLocale& l) {
    TabelaRanking t;
    t.colunas = {{"INDICADOR", QStringLiteral("Indicador"), "", 170},
                 {"FAIXA_HOJE", QStringLiteral("Faixa hoje"), "", 85},
                 {"FAIXA_SIMULADA", QStringLiteral("Faixa simulada"), "", 100},
                 {"PONTOS_HOJE", QStringLiteral("Pontos hoje"), std::string(kFormatoMoeda), 85},
                 {"PONTOS_SIMULADOS", QStringLiteral("Pontos simulados"), std::string(kFormatoMoeda), 105},
                 {"VALOR_HOJE", QStringLiteral("Valor hoje"), std::string(kFormatoMoeda), 95},
                 {"VALOR_SIMULADO", QStringLiteral("Valor simulado"), std::string(kFormatoMoeda), 105}};
    for (const MudancaFaixa& m : r.mudancas) {
        // The indicator's number indexes the catalogue directly, with no range check, so it must
        // be a valid position there. The name's tooltip is the indicator's key, or its calculated
        // field when the key is empty.
        const Indicador& ind = kIndicadores[static_cast<size_t>(m.indicador)];
        t.linhas.push_back({
            Celula(NomeIndicador(m.indicador), Valor(std::string(ind.nome)), kEsquerda, kCorBranca, SemFaixa,
                   Texto(ind.chave.empty() ? ind.campoCalculado : ind.chave)),
            CelulaFaixa(m.hoje.faixa),
            CelulaFaixa(m.simulado.faixa),
            Numero(m.hoje.pontos, kFormatoMoeda, l),
            Numero(m.simulado.pontos, kFormatoMoeda, l),
            Numero(m.hoje.valor, kFormatoMoeda, l),
            Numero(m.simulado.valor, kFormatoMoeda, l),
        });
    }
    return t;
}

QString TextoTotais(const ComparacaoSimulacao& c, const QLocale& l) {
    QString s = QStringLiteral("Premiação do trimestre: hoje %1; simulada %2; diferença %3")
                    .arg(Reais(c.totalHoje, l), Reais(c.totalSimulado, l), ComSinal(c.Diferenca(), kReais, l));
    // The percentage may be absent, and then the sentence ends at the difference, with no empty
    // brackets.
    if (const auto p = c.DiferencaPercentual()) s += QStringLiteral(" (%1)").arg(Percentual(*p, l));
    return s;
}

QString TextoGanhos(const ComparacaoSimulacao& c) {
    // What neither gains nor loses is unchanged: of 5 branches with 2 gaining and 1 losing, 2 stay
    // as they are. This holds as long as ganham and perdem count the rows of c.linhas.
    const int iguais = static_cast<int>(c.linhas.size()) - c.ganham - c.perdem;
    return QStringLiteral("%1, %2 e %3")
        .arg(Filiais(c.ganham, "ganha", "ganham"), Filiais(c.perdem, "perde", "perdem"),
             Filiais(iguais, "fica como está", "ficam como estão"));
}

QString TextoOrcamento(const ComparacaoSimulacao& c, const QLocale& l) {
    // The order of the tests matters: the budget is dereferenced below only once it is known to
    // exist.
    if (!c.orcamento) return {};
    if (c.CabeNoOrcamento())
        return QStringLiteral("O total simulado cabe no orçamento de %1 (sobram %2).")
            .arg(Reais(*c.orcamento, l), Reais(*c.orcamento - c.totalSimulado, l));
    // Reached only when the total does not fit, and fracaoNoOrcamento must be set by then, as it
    // is read unchecked. It is a share of 1 and the format does not scale, hence the product by
    // 100: 0.873 shows as "87,3 %".
    return QStringLiteral("O total simulado passa do orçamento de %1 em %2: cabe com %3 de cada premiação.")
        .arg(Reais(*c.orcamento, l), Reais(c.totalSimulado - *c.orcamento, l),
             FormatarNumero(*c.fracaoNoOrcamento * 100, kPercentualCurto, l));
}

QString LinhaPremiacaoSimulada(const ComparacaoSimulacao& c, const QLocale& l) {
    QString hoje = QStringLiteral("hoje ") + Reais(c.totalHoje, l);
    if (const auto p = c.DiferencaPercentual()) hoje += QStringLiteral("; ") + Percentual(*p, l);
    // Both texts go in through one arg call, so the percent sign already inside hoje is left
    // alone.
    return QStringLiteral("Premiação do trimestre com estes valores: %1 (%2)").arg(Reais(c.totalSimulado, l), hoje);
}

}  // namespace quodrel
