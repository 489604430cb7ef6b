#pragma once
// The ranking as the user sees it, ready to leave the screen: the grid's
// columns with their captions, each cell's text, value and colours as the
// grid paints them, the rows in the grid's order, and the summary panel.
#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Valor.h"
#include "scoring/CalculoPremiacao.h"
#include "scoring/ResumoTrimestre.h"

namespace quodrel {

class SessaoTrimestre;

struct CelulaRanking {
    QString texto;   // as the grid shows it, in the locale
    Valor valor;     // as the results hold it
    uint32_t fundo;  // Windows colour values
    uint32_t fonte;
    int alinhamento;  // Qt alignment flags
};

struct ColunaRanking {
    std::string campo;
    QString legenda;
    std::string formato;  // the field's display format; empty for none
    int largura;          // in the grid's pixels
};

struct TabelaRanking {
    ModoVisualizacao modo = ModoVisualizacao::Normal;
    std::vector<ColunaRanking> colunas;
    std::vector<std::vector<CelulaRanking>> linhas;
};

struct QuadroRanking {
    int trimestre = 0, ano = 0;
    ModoVisualizacao modo = ModoVisualizacao::Normal;  // the view in force
    ResumoTrimestre resumo;
    CoresResumo cores;
    std::array<TabelaRanking, 3> tabelas;  // Normal, Índices, Pontos
    const TabelaRanking& EmVigor() const { return tabelas[static_cast<size_t>(modo)]; }

    QString Titulo() const;
    // The summary panel's four captions and texts, as the window shows them.
    std::array<std::pair<QString, QString>, 4> Resumo() const;
};

// Reads the session's quarter in each view (calculating it again in each and
// coming back to the view in force); the summary rectangles take the given
// colours, or those an opening from white gives them.
QuadroRanking MontarQuadro(SessaoTrimestre& sessao, const CoresResumo* cores = nullptr);

}  // namespace quodrel
