#pragma once
// The change history on the central database (QUODREL_HISTORICO): whether the
// database keeps it, the records a write adds, and what the viewer, the
// command line and an explained cell read back.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/UnidadeTrabalho.h"
#include "session/Historico.h"

namespace quodrel {

class HistoricoCentral {
public:
    explicit HistoricoCentral(TVumoIBDatabase& db);

    // Who and where, as the records say.
    std::string Usuario;
    std::string Estacao = NomeEstacao();

    // Whether this central database keeps the history (checked once per database).
    bool Ativo();
    // The changes into the history as statements of the unit that made them.
    // Nothing when the history is not kept.
    void Registrar(UnidadeTrabalho& u, const std::vector<MudancaHistorico>& mudancas);
    // Newest first.
    std::vector<LinhaHistorico> Ler(const FiltroHistorico& filtro);
    // The newest row of the quarter for a key (a branch or a threshold key)
    // whose action and column are among the ones given; none without the history.
    std::optional<LinhaHistorico> UltimaAlteracao(int trimestre, int ano, const std::string& chave,
                                                  const std::vector<std::string_view>& acoes,
                                                  const std::vector<std::string_view>& colunas);

private:
    TVumoIBDatabase& db_;
    TVumoIBQuery Qry_Historico;  // the records, in the unit's transaction
    TVumoIBQuery Qry_Leitura;
    TVumoIBTransaction Tr_Leitura;
    std::optional<bool> ativo_;
    std::string ativoDe_;
};

}  // namespace quodrel
