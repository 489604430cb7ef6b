#pragma once
// The quarter's results below the window: the results query with its
// calculation, the parameter queries and the ranking statement, over the
// central connection.
#include <string_view>

#include "CalculoPremiacao.h"
#include "TParametrosTrimestre.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"

namespace quodrel {

class TVumoIBDatabase;

// Display labels and formats of QUODREL's columns and the calculated fields
// of the results dataset.
void DefinirCamposPremiacao(TDataSetMemoria& ds);

class TPremiacao {
public:
    TPremiacao(TVumoIBDatabase& AIBKIV, TParametrosTrimestre& parametros);

    TVumoIBQuery Qry_Premiacao;
    TVumoIBTransaction Tr_Premiacao;
    TVumoIBQuery Qry_Indices;
    TVumoIBTransaction Tr_Indices;
    TVumoIBQuery Qry_Pesos;
    TVumoIBTransaction Tr_Pesos;
    TVumoIBQuery Qry_GKIV;
    TVumoIBTransaction Tr_GKIV;

    // What the calculation reads besides the row: set by the window from its
    // view button and growth boxes.
    ModoVisualizacao modo = ModoVisualizacao::Normal;
    Expectativas expectativas{};
    // Who is told that a column cannot be sorted on.
    IMensageiro* Avisos = &MensageiroPadrao();

    TParametrosTrimestre& Parametros() { return parametros_; }

    // Thresholds, then weights, of the quarter into the parameter set.
    void CarregarParametros(int trimestre, int ano);
    // Opens the quarter's rows, ordered by branch, each one scored as it loads.
    void AbrirResultados(int trimestre, int ano);
    // The title-click ranking: nothing for Posicao; the award and concept
    // fields store each row's value as IDX_GERAL (one transaction per row) and
    // sort by it; any other field sorts descending.
    void Classificar(std::string_view campo, int trimestre, int ano);

private:
    TParametrosTrimestre& parametros_;
    CalculadoraPremiacao calculadora_;
};

struct ResumoTrimestre {
    int linhas = 0;
    double meta = 0;        // Σ META_VENDA
    double trimestre = 0;   // Σ TRIMESTRE_ATUAL_GERAL
    double conceito = 0;    // Σ CONCEITO
    double premiacao = 0;   // Σ PREMIACAO_TOTAL of rows whose concept reaches the concept's blue
};
// Walks every row from the first and leaves the dataset on its first row.
ResumoTrimestre SomarResumo(TDataSetMemoria& ds, const TParametrosTrimestre& p);

}  // namespace quodrel
