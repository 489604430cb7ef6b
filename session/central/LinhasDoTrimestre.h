#pragma once
// A parameter table's rows of one quarter as read, and the statements that
// read, delete and insert them whole, every column as it is.
#include <string>
#include <string_view>
#include <vector>

#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/UnidadeTrabalho.h"
#include "data/Valor.h"

namespace quodrel::central {

// Every column in the order the database returns them.
struct LinhasDoTrimestre {
    std::string tabela;
    std::vector<std::string> colunas;
    std::vector<std::vector<Valor>> linhas;

    // The row's value of a column; null when the table has no such column.
    const Valor& Em(size_t linha, std::string_view coluna) const;
};

// Both parameter tables of a quarter, as read or as written.
struct ParametrosDoTrimestre {
    LinhasDoTrimestre limites, pesos;
};

inline constexpr std::string_view kTabelaLimites = "CONFIG_QUODREL";
inline constexpr std::string_view kTabelaPesos = "PESOS_QUODREL";

// Read in a transaction of tr's own, ended by the read.
LinhasDoTrimestre LerDoTrimestre(TVumoIBQuery& q, TVumoIBTransaction& tr, std::string_view tabela, int trimestre,
                                 int ano);
ParametrosDoTrimestre LerParametrosDoTrimestre(TVumoIBQuery& q, TVumoIBTransaction& tr, int trimestre, int ano);

void ExcluirDoTrimestre(UnidadeTrabalho& u, TVumoIBQuery& q, std::string_view tabela, int trimestre, int ano);
// Each row inserted with its own values but the quarter and year, the column
// list taken from the rows themselves.
void InserirLinhas(UnidadeTrabalho& u, TVumoIBQuery& q, const LinhasDoTrimestre& l, int trimestre, int ano);

// The same rows, in any order.
bool MesmasLinhas(const LinhasDoTrimestre& a, const LinhasDoTrimestre& b);

}  // namespace quodrel::central
