#pragma once
// The dates and neighbouring quarters that the collection derives from the
// selected quarter once per run.
#include <string>

#include "data/Valor.h"

namespace quodrel {

struct ValoresPeriodo {
    int q = 1, y = 2000;  // the selected quarter and year
    Data S, E;            // first and last day of the quarter
    int pq = 4, py = 1999;  // the previous quarter and its year
    int pm1 = 10, pm2 = 12; // first and last month of the previous quarter
    int tq = 4, ty = 1998;  // the quarter before q, one year back, and its year
};

ValoresPeriodo CalcularPeriodo(int trimestre, int ano);
// Upper-case name of the quarter's last month, as the balance sheet stores it.
std::string NomeMesFimTrimestre(int trimestre);
// 'mm/dd/yyyy' with its quotes, as the branch statements carry dates.
std::string DataLiteral(Data d);

}  // namespace quodrel
