#pragma once
// The closed quarters on the central database (QUODREL_FECHAMENTO): whether
// the database keeps them, a quarter's closing row, the rows its signature
// covers, and the closing's and the reopening's statements, which run in the
// unit that took the quarter.
#include <optional>
#include <string>
#include <vector>

#include "LinhasParametros.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/UnidadeTrabalho.h"
#include "data/Valor.h"

namespace quodrel {

// A quarter's closing, as its row keeps it.
struct FechamentoTrimestre {
    int trimestre = 0, ano = 0;
    DataHora momento;  // the server's
    std::string usuario, estacao;
    double premiacaoTotal = 0;
    int filiais = 0;
    std::string assinatura, partes;
};

// A quarter's closing state, checked: a closed quarter whose rows no longer
// make its signature names what differs.
struct SituacaoFechamento {
    std::optional<FechamentoTrimestre> fechamento;  // none: open
    std::vector<std::string> diferencas;            // in the manager's words
    bool Fechado() const { return fechamento.has_value(); }
    bool Confere() const { return diferencas.empty(); }
};

// The rows a closed quarter's signature covers.
struct LinhasAssinadas {
    central::LinhasDoTrimestre resultados, limites, pesos;
};

class FechamentoCentral {
public:
    explicit FechamentoCentral(TVumoIBDatabase& db);

    // Whether this central database keeps closings (checked once per database).
    bool Ativo();
    // The quarter's closing; none while it is open (or without the table).
    std::optional<FechamentoTrimestre> Ler(int trimestre, int ano);
    // The rows as they stand, each table read on its own.
    LinhasAssinadas LerLinhas(int trimestre, int ano);
    // The same read through the unit, as what its change relies on.
    LinhasAssinadas LerLinhas(UnidadeTrabalho& u);
    // The closing's row, its moment the server's.
    void Gravar(UnidadeTrabalho& u, const FechamentoTrimestre& f);
    // The closing's row read through the unit (none: the quarter is open),
    // then deleted.
    std::optional<FechamentoTrimestre> Excluir(UnidadeTrabalho& u);

private:
    TVumoIBDatabase& db_;
    TVumoIBQuery Qry_Fechamento, Qry_Leitura;
    TVumoIBQuery Qry_Unidade;  // reads in the unit's transaction
    TVumoIBTransaction Tr_Leitura;
    std::optional<bool> ativo_;
    std::string ativoDe_;
};

}  // namespace quodrel
