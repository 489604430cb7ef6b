/*
 * Builds the Portuguese texts that explain the ranking's colours, from a quarter's parameters, a
 * set of thresholds and a locale. Legenda takes the list made by LegendaDasFaixas and appends the
 * cells that stand for no band, so the bands keep their place and order at the top. Nothing is
 * stored between calls, so a change of quarter or locale shows once the caller asks again.
 */
#include "Legenda.h"

#include "FormatoNumero.h"
#include "scoring/CorCelula.h"
#include "scoring/TParametrosTrimestre.h"

namespace quodrel {

namespace {
QString Percentual(double v, const QLocale& local) { return FormatarNumero(v, kFormatoPercentual, local); }
}  // namespace

QString NomeDaFaixa(int faixa) {
    switch (faixa) {
        case Azul: return QStringLiteral("Azul");
        case Verde: return QStringLiteral("Verde");
        case Amarela: return QStringLiteral("Amarelo");
        case Vermelha: return QStringLiteral("Vermelho");
        default: return QStringLiteral("Sem faixa");
    }
}

QString DescreverFaixas(const TLimitesIndicador& l, Direcao d, const QLocale& local) {
    // The shortest form that reads back as the same double: 80 is written "80", not "80,00", so a
    // limit is never shown rounded.
    auto n = [&](double v) { return local.toString(v, 'f', QLocale::FloatingPointShortest); };
    // Only the outer two bands change wording with the direction; the yellow and green ranges are
    // written from first to second limit either way.
    const bool sobe = d == Direcao::Crescente;
    return QStringLiteral("vermelho %1 %2; amarelo de %3 até antes de %4; verde de %5 até antes de %6; azul %7 %8")
        .arg(sobe ? QStringLiteral("abaixo de") : QStringLiteral("a partir de"), n(l.VERMELHO), n(l.AMARELO1),
             n(l.AMARELO2), n(l.VERDE1), n(l.VERDE2), sobe ? QStringLiteral("a partir de") : QStringLiteral("abaixo de"),
             n(l.AZUL));
}

std::vector<ItemLegenda> LegendaDasFaixas(const TParametrosTrimestre& p, const QLocale& local) {
    std::vector<ItemLegenda> r;
    for (const int f : {Azul, Verde, Amarela, Vermelha}) {
        QString texto = QStringLiteral("rende %1 do peso").arg(Percentual(p.Variacao(f), local));
        if (f == Azul) texto = QStringLiteral("faixa mais alta: ") + texto;
        if (f == Vermelha) texto = QStringLiteral("faixa mais baixa: ") + texto;
        r.push_back({CorDaFaixa(f), NomeDaFaixa(f), texto, f});
    }
    return r;
}

std::vector<ItemLegenda> Legenda(const TParametrosTrimestre& p, const QLocale& local) {
    std::vector<ItemLegenda> r = LegendaDasFaixas(p, local);
    const QString azulConceito =
        FormatarNumero(p.Limites(kChaveConceito).AZUL, kFormatoMoeda, local);
    // This item and the three after it leave faixa out, so it keeps its default 0 and a reader can
    // tell them from the bands.
    r.push_back({kCorBranca, QStringLiteral("Sem cor"),
                 QStringLiteral("o índice não caiu em nenhuma faixa (ou a linha parou numa divisão por zero)")});
    r.push_back({kCorPremioDevido, QStringLiteral("Premiação devida"),
                 QStringLiteral("o conceito alcançou o limite azul do conceito (%1)").arg(azulConceito)});
    r.push_back({kCorPremioNaoDevido, QStringLiteral("Premiação não devida"),
                 QStringLiteral("o conceito ficou abaixo do limite azul do conceito (%1)").arg(azulConceito)});
    r.push_back({kCorComObservacao, QStringLiteral("Obs"), QStringLiteral("a filial tem uma observação no trimestre")});
    return r;
}

}  // namespace quodrel
