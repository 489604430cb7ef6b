#include "Regua.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "Cores.h"
#include "scoring/RastroCalculo.h"

namespace quodrel {

int Regua::Faixa(double x) const {
    if (penalidade) return x > 0 ? Vermelha : Azul;
    return ClassificarFaixa(x, limites, direcao);
}

std::vector<double> Regua::Marcas() const {
    std::vector<double> m;
    if (penalidade) m = {0.0};
    else
        for (const ColunaLimite& c : kColunasLimites) m.push_back(limites.*c.membro);
    std::sort(m.begin(), m.end());
    m.erase(std::unique(m.begin(), m.end()), m.end());
    return m;
}

std::pair<double, double> Regua::Extensao() const {
    std::vector<double> v = Marcas();
    if (indice && std::isfinite(*indice)) v.push_back(*indice);
    const auto [mn, mx] = std::minmax_element(v.begin(), v.end());
    double lo = *mn, hi = *mx;
    const double margem = hi > lo ? (hi - lo) * 0.15 : std::max(1.0, std::abs(lo) * 0.15);
    return {lo - margem, hi + margem};
}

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
    const auto [lo, hi] = r.Extensao();
    const double largura = area.width();
    auto xDe = [&](double v) { return area.left() + (v - lo) / (hi - lo) * largura; };
    const QRectF barra(area.left(), area.top() + area.height() / 3, largura, area.height() * 2 / 3);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    // Each run of one band as one rectangle: a few shapes, whatever the width.
    constexpr int kPassos = 240;
    int inicio = 0, faixa = r.Faixa(lo + (hi - lo) * 0.5 / kPassos);
    for (int i = 1; i <= kPassos; ++i) {
        const int f = i < kPassos ? r.Faixa(lo + (hi - lo) * (i + 0.5) / kPassos) : -1;
        if (f == faixa) continue;
        const double x0 = barra.left() + largura * inicio / kPassos, x1 = barra.left() + largura * i / kPassos;
        p.setBrush(faixa == SemFaixa ? QColor(Qt::white) : CorQt(CorDaFaixa(faixa)));
        p.drawRect(QRectF(x0, barra.top(), x1 - x0, barra.height()));
        inicio = i;
        faixa = f;
    }
    p.setBrush(Qt::NoBrush);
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

}  // namespace quodrel
