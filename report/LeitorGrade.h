#pragma once
// The results grid's cells read from the results dataset, the one place where
// what a cell shows is decided, for the grid, the exports and whatever else
// reads a quarter: every cell's text (in the locale), value, colours, band,
// tooltip and alignment, and every column's caption, format and width. Rows
// are in the dataset's current order; columns are the fields given.
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FormatoNumero.h"
#include "data/Valor.h"
#include "scoring/Catalogo.h"
#include "scoring/ConferenciaFiguras.h"
#include "scoring/CorCelula.h"

class QPalette;

namespace quodrel {

class TCampo;
class TDataSetMemoria;

// The fields of the results grid's columns: "Normal" (mode 0) or the calculated ones (mode 1).
std::vector<std::string> CamposGrade1(int modo);

// What a cell's colours depend on besides its row: the grid's base colour
// (the colour of "Folha/Fat" and "Fat/Func") and its selection's colours.
// Without a grid: a white base, and a selection in white with black text.
struct CoresGrade {
    uint32_t janela = kCorBranca;
    uint32_t selecao = kCorBranca;
    uint32_t textoSelecao = kCorPreta;
};
CoresGrade CoresDaPaleta(const QPalette& paleta);

// What a cell is painted with (Windows colour values), plain and when it is
// the selected cell.
struct CoresCelula {
    uint32_t fundo = kCorBranca, fonte = kCorPreta;
    uint32_t fundoSelecionada = kCorBranca, fonteSelecionada = kCorPreta;
};

class LeitorGrade {
public:
    explicit LeitorGrade(const TDataSetMemoria& ds);

    // The field each column shows. The first colunasGrade1 columns are the
    // results grid's, coloured by what the scoring found; the others belong
    // to another grid on the same rows (the growth page's).
    void DefinirCampos(std::vector<std::string> campos, size_t colunasGrade1);
    const std::vector<std::string>& Campos() const { return campos_; }
    int Colunas() const { return static_cast<int>(campos_.size()); }
    // The rows of the open dataset; none when it is closed.
    int Linhas() const;
    // The catalogue's column of a results grid column; nullptr for another
    // field and for the other grid's columns.
    const ColunaGrade* Coluna(int coluna) const { return colunas_[static_cast<size_t>(coluna)]; }
    // Numbers and dates are written in the locale in force when this is
    // called (at construction, and by the grid with each new set of rows).
    void LerLocal();

    // The field's display label (what the column's title shows).
    QString Legenda(int coluna) const;
    // What the column's title shows when the pointer rests on it: the field's
    // name written out and what it is, then, for a column the scoring
    // colours, how its colour is decided.
    QString DicaDoTitulo(int coluna) const;
    // The field's display format; empty for none.
    std::string Formato(int coluna) const;
    // The catalogue's initial width of a results grid column, in the grid's
    // pixels; 0 for the other columns.
    int Largura(int coluna) const;
    // How the column's text sits in its cell (Qt alignment flags).
    int Alinhamento(int coluna) const;

    // Cells are addressed by their position in the current order (from 0).
    // The row's place in load order; -1 outside the rows.
    int LinhaFisica(int linha) const;
    // The field's display format in the locale's separators, nothing for a
    // null or for an observation (whose colour says that there is one).
    QString Texto(int linha, int coluna) const;
    // The same text written into destino, whose storage is kept: the grid
    // writes every cell's text into one string without allocating for it.
    void EscreverTexto(int linha, int coluna, QString& destino) const;
    // As the results hold it; a null outside the rows and for a field the rows lack.
    const Valor& ValorDe(int linha, int coluna) const;
    // What a pointer resting on the cell shows: the observation's whole text
    // in the "Obs" column; for an indicator's cell in the Índices and Pontos
    // views, and for the concept, whose two decimals may hide what decided
    // the colour, the full value the colour was decided by, the band and the
    // band's limits (resultado and p: what the scoring found for the row and
    // the quarter's parameters; without them, nothing); nothing for the
    // other cells.
    std::optional<QString> Dica(int linha, int coluna, const ResultadoLinha* resultado = nullptr,
                                const TParametrosTrimestre* p = nullptr) const;
    bool TemObservacao(int linha) const;
    // resultado is what the scoring found for the row (nullptr: nothing; the
    // cell then keeps its column's colours).
    CoresCelula Cores(int linha, int coluna, const ResultadoLinha* resultado, const CoresGrade& grade) const;
    // The band whose colour the cell shows; SemFaixa for none.
    int Faixa(int coluna, const ResultadoLinha* resultado) const;

    // The check of the rows' figures (nullptr: none), which the cells' marks
    // and tooltips tell of; it must outlive this or be replaced.
    void DefinirConferencia(const ConferenciaTrimestre* c) { conferencia_ = c; }
    // Whether the cell carries a flag of the check (and so its mark).
    bool Sinalizada(int linha, int coluna) const;
    // Each of the cell's flags in words, one a line; nothing for none.
    std::optional<QString> DicaConferencia(int linha, int coluna) const;

private:
    std::optional<QString> DicaDaFaixa(int linha, const ColunaGrade& g, const ResultadoLinha& r,
                                       const TParametrosTrimestre& p) const;
    // A stored or calculated figure of a row by its field's name; 0 for a null or a field the rows lack.
    double Figura(int fisica, std::string_view campo) const;

    // Where each column's field sits in the dataset's rows, found once per
    // load instead of by name for every cell; -1 where the field is absent.
    void ResolverCampos() const;
    const TCampo* CampoDaColuna(int coluna) const;

    // A column's colours where no rule of the scoring applies.
    struct CorColuna {
        uint32_t fundo = kCorBranca;
        bool daJanela = false;  // the grid's base colour instead of fundo
        uint32_t fonte = kCorPreta;
    };

    const TDataSetMemoria& ds_;
    std::vector<std::string> campos_;
    std::vector<const ColunaGrade*> colunas_;
    std::vector<CorColuna> coresColunas_;
    std::vector<bool> obs_;  // the column shows the observation
    mutable std::vector<int> indiceCampo_;
    mutable int indiceObs_ = -1;
    mutable int indiceFilial_ = -1;
    // The dataset's structure the indices above were found in.
    mutable unsigned estrutura_ = 0;
    mutable bool resolvido_ = false;
    QLocale local_;
    LocaisNumero locais_;
    const ConferenciaTrimestre* conferencia_ = nullptr;
    std::vector<const Sinalizacao*> SinalizacoesDe(int linha, int coluna) const;
};

}  // namespace quodrel
