// The legend's items read the quarter's band percentages and the concept's
// blue threshold, in the locale, with the very colours the grid paints.
#include <gtest/gtest.h>

#include "report/Cores.h"
#include "report/Legenda.h"
#include "scoring/CorCelula.h"
#include "scoring/TParametrosTrimestre.h"

namespace quodrel {
namespace {

// Builds quarter parameters with a different percentage per band and one blue threshold, then
// compares each legend item's colour, title and text in display order. The percentages are stored
// from red up to blue, while the legend runs from blue down, so the 100 stored last must come out
// in the first item and the 10 stored first in the fourth.
TEST(Legenda, FaixasDoTrimestreECelulasComAsCoresDaGrade) {
    TParametrosTrimestre p;
    p.variacao = {10, 40, 75, 100};  // red, yellow, green, blue
    p.limites[static_cast<size_t>(kChaveConceito)].AZUL = 85.5;
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const auto l = Legenda(p, br);
    // Stops the test on a mismatch, since the loop below runs to l.size() and would index past the
    // eight expected entries.
    ASSERT_EQ(l.size(), 8u);
    const struct {
        uint32_t cor;
        const char* titulo;
        const char* texto;
    } esperado[] = {
        {kCorAzul, "Azul", "faixa mais alta: rende 100,00 % do peso"},
        {kCorVerde, "Verde", "rende 75,00 % do peso"},
        {kCorAmarela, "Amarelo", "rende 40,00 % do peso"},
        {kCorVermelha, "Vermelho", "faixa mais baixa: rende 10,00 % do peso"},
        {kCorBranca, "Sem cor", "o índice não caiu em nenhuma faixa (ou a linha parou numa divisão por zero)"},
        {kCorPremioDevido, "Premiação devida", "o conceito alcançou o limite azul do conceito (85,50)"},
        {kCorPremioNaoDevido, "Premiação não devida", "o conceito ficou abaixo do limite azul do conceito (85,50)"},
        {kCorComObservacao, "Obs", "a filial tem uma observação no trimestre"},
    };
    for (size_t i = 0; i < l.size(); ++i) {
        EXPECT_EQ(l[i].cor, esperado[i].cor) << i;
        EXPECT_EQ(l[i].titulo, QString::fromUtf8(esperado[i].titulo)) << i;
        EXPECT_EQ(l[i].texto, QString::fromUtf8(esperado[i].texto)) << i;
    }
    // The bands alone give four items, half of the full legend.
    EXPECT_EQ(LegendaDasFaixas(p, br).size(), 4u);
    EXPECT_EQ(NomeDaFaixa(SemFaixa), "Sem faixa");
}

}  // namespace
}  // namespace quodrel
