#pragma once
// The ranking as the user sees it, ready to leave the screen: the grid's
// columns with their captions, each cell as the grid shows it (LeitorGrade),
// the rows in the grid's order, and the summary panel.
#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "LeitorGrade.h"
#include "data/Valor.h"
#include "scoring/CalculoPremiacao.h"
#include "scoring/ResumoTrimestre.h"

namespace quodrel {

class SessaoTrimestre;

struct CelulaRanking {
    QString texto;      // as the grid shows it, in the locale
    Valor valor;        // as the results hold it
    CoresCelula cores;  // Windows colour values
    int faixa;          // the band the cell shows; SemFaixa for none
    QString dica;       // its tooltip; empty for none
    int alinhamento;    // Qt alignment flags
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

// One figure of the summary panel: its caption, its text as the window shows
// it, the value with its display format, and its rectangle's colour.
struct FiguraResumo {
    QString legenda;
    QString texto;
    double valor;
    std::string_view formato;
    uint32_t cor;
};
// The summary panel left to right: Meta, Trim. Atual, Conceito, Premiação.
std::array<FiguraResumo, 4> PainelResumo(const ResumoTrimestre& resumo, const CoresResumo& cores);

struct QuadroRanking {
    int trimestre = 0, ano = 0;
    ModoVisualizacao modo = ModoVisualizacao::Normal;  // the view in force
    ResumoTrimestre resumo;
    CoresResumo cores;
    std::array<TabelaRanking, 3> tabelas;  // Normal, Índices, Pontos
    const TabelaRanking& EmVigor() const { return tabelas[static_cast<size_t>(modo)]; }

    // "Ranking das filiais — 3º Trimestre de 2024 — Normal", in the view in force.
    QString Titulo() const;
    std::array<FiguraResumo, 4> Resumo() const { return PainelResumo(resumo, cores); }
};

// The session's quarter in its view as calculated now, in the grid's order.
TabelaRanking LerTabela(const SessaoTrimestre& sessao, const CoresGrade& grade = {});

// Reads the session's quarter in each view (calculating it again in each and
// coming back to the view in force); the summary rectangles take the given
// colours, or those an opening from white gives them.
QuadroRanking MontarQuadro(SessaoTrimestre& sessao, const CoresResumo* cores = nullptr);

}  // namespace quodrel
