#pragma once
// What the check of the collected figures reads: every branch's stored
// figures of a quarter and the quarters before it, in one statement.
#include <string>
#include <vector>

#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "scoring/ConferenciaFiguras.h"

namespace quodrel {

class ConferenciaCentral {
public:
    explicit ConferenciaCentral(TVumoIBDatabase& db);

    // The rows of every branch in those quarters: the branch, the quarter,
    // when it was collected and each collected figure.
    std::vector<LinhaConferencia> LerLinhas(const std::vector<TrimestreAno>& trimestres);
    // The statement of the last reading, line by line.
    const std::vector<std::string>& Comando() const { return Qry_Conferencia.SQL().Linhas(); }

private:
    TVumoIBQuery Qry_Conferencia;
    TVumoIBTransaction Tr_Conferencia;
};

}  // namespace quodrel
