/*
 * Puts into words what a closed quarter means: the sentence a refused writer reads, built from the
 * quarter's name and the closing date, and the query text that looks for the closing row.
 */
#include "FechamentoTrimestre.h"

#include <cstdio>

#include "NomeTrimestre.h"

namespace quodrel {

std::string DataDoFechamento(DataHora momento) {
    const DataCivil c = Civil(DataDeDataHora(momento));
    char b[16];
    // The time of day is dropped and the numbers are zero-padded: 5 March 2026 gives "05/03/2026".
    std::snprintf(b, sizeof b, "%02d/%02d/%04d", c.dia, c.mes, c.ano);
    return b;
}

std::string FraseFechado(int trimestre, int ano, DataHora momento, const std::string& usuario) {
    return "O " + NomeTrimestre(trimestre, ano) + " está fechado desde " + DataDoFechamento(momento) + " (" +
           usuario + "). Reabra-o para alterar.";
}

std::string ConsultaFechado(int trimestre, int ano) {
    return "SELECT MOMENTO, USUARIO FROM " + std::string(kTabelaFechamento) + " WHERE TRIMESTRE = " +
           std::to_string(trimestre) + " AND ANO = " + std::to_string(ano);
}

}  // namespace quodrel
