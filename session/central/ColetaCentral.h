#pragma once
// The collection's side of the central database: the branch registry
// (FILIAIS_PF) it visits, and the writing of what it read as the quarter's
// new rows, keeping the goals, observations and expectations typed for it.
#include <functional>
#include <string>
#include <vector>

#include "HistoricoCentral.h"
#include "collection/ColetarTrimestre.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/UnidadeTrabalho.h"

namespace quodrel {

class ColetaCentral {
public:
    ColetaCentral(TVumoIBDatabase& db, HistoricoCentral& historico);

    // FILIAIS_PF as the collection visits it.
    std::vector<FilialCadastro> LerCadastroFiliais();

    // The quarter's rows replaced by the ones read, with one COLETA record
    // of history (branches and the run's duration). antesDeCadaComando runs
    // before each statement until the new rows are in; what it raises leaves
    // the quarter as it was.
    void GravarColeta(int trimestre, int ano, const std::vector<FilialColetada>& filiais, Data hoje,
                      double segundos = 0, const std::function<void()>& antesDeCadaComando = {});

    // A step-by-step run that was cut between its swap's two statements left
    // the new rows marked complete and none live: they are moved in. True
    // when rows were moved.
    bool ConcluirTrocaInterrompida(int trimestre, int ano);

private:
    // Each branch's observation, goals and expectations of the quarter put
    // aside in FILIAIS_PF, and put back onto the rows stored under a key (the
    // quarter's own, or the marker of rows built aside).
    void GuardarLancamentosNasFiliais(UnidadeTrabalho& u, int trimestre, int ano);
    void RestaurarLancamentosDasFiliais(UnidadeTrabalho& u, int trimestre, int ano);
    void Excluir(UnidadeTrabalho& u, int trimestre, int ano);
    // One branch's row, the insert's text already in Qry_GKIV.
    void Inserir(UnidadeTrabalho& u, int trimestre, int ano, const FilialColetada& f, Data hoje);
    void Mover(UnidadeTrabalho& u, int deTrimestre, int deAno, int paraTrimestre, int paraAno);
    int Contar(int trimestre, int ano);
    bool MoverTrocaCompleta(UnidadeTrabalho& u, int trimestre, int ano);
    // The run where every statement commits by itself.
    void GravarPassoAPasso(UnidadeTrabalho& u, int trimestre, int ano, const std::vector<FilialColetada>& filiais,
                           Data hoje, const std::function<void()>& antes);

    TVumoIBDatabase& db_;
    HistoricoCentral& historico_;
    TVumoIBQuery Qry_Filiais;
    TVumoIBTransaction Tr_Filiais;
    TVumoIBQuery Qry_GKIV;  // the writes, in their unit's transaction
};

}  // namespace quodrel
