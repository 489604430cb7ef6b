#pragma once
// What the ranking's colours mean, said once for the window's legend, the
// PDF, the workbook and the branch statements: the four bands with what each
// earns in the quarter on screen, a cell in no band, the award cells (due or
// not) and the observation cell.
#include <QLocale>
#include <QString>
#include <cstdint>
#include <vector>

#include "scoring/Catalogo.h"

namespace quodrel {

struct TParametrosTrimestre;
struct TLimitesIndicador;

struct ItemLegenda {
    uint32_t cor;      // Windows colour value
    QString titulo;    // "Azul"
    QString texto;     // "faixa mais alta: 100,00 % do peso"
    int faixa = 0;     // the band (1 to 4) for a band's item, else 0
};

// The bands from the best down, then the cells. The band percentages and the
// concept's blue threshold are the quarter's, written in the locale.
std::vector<ItemLegenda> Legenda(const TParametrosTrimestre& p, const QLocale& local = QLocale());

// Only the four bands, from the best down (what a branch statement shows).
std::vector<ItemLegenda> LegendaDasFaixas(const TParametrosTrimestre& p, const QLocale& local = QLocale());

// A band's name as a manager reads it: "Azul", "Verde", "Amarelo",
// "Vermelho"; "Sem faixa" for none.
QString NomeDaFaixa(int faixa);

// Where each band lies under a key's thresholds, in the order the band rule
// tests them: "vermelho abaixo de 80; amarelo de 80 até antes de 95; …".
QString DescreverFaixas(const TLimitesIndicador& limites, Direcao direcao, const QLocale& local = QLocale());

}  // namespace quodrel
