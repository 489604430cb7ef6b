#pragma once
// A quarter's rows of the two parameter tables: as read, as a save of a set
// writes them, what changed between two states of them (for the change
// history), and the statements that read, delete and insert them.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ComandosParametros.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/UnidadeTrabalho.h"
#include "data/Valor.h"
#include "scoring/TParametrosTrimestre.h"
#include "session/Historico.h"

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
// The unit's quarter's rows of a table, read through it as what its change
// replaces.
LinhasDoTrimestre LerParaSubstituir(UnidadeTrabalho& u, TVumoIBQuery& q, std::string_view tabela);

void ExcluirDoTrimestre(UnidadeTrabalho& u, TVumoIBQuery& q, std::string_view tabela, int trimestre, int ano);
// Each row inserted with its own values but the quarter and year, the column
// list taken from the rows themselves. Rows too many for the unit's final
// statement are staged under the quarter and year negated (no reader selects
// them) and moved in by it, after what it deletes.
void InserirLinhas(UnidadeTrabalho& u, TVumoIBQuery& q, const LinhasDoTrimestre& l, int trimestre, int ano);
// What a dead writer of the quarter staged in the two tables, for the next
// one that takes the quarter to clear.
std::vector<std::string> LimpezaParametros(int trimestre, int ano);

// The modifiers a save writes for the key at position k of kChavesLimites:
// the set's own for VARIEDADE and LINHAS, 0 everywhere else.
std::array<double, kColunasModificador> ModificadoresGravados(const TParametrosTrimestre& p, size_t k);

// The quarter's rows replaced by the set's: both tables deleted, one
// thresholds row per key, then the weights row. Returns the rows written, as
// they will read back.
ParametrosDoTrimestre EscreverParametros(UnidadeTrabalho& u, TVumoIBQuery& q, int trimestre, int ano,
                                         const TParametrosTrimestre& p);

// Key by key (the weights row is the key "PESOS"): the number of rows when it
// changed (a duplicate, or a key that came or went), and every value of the
// key's first row that differs, null where the key has no row any more.
std::vector<MudancaHistorico> Diferencas(std::string_view acao, int trimestre, int ano,
                                         const ParametrosDoTrimestre& antes, const ParametrosDoTrimestre& depois);

}  // namespace quodrel::central
