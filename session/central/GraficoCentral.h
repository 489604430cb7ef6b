#pragma once
// The history chart's rows: every result row from a year on.
#include <string>
#include <vector>

#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"

namespace quodrel {

class GraficoCentral {
public:
    explicit GraficoCentral(TVumoIBDatabase& db);

    // Every result row from anoInicial on, by year, quarter and branch.
    TDataSetMemoria& AbrirDesde(int anoInicial);
    // The statement of the last reading, line by line.
    const std::vector<std::string>& Comando() const { return Qry_Graficos.SQL().Linhas(); }

private:
    TVumoIBQuery Qry_Graficos;
    TVumoIBTransaction Tr_Graficos;
};

}  // namespace quodrel
