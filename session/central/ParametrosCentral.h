#pragma once
// A quarter's scoring parameters on the central database: the thresholds
// (CONFIG_QUODREL, one row per key) and the weights, band percentages and
// salaries (PESOS_QUODREL, one row), loaded into the set, saved from it,
// copied to another quarter and read as they are stored.
#include <functional>
#include <string>
#include <string_view>

#include "HistoricoCentral.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/UnidadeTrabalho.h"
#include "scoring/TParametrosTrimestre.h"
#include "session/ParametrosArmazenados.h"

namespace quodrel {

namespace central {
struct ParametrosDoTrimestre;
}

class ParametrosCentral {
public:
    ParametrosCentral(TVumoIBDatabase& db, HistoricoCentral& historico);

    // Thresholds of the quarter into p: a key without a row keeps what p had.
    void CarregarIndices(TParametrosTrimestre& p, int trimestre, int ano);
    // Weights, band percentages and salaries: without a row every one reads 0.
    void CarregarPesos(TParametrosTrimestre& p, int trimestre, int ano);

    // The quarter's thresholds (one row per key) and weights (one row)
    // replaced by p's, all or nothing, with the history of what changed.
    // Refused at once (EErroOcupado) while another writer holds the quarter.
    void GravarParametros(int trimestre, int ano, const TParametrosTrimestre& p);
    // The stored rows of one quarter copied onto another, every column as it
    // is but the quarter and year; all or nothing, as GravarParametros.
    void CopiarIndices(int deTrimestre, int deAno, int paraTrimestre, int paraAno);
    // What the quarter has stored, without the carry-over of the loaded set.
    ParametrosArmazenados LerParametrosArmazenados(int trimestre, int ano);

private:
    void AbrirDoTrimestre(TVumoIBQuery& q, TVumoIBTransaction& tr, std::string_view tabela, int trimestre, int ano);
    // The quarter's parameter rows replaced by what escrever writes, the
    // quarter taken for operacao first; recusada opens what a refused save is told.
    void SubstituirParametros(int trimestre, int ano, std::string_view acao, const OperacaoTrimestre& operacao,
                              const std::string& recusada,
                              const std::function<central::ParametrosDoTrimestre(UnidadeTrabalho&)>& escrever);

    TVumoIBDatabase& db_;
    HistoricoCentral& historico_;
    TVumoIBQuery Qry_Indices;
    TVumoIBTransaction Tr_Indices;
    TVumoIBQuery Qry_Pesos;
    TVumoIBTransaction Tr_Pesos;
    TVumoIBQuery Qry_GKIV;  // the writes, in their unit's transaction
    TVumoIBQuery Qry_GKIV2;  // whole rows read: a copy's source, what a quarter has stored
    TVumoIBTransaction Tr_GKIV2;
    TVumoIBQuery Qry_Antes;  // what a save replaces, read in its unit
};

}  // namespace quodrel
