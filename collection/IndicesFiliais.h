#pragma once
// The expression indexes with which a branch's statements read only the
// year and the quarter they ask for (EXTRACT(YEAR FROM ...) and the
// quarter's expression, on the date columns they filter by) instead of the
// whole history; checked in a branch database and, on request only, created
// there (the branch databases belong to the ERP), with the statistics of
// every index recomputed so that the server's optimizer weighs them right.
#include <string>
#include <string_view>
#include <vector>

namespace quodrel {

class TVumoIBDatabase;

struct IndiceFilial {
    std::string_view tabela, coluna;
    std::string_view nome;  // the name it gets when it is created
    bool trimestre;         // the quarter's expression; else the year's

    // As the statements write it, the column unqualified.
    std::string Expressao() const;
};

// The eight indexes: year and quarter of PEDIDOS_MESTRE.DATA, CUSTO.REFERENCIA,
// CAIXAEMPRESARIAL.DATA and LOTES_DEVOLUCOES.DATA_HORA.
const std::vector<IndiceFilial>& IndicesDasConsultas();

enum class EstadoIndice { Existe, Falta, Inativo, SemColuna };

struct SituacaoIndice {
    const IndiceFilial* indice = nullptr;
    EstadoIndice estado = EstadoIndice::Falta;
    std::string nome;  // of the index found (whatever its name), or the one made
};

// Whether each index exists in the database (connected): an index of the
// same table on the same expression counts, whatever its name and however
// its expression is written. Reads only.
std::vector<SituacaoIndice> VerificarIndices(TVumoIBDatabase& filial);

// Creates the missing indexes and activates the inactive ones; what it did
// is in the returned situations (Existe, with the index's name). An index
// whose table or column is missing is left as it is.
std::vector<SituacaoIndice> AplicarIndices(TVumoIBDatabase& filial, std::vector<SituacaoIndice> situacoes);

// SET STATISTICS for every active index of the database's own tables, each
// committed by itself; returns how many.
int RecalcularEstatisticas(TVumoIBDatabase& filial);

// An index expression as it compares: upper case, without blanks, quotes,
// the table's name before a column, or parentheses around the whole.
std::string ExpressaoNormalizada(std::string_view expressao, std::string_view tabela);

}  // namespace quodrel
