#pragma once
// The indexes with which a branch's statements read only the periods they
// ask for instead of the whole history: the expression indexes of the year
// and of the quarter (EXTRACT(YEAR FROM ...) and the quarter's expression) on
// the date columns they filter by that way, and plain ones on the date
// columns they filter by range (due dates, DATA_TAG1, the 720 days' order
// date). Checked in a branch database and, on request only, created there
// (the branch databases belong to the ERP), with the statistics of every
// index recomputed so that the server's optimizer weighs them right.
#include <string>
#include <string_view>
#include <vector>

namespace quodrel {

class TVumoIBDatabase;

struct IndiceFilial {
    enum class Tipo { Ano, Trimestre, Coluna };
    std::string_view tabela, coluna;
    std::string_view nome;  // the name it gets when it is created
    Tipo tipo;

    // An expression as the statements write it, the column unqualified
    // (empty for a plain index).
    std::string Expressao() const;
    // What it indexes, as a definition writes it: COMPUTED BY (...) or (COLUMN).
    std::string Definicao() const;
};

// Year and quarter of PEDIDOS_MESTRE.DATA, CUSTO.REFERENCIA,
// CAIXAEMPRESARIAL.DATA and LOTES_DEVOLUCOES.DATA_HORA; CONTAS_RECEBER's
// VENCIMENTO and DATA_TAG1 and PEDIDOS_MESTRE's DATA themselves.
const std::vector<IndiceFilial>& IndicesDasConsultas();

enum class EstadoIndice { Existe, Falta, Inativo, SemColuna };

struct SituacaoIndice {
    const IndiceFilial* indice = nullptr;
    EstadoIndice estado = EstadoIndice::Falta;
    std::string nome;  // of the index found (whatever its name), or the one made
};

// Whether each index exists in the database (connected): an index of the
// same table on the same expression counts, whatever its name and however
// its expression is written, and for a plain one any index whose first
// column is that column. Reads only.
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
