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
    // Usuario, or when none was named the user the connection logs in as.
    std::string QuemGrava() const;

    // Whether this central database keeps the history (checked once per database).
    bool Ativo();
    // The changes into the history as statements of the unit that made them,
    // committed with the change or not at all. Nothing when the history is
    // not kept.
    void Registrar(UnidadeTrabalho& u, const std::vector<MudancaHistorico>& mudancas);
    // What a dead writer of the quarter may have left of its record, for the
    // next one that takes the quarter to clear.
    std::vector<std::string> Limpeza(int trimestre, int ano);
    // Newest first.
    std::vector<LinhaHistorico> Ler(const FiltroHistorico& filtro);
    // The newest row of the quarter for a key (a branch or a threshold key)
    // whose action and column are among the ones given; none without the history.
    std::optional<LinhaHistorico> UltimaAlteracao(int trimestre, int ano, const std::string& chave,
                                                  const std::vector<std::string_view>& acoes,
                                                  const std::vector<std::string_view>& colunas);

private:
    // A row's values on Qry_Historico's parameters named with sufixo.
    void Valores(const MudancaHistorico& m, const std::string& sufixo);

    TVumoIBDatabase& db_;
    TVumoIBQuery Qry_Historico;  // the records, in the unit's transaction
    TVumoIBQuery Qry_Leitura;
    TVumoIBTransaction Tr_Leitura;
    std::optional<bool> ativo_;
    std::string ativoDe_;
};

}  // namespace quodrel
