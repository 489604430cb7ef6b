#pragma once
// The quarter's result rows (QUODREL) as the grid and the scoring read them,
// and the one value the module stores of a ranking, IDX_GERAL.
#include <map>
#include <optional>
#include <string>

#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"

namespace quodrel {

class ResultadosCentral {
public:
    explicit ResultadosCentral(TVumoIBDatabase& db);

    // The results dataset, one row per branch (its calculated fields are the
    // session's); loaded by CarregarTrimestre.
    TVumoIBQuery& Dados() { return Qry_Premiacao; }
    const TVumoIBQuery& Dados() const { return Qry_Premiacao; }

    // The quarter's rows, ordered by branch.
    void CarregarTrimestre(int trimestre, int ano);

    // The ranking's value of a branch, in a unit of its own. False, and
    // nothing written, when another writer holds the row (a collection of
    // the quarter, another user's save): the ranking is nobody's request.
    bool GravarIdxGeral(int trimestre, int ano, const std::string& filial, double valor);
    // Every branch's stored IDX_GERAL of the quarter (empty when null).
    std::map<std::string, std::optional<double>> LerIdxGeral(int trimestre, int ano);
    // Whether a stored IDX_GERAL is what writing valor would store.
    bool IdxGeralGravado(std::optional<double> gravado, double valor) const;

private:
    TVumoIBDatabase& db_;
    TVumoIBQuery Qry_Premiacao;
    TVumoIBTransaction Tr_Premiacao;
    TVumoIBQuery Qry_Leitura;
    TVumoIBTransaction Tr_Leitura;
    TVumoIBQuery Qry_GKIV;  // the writes, in their unit's transaction
};

}  // namespace quodrel
