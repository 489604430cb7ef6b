// The grid's texts placed from the font's advances and kernings land on the
// very pixels the painter's own text drawing gives them; what the layout
// shapes otherwise (a ligature, a combining mark, another script) is left to
// it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ui/FonteArial.h"
#include "ui/main/GlifosTexto.h"

namespace quodrel {
namespace {

QImage Desenhar(const QFont& fonte, const std::function<void(QPainter&)>& f) {
    QImage img(220, 24, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(fonte);
    p.setPen(QColor(200, 0, 0));
    f(p);
    return img;
}

TEST(GlifosTexto, OsMesmosPixelsDoDesenhoDoPintor) {
    for (const QFont& fonte : {Arial(9), Arial(12), Arial(11, true)}) {
        GlifosTexto g;
        g.DefinirFonte(fonte);
        const struct {
            const char* texto;
            bool direto;
        } casos[] = {
            {"1.234.567.890,12", true}, {"-0,00 %", true},     {"FILIAL 1134", true}, {"DELTA", true},
            {"AVATAR Tô Wá", true},     {"VARZEL I", true},    {"  1  ", true},       {"Tf", true},
            {"e\u0301", false},        {"Ωμέγα", false},      {"\u0627\u0644", false},
        };
        for (const auto& c : casos) {
            const QString texto = QString::fromUtf8(c.texto);
            GlifosTexto::Codigos codigos;
            const bool direto = g.Codificar(texto, codigos);
            EXPECT_EQ(direto, c.direto) << c.texto << " " << fonte.pixelSize();
            if (!direto) continue;
            const QPointF base(3.25, 4 + g.Ascendente());
            const QImage pintor = Desenhar(fonte, [&](QPainter& p) { p.drawText(base, texto); });
            const QImage glifos = Desenhar(fonte, [&](QPainter& p) { g.Desenhar(&p, base, codigos); });
            EXPECT_EQ(glifos, pintor) << c.texto << " " << fonte.pixelSize();
            EXPECT_EQ(g.Avanco(codigos), QFontMetricsF(fonte).horizontalAdvance(texto)) << c.texto;
            EXPECT_GE(g.Largura(codigos), g.Avanco(codigos)) << c.texto;
        }
    }
}

}  // namespace
}  // namespace quodrel
