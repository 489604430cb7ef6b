#include "ConferenciaGrade.h"

#include <QPainter>
#include <algorithm>

namespace quodrel {

namespace {

bool TemColunaPropria(std::string_view coluna) {
    for (size_t i = 0; i < kNumIndicadores; ++i)
        if (kIndicadores[i].colunaA == coluna) return true;
    return false;
}

// Pixels with x + y below this, from the corner: small enough to stay clear
// of a text that starts two pixels in and is centred in its row.
constexpr int kLadoMarca = 5;

}  // namespace

std::vector<const Sinalizacao*> SinalizacoesDaCelula(const ConferenciaTrimestre& c, std::string_view filial,
                                                     const ColunaGrade& coluna) {
    if (coluna.papel == PapelColuna::Indicador)
        return c.DaColuna(filial, kIndicadores[static_cast<size_t>(coluna.indicador)].colunaA);
    std::vector<const Sinalizacao*> r;
    if (coluna.papel != PapelColuna::Loja || coluna.campoNormal != "FILIAL") return r;
    for (const Sinalizacao& s : c.Sinalizacoes())
        if (s.filial == filial && s.figura >= 0 && !TemColunaPropria(s.Coluna())) r.push_back(&s);
    return r;
}

void DesenharMarcaConferencia(QPainter& p, const QRect& celula) {
    // Row by row, whole pixels: the same ones whatever the painter's hints.
    for (int y = 0; y < kLadoMarca && y < celula.height(); ++y)
        p.fillRect(QRect(celula.x(), celula.y() + y, std::min(kLadoMarca - y, celula.width()), 1), kCorMarcaConferencia);
}

}  // namespace quodrel
