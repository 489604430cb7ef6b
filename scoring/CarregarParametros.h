#pragma once
#include "TParametrosTrimestre.h"

namespace quodrel {

class TVumoIBQuery;
class TVumoIBTransaction;

// Loads the quarter's thresholds and modifiers: a key without a row keeps the
// values it had (those of the quarter opened before).
void CarregarIndices(TParametrosTrimestre& p, TVumoIBQuery& Qry_Indices, TVumoIBTransaction& Tr_Indices,
                     int trimestre, int ano);
// Loads the quarter's weights, band percentages and salary bases from its
// first row; all 0 without one.
void CarregarPesos(TParametrosTrimestre& p, TVumoIBQuery& Qry_Pesos, TVumoIBTransaction& Tr_Pesos, int trimestre,
                   int ano);

}  // namespace quodrel
