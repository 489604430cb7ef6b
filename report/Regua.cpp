/*
 * Maps an indicator's values onto a horizontal scale and paints it as coloured bands, limit marks
 * and an arrow at the index. Marcas feeds Extensao, both feed Trechos, and Fracao and Valor use
 * those stretches to convert in opposite directions. The scale is linear only within a stretch, so
 * drawing code must convert through these two methods. DesenharReguaComValores draws the same bar
 * and adds the figures around it.
 */
#include "Regua.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "Cores.h"
#include "scoring/RastroCalculo.h"

namespace quodrel {

// A penalty has no limits to compare: zero is blue and anything above it red, with nothing
// between.
int Regua::Faixa(double x) const {
    if (penalidade) return x > 0 ? Vermelha : Azul;
    return ClassificarFaixa(x, limites, direcao);
}

std::vector<double> Regua::Marcas() const {
    std::vector<double> m;
    if (penalidade) m = {0.0};
    else
        for (const ColunaLimite& c : kColunasLimites) m.push_back(limites.*c.membro);
    // Sorting has to precede unique, which drops only neighbouring equals. Limits 80, 80, 95, 95,
    // 100 and 100 leave the marks 80, 95 and 100.
    std::sort(m.begin(), m.end());
    m.erase(std::unique(m.begin(), m.end()), m.end());
    return m;
}

// Takes in the marks and a finite index, then adds 15 % on each side. Marks from 80 to 100 with
// index 110 span 30, so the ruler runs from 75.5 to 114.5. When all values coincide the margin is
// at least 1, which keeps the width above zero for the divisions in Fracao.
std::pair<double, double> Regua::Extensao() const {
    std::vector<double> v = Marcas();
    if (indice && std::isfinite(*indice)) v.push_back(*indice);
    const auto [mn, mx] = std::minmax_element(v.begin(), v.end());
    double lo = *mn, hi = *mx;
    const double margem = hi > lo ? (hi - lo) * 0.15 : std::max(1.0, std::abs(lo) * 0.15);
    return {lo - margem, hi + margem};
}

// Gives inner stretches equal room, however narrow their range, and the two outer ones half as
// much. Ends 75.5 and 114.5 with marks 80, 95 and 100 weigh 0.5, 1, 1 and 0.5, which become 1/6,
// 1/3, 1/3 and 1/6.
void Regua::Trechos(std::vector<double>& pontos, std::vector<double>& pesos) const {
    const auto [lo, hi] = Extensao();
    pontos = {lo};
    for (const double m : Marcas())
        if (m > pontos.back() && m < hi) pontos.push_back(m);
    pontos.push_back(hi);
    pesos.assign(pontos.size() - 1, 1.0);
    if (pesos.size() > 1) pesos.front() = pesos.back() = 0.5;
    double total = 0;
    for (const double p : pesos) total += p;
    for (double& p : pesos) p /= total;
}

// With those stretches, 90 lies 10/15 into the second: 1/6 + 1/3 * 10/15 = 0.389. Values beyond
// the ends give 0 or 1.
double Regua::Fracao(double valor) const {
    std::vector<double> pontos, pesos;
    Trechos(pontos, pesos);
    if (valor <= pontos.front()) return 0;
    double inicio = 0;
    for (size_t i = 0; i + 1 < pontos.size(); ++i) {
        if (valor < pontos[i + 1]) return inicio + pesos[i] * (valor - pontos[i]) / (pontos[i + 1] - pontos[i]);
        inicio += pesos[i];
    }
    return 1;
}

// Inverse of Fracao: 0.389 leads back to about 90. The last stretch takes whatever remains, since
// the summed weights may miss 1 by rounding.
double Regua::Valor(double fracao) const {
    std::vector<double> pontos, pesos;
    Trechos(pontos, pesos);
    double inicio = 0;
    for (size_t i = 0; i + 1 < pontos.size(); ++i) {
        if (fracao < inicio + pesos[i] || i + 2 == pontos.size())
            return pontos[i] + (pontos[i + 1] - pontos[i]) * std::clamp((fracao - inicio) / pesos[i], 0.0, 1.0);
        inicio += pesos[i];
    }
    return pontos.back();
}

// A penalty is accepted without limits; another indicator whose trace has none gets no ruler.
std::optional<Regua> ReguaDoIndicador(const Indicador& ind, const RastroIndicador& r) {
    Regua g;
    g.direcao = ind.direcao;
    g.indice = r.indice;
    if (ind.formula == Formula::Penalidade) g.penalidade = true;
    else if (r.limites) g.limites = *r.limites;
    else return std::nullopt;
    return g;
}

void DesenharRegua(QPainter& p, const QRectF& area, const Regua& r) {
    const double largura = area.width();
    auto xDe = [&](double v) { return area.left() + r.Fracao(v) * largura; };
    const QRectF barra(area.left(), area.top() + area.height() / 3, largura, area.height() * 2 / 3);
    p.save();
    // Without this, neighbouring bands that meet at a fraction of a pixel would blend into a
    // visible seam.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    // Each run of one band as one rectangle: a few shapes, whatever the width.
    constexpr int kPassos = 240;
    // Each step is sampled at its middle, clear of the step's own edges, where a limit may fall.
    int inicio = 0, faixa = r.Faixa(r.Valor(0.5 / kPassos));
    for (int i = 1; i <= kPassos; ++i) {
        // The -1 after the last step ends the run still open, so the final band is drawn too.
        const int f = i < kPassos ? r.Faixa(r.Valor((i + 0.5) / kPassos)) : -1;
        if (f == faixa) continue;
        const double x0 = barra.left() + largura * inicio / kPassos, x1 = barra.left() + largura * i / kPassos;
        p.setBrush(faixa == SemFaixa ? QColor(Qt::white) : CorQt(CorDaFaixa(faixa)));
        p.drawRect(QRectF(x0, barra.top(), x1 - x0, barra.height()));
        inicio = i;
        faixa = f;
    }
    p.setBrush(Qt::NoBrush);
    // Width 0 is a cosmetic pen: one pixel wide at any scale of the painter.
    p.setPen(QPen(QColor(96, 96, 96), 0));
    p.drawRect(barra);
    for (const double m : r.Marcas()) {
        const double x = xDe(m);
        p.drawLine(QPointF(x, barra.top()), QPointF(x, barra.bottom()));
    }
    if (r.indice && std::isfinite(*r.indice)) {
        const double x = std::clamp(xDe(*r.indice), area.left(), area.right());
        const double a = area.height() / 3;
        QPainterPath seta;
        seta.moveTo(x - a * 0.6, area.top());
        seta.lineTo(x + a * 0.6, area.top());
        seta.lineTo(x, barra.top() + a * 0.5);
        seta.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(32, 32, 32));
        p.drawPath(seta);
    }
    p.restore();
}

