#pragma once
// What the manager types for a quarter, each write with its record in the
// change history: a branch's four sales goals, its observation, and the four
// growth expectations of every branch.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "HistoricoCentral.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/UnidadeTrabalho.h"
#include "scoring/CalculoPremiacao.h"
#include "session/FichaMetas.h"

namespace quodrel {

class LancamentosCentral {
public:
    LancamentosCentral(TVumoIBDatabase& db, HistoricoCentral& historico);

    // A branch's four goals in a quarter, one statement each, 0 where the
    // quarter has no row for it.
    ValoresLinhas MetasDoTrimestre(int trimestre, int ano, const std::string& filial);
    // Each write is refused (EErroOcupado) while a collection holds the
    // quarter, and records what it replaced.
    // The four goals of one branch's row, all written every time.
    void GravarMetas(int trimestre, int ano, const std::string& filial, const ValoresLinhas& metas);
    // The observation of one branch's row; an empty one is stored as none
    // (NULL). Where values travel in the statement's text, a text longer than
    // a literal can carry is refused before anything is sent.
    void GravarObs(int trimestre, int ano, const std::string& filial, const std::string& obs);
    // The four growth expectations, the same in every row of the quarter.
    void GravarExpectativas(int trimestre, int ano, const Expectativas& e);

private:
    // What the quarter's rows hold in these columns now (one branch's, or
    // every branch's when filial is empty), read through the unit as what the
    // change replaces, against the new values: the history of the write.
    // Nothing when the history is not kept.
    std::vector<MudancaHistorico> LerParaHistorico(UnidadeTrabalho& u, std::string_view acao, const std::string& filial,
                                                   const std::vector<std::string_view>& colunas,
                                                   const std::vector<Valor>& novos);
    // The write montar puts in Qry_GKIV, with its history, in one change.
    void Gravar(UnidadeTrabalho& u, std::string_view acao, const std::string& filial,
                const std::vector<std::string_view>& colunas, const std::vector<Valor>& novos,
                const std::function<void()>& montar);

    TVumoIBDatabase& db_;
    HistoricoCentral& historico_;
    TVumoIBQuery Qry_Leitura;
    TVumoIBTransaction Tr_Leitura;
    TVumoIBQuery Qry_GKIV;  // the writes, in their unit's transaction
};

}  // namespace quodrel
