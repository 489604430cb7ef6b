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

    // The quarter taken for a collection by the unit that will write it,
    // before anything is read: a second writer is refused at once
    // (EErroOcupado), and so are the goals, observations and expectations
    // typed for it until the unit ends. What a dead run staged is cleared.
    void Tomar(UnidadeTrabalho& u);

    // The quarter's rows replaced by the ones read, keeping each branch's
    // goals, observation and expectations as the live rows hold them at that
    // moment, with one COLETA record of history (branches and the run's
    // duration), all in u. antesDeCadaComando runs before each statement;
    // what it raises leaves the quarter as it was.
    void GravarColeta(UnidadeTrabalho& u, const std::vector<FilialColetada>& filiais, Data hoje, double segundos = 0,
                      const std::function<void()>& antesDeCadaComando = {});

    // Rows an earlier version's run left marked complete while the quarter
    // has none live (it was cut between the two statements of its swap) are
    // moved in, in one statement. True when there were any.
    bool ConcluirTrocaInterrompida(int trimestre, int ano);

private:
    void GuardarLancamentosNasFiliais(UnidadeTrabalho& u, int trimestre, int ano);
    void RestaurarLancamentosDasFiliais(UnidadeTrabalho& u, int trimestre, int ano);
    void Excluir(UnidadeTrabalho& u, int trimestre, int ano);
    // One branch's row, staged, the insert's text already in Qry_GKIV.
    void Encenar(UnidadeTrabalho& u, int trimestre, int ano, const FilialColetada& f, Data hoje);
    void Mover(UnidadeTrabalho& u, int deTrimestre, int deAno, int paraTrimestre, int paraAno);
    int Contar(int trimestre, int ano);

    TVumoIBDatabase& db_;
    HistoricoCentral& historico_;
    TVumoIBQuery Qry_Filiais;
    TVumoIBTransaction Tr_Filiais;
    TVumoIBQuery Qry_GKIV;  // the writes, in their unit's transaction
};

}  // namespace quodrel
