#pragma once
// The ranking as the user sees it, ready to leave the screen: the grid's
// columns with their captions, each cell as the grid shows it (LeitorGrade),
// the rows in the grid's order, and what stands around them (the title, the
// firm, the summary panel, the legend, who issued it and when).
//
// The rows are read where they are: a VisaoRanking walks the session's rows
// of one view without copying them, so that an export of many branches holds
// one row (or one page of rows) at a time.
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Legenda.h"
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
    const ColunaGrade* catalogo = nullptr;  // the catalogue's column it is
};

// One view of the session's quarter as the grid shows it, read in place: the
// columns once, then any row's cells on demand, in the grid's order. It reads
// the rows as they are calculated now; it must not outlive them.
class VisaoRanking {
public:
    explicit VisaoRanking(const SessaoTrimestre& sessao, const CoresGrade& grade = {});
    VisaoRanking(const VisaoRanking&) = delete;
    VisaoRanking& operator=(const VisaoRanking&) = delete;

    ModoVisualizacao Modo() const { return modo_; }
    const std::vector<ColunaRanking>& Colunas() const { return colunas_; }
    int Linhas() const { return leitor_.Linhas(); }
    // Every cell of row r (from 0) into linha, one per column; a caller that
    // passes the same vector row after row reuses its storage. Without
    // textos the cells' texts stay empty, for a reader that writes the
    // values (formatting them is most of a row's reading).
    void LerLinha(int r, std::vector<CelulaRanking>& linha, bool textos = true) const;
    // A cell's value alone, as the results hold it, for a reader that needs no more.
    const Valor& ValorDe(int r, int coluna) const { return leitor_.ValorDe(r, coluna); }

private:
    const SessaoTrimestre& sessao_;
    CoresGrade grade_;
    ModoVisualizacao modo_;
    LeitorGrade leitor_;
    std::vector<ColunaRanking> colunas_;
    std::vector<int> alinhamentos_;  // per column: a column's cells all sit alike
};

// A view read whole.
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

// What stands around the rows of a quarter's ranking.
struct QuadroRanking {
    int trimestre = 0, ano = 0;
    ModoVisualizacao modo = ModoVisualizacao::Normal;  // the view in force
    ResumoTrimestre resumo;
    CoresResumo cores;
    QString empresa;                  // the firm's name; empty when the host's ini gives none
    QString usuario;                  // who issued it; empty when nobody is named
    QDateTime emitido;                // when it was read
    std::vector<ItemLegenda> legenda;  // what the colours mean in this quarter

    // "Ranking das filiais — 3º Trimestre de 2024 — Normal", in the view in force or the one given.
    QString Titulo() const { return Titulo(modo); }
    QString Titulo(ModoVisualizacao m) const;
    std::array<FiguraResumo, 4> Resumo() const { return PainelResumo(resumo, cores); }
    // "Emitido em 25 dez. 2026, 14:05, por SYSDBA", in the locale.
    QString Emissao() const;
};

// The session's quarter as it stands, without its rows; the summary
// rectangles take the given colours, or those an opening from white gives them.
QuadroRanking LerQuadro(const SessaoTrimestre& sessao, const CoresResumo* cores = nullptr);

// Each view in turn (Normal, Índices, Pontos), the rows calculated again in
// each, then the view in force back as it was.
void PercorrerVisoes(SessaoTrimestre& sessao, const std::function<void(const VisaoRanking&)>& ler);

// The session's quarter in its view as calculated now, read whole.
TabelaRanking LerTabela(const SessaoTrimestre& sessao, const CoresGrade& grade = {});
// The three views read whole (Normal, Índices, Pontos).
std::array<TabelaRanking, 3> LerTresVisoes(SessaoTrimestre& sessao);

}  // namespace quodrel
