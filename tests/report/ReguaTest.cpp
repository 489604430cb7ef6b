// The ruler colours each value by the band the rule gives it: drawn into an
// image, the pixel over a value has that band's colour, gaps are white and
// the marker stands over the index.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "report/Cores.h"
#include "report/Regua.h"
#include "tests/support/Artefatos.h"

namespace quodrel {
namespace {

QImage Desenhar(const Regua& r) {
    QImage img(480, 24, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    DesenharRegua(p, QRectF(0, 0, img.width(), img.height()), r);
    return img;
}

uint32_t CorEm(const QImage& img, const Regua& r, double valor) {
    const int x = static_cast<int>(r.Fracao(valor) * img.width());
    return CorWindows(img.pixelColor(x, img.height() - 3));
}

TEST(Regua, CadaValorComACorDaSuaFaixaELacunasEmBranco) {
    Regua r;
    // A rising indicator with a gap between yellow and green (95 to 97).
    r.limites = {105, 97, 105, 80, 95, 80};
    r.indice = 90;
    const QImage img = Desenhar(r);
    img.save(QString::fromStdString(teste::ArtefatoPng("regua-crescente")));
    EXPECT_EQ(CorEm(img, r, 77), kCorVermelha);
    EXPECT_EQ(CorEm(img, r, 88), kCorAmarela);
    EXPECT_EQ(CorEm(img, r, 96), 16777215u);
    EXPECT_EQ(CorEm(img, r, 101), kCorVerde);
    EXPECT_EQ(CorEm(img, r, 108), kCorAzul);
    // The marker: dark pixels at the top over the index, none far from it.
    const int xi = static_cast<int>(r.Fracao(90) * img.width());
    EXPECT_LT(img.pixelColor(xi, 1).lightness(), 80);
    EXPECT_GT(img.pixelColor(xi + 60, 1).lightness(), 200);

    Regua d;  // falling, as the band rule reads it: red from VERMELHO up, blue below AZUL
    d.direcao = Direcao::Decrescente;
    d.limites = {2, 2, 4, 4, 6, 6};
    EXPECT_EQ(d.Faixa(1.9), Azul);
    EXPECT_EQ(d.Faixa(3), Verde);
    EXPECT_EQ(d.Faixa(6), Vermelha);
    EXPECT_EQ(d.Marcas(), (std::vector<double>{2, 4, 6}));

    Regua pen;
    pen.penalidade = true;
    pen.indice = 0.01;
    EXPECT_EQ(pen.Faixa(0.01), Vermelha);
    EXPECT_EQ(pen.Faixa(0), Azul);
    const auto [a, b] = pen.Extensao();
    EXPECT_LT(a, 0);
    EXPECT_GT(b, 0.01);
}

// Thresholds far apart (green only from 1e9: never) leave every band in
// sight: each stretch between two thresholds has the same width, the index
// lies inside its own band, and the places go and come back.
TEST(Regua, LimitesDistantesDeixamCadaFaixaAVista) {
    Regua r;
    r.limites = {100, 1e9, 1e9, 0, 100, 0};
    r.indice = 50;
    const QImage img = Desenhar(r);
    img.save(QString::fromStdString(teste::ArtefatoPng("regua-distante")));
    EXPECT_EQ(CorEm(img, r, 50), kCorAmarela);
    EXPECT_EQ(CorEm(img, r, -1), kCorVermelha);
    EXPECT_EQ(CorEm(img, r, 5e8), kCorAzul);
    EXPECT_NEAR(r.Fracao(100) - r.Fracao(0), r.Fracao(1e9) - r.Fracao(100), 1e-9);
    EXPECT_GT(r.Fracao(100) - r.Fracao(0), 0.3);
    for (const double v : {-5.0, 0.0, 37.5, 100.0, 2e8, 1e9})
        EXPECT_NEAR(r.Valor(r.Fracao(v)), v, 1e-6 * std::max(1.0, std::abs(v))) << v;
    EXPECT_EQ(r.Fracao(-1e12), 0);
    EXPECT_EQ(r.Fracao(1e12), 1);
}

}  // namespace
}  // namespace quodrel