void DesenharReguaComValores(QPainter& p, const QRectF& area, const Regua& r, const QLocale& local) {
    const QFontMetricsF m(p.font());
    const double linha = m.height() + 2;
    // One text line is kept free above for the index and one below for the limits; the bar area
    // never drops under 8 units, even in a low area.
    const QRectF regua(area.left(), area.top() + linha, area.width(), std::max(8.0, area.height() - 2 * linha));
    DesenharRegua(p, regua, r);
    auto xDe = [&](double v) { return area.left() + r.Fracao(v) * area.width(); };
    // Six significant digits at most, without an exponent or trailing zeros:
    // a picture's label, the full value being written beside it.
    auto texto = [&](double v) {
        // The order of magnitude sets the decimals: 80 has order 1 and gets 4, 0.05 has order -2
        // and gets 7. Zero is set apart because its logarithm is not finite.
        const int ordem = v == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(v))));
        QString t = local.toString(v, 'f', std::clamp(5 - ordem, 0, 12));
        const QString ponto = local.decimalPoint();
        // Zeros are trimmed only after a decimal point, otherwise 100 000 would lose its own.
        if (t.contains(ponto)) {
            while (t.endsWith(QLatin1Char('0'))) t.chop(1);
            if (t.endsWith(ponto)) t.chop(ponto.size());
        }
        return t;
    };
    // A text centred at x, moved inside the area.
    auto caixa = [&](const QString& t, double x, double y) {
        const double w = m.horizontalAdvance(t);
        // The inner max keeps the upper bound from falling below the lower one when the text is
        // wider than the area, which std::clamp does not allow.
        const double esquerda = std::clamp(x - w / 2, area.left(), std::max(area.left(), area.right() - w));
        return QRectF(esquerda, y, w, linha);
    };
    p.save();
    p.setPen(QColor(32, 32, 32));
    if (r.indice && std::isfinite(*r.indice)) {
        const QString t = texto(*r.indice);
        p.drawText(caixa(t, std::clamp(xDe(*r.indice), area.left(), area.right()), area.top()), Qt::AlignCenter, t);
    }
    p.setPen(QColor(80, 80, 80));
    double fim = -1e300;
    for (const double v : r.Marcas()) {
        const QString t = texto(v);
        const QRectF c = caixa(t, xDe(v), regua.bottom() + 1);
        // Marks come in ascending order, so comparing with the last label drawn is enough. One
        // that would come closer than a space is left out, though its line on the bar remains.
        if (c.left() < fim + m.horizontalAdvance(QLatin1Char(' '))) continue;
        p.drawText(c, Qt::AlignCenter, t);
        fim = c.right();
    }
    p.restore();
}

}  // namespace quodrel
