#pragma once
// What the manager types for a quarter, each write with its record in the
// change history: a branch's four sales goals, its observation, and the four
// growth expectations of every branch.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "HistoricoCentral.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "scoring/CalculoPremiacao.h"
#include "session/FichaMetas.h"

namespace quodrel {

class LancamentosCentral {
public:
    LancamentosCentral(TVumoIBDatabase& db, HistoricoCentral& historico);

    // A branch's four goals in a quarter, one statement each, 0 where the
    // quarter has no row for it.
    ValoresLinhas MetasDoTrimestre(int trimestre, int ano, const std::string& filial);
    // The four goals of one branch's row, all written every time.
    void GravarMetas(int trimestre, int ano, const std::string& filial, const ValoresLinhas& metas);
    // The observation of one branch's row; an empty one is stored as none
    // (NULL). Where values travel in the statement's text, a text longer than
    // a literal can carry is refused before anything is sent.
    void GravarObs(int trimestre, int ano, const std::string& filial, const std::string& obs);
    // The four growth expectations, the same in every row of the quarter.
    void GravarExpectativas(int trimestre, int ano, const Expectativas& e);

private:
    // Before a write: the stored values of these columns in the quarter's rows
    // (one branch's, or every branch's when filial is empty), by branch;
    // nothing when the history is not kept.
    std::map<std::string, std::vector<Valor>> ValoresParaHistorico(int trimestre, int ano, const std::string& filial,
                                                                   const std::vector<std::string_view>& colunas);
    // The history of one column list's write: each branch's stored values
    // against the new ones.
    std::vector<MudancaHistorico> Mudancas(std::string_view acao, int trimestre, int ano, const std::string& filial,
                                           const std::vector<std::string_view>& colunas,
                                           const std::vector<Valor>& novos);
    // Qry_GKIV as it stands, then what changed into the history, committed
    // together (gravado: what the user is told was written when the record
    // is refused after it).
    void GravarComHistorico(UnidadeTrabalho& u, const std::vector<MudancaHistorico>& historico,
                            const std::string& gravado);

    TVumoIBDatabase& db_;
    HistoricoCentral& historico_;
    TVumoIBQuery Qry_Leitura;
    TVumoIBTransaction Tr_Leitura;
    TVumoIBQuery Qry_GKIV;  // the writes, in their unit's transaction
};

}  // namespace quodrel
