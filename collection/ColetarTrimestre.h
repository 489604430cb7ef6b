#pragma once
// The collection run: every branch of FILIAIS_PF visited, its figures read,
// and the quarter's QUODREL rows written anew, keeping the goals,
// observations and expectations that users typed for the quarter.
#include <functional>
#include <stdexcept>
#include <string>

#include "data/Erros.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/Valor.h"

namespace quodrel {

// Today's date as the collection sees it; tests set any date.
using Relogio = std::function<Data()>;
Data HojeLocal();

struct OpcoesColeta {
    // Before each branch: its number (from 1), the number of branches, its name.
    std::function<void(int, int, const std::string&)> progresso;
    // Between branches, so that the window can repaint.
    std::function<void()> processarMensagens;
    Relogio hoje = HojeLocal;
};

// The components of the run, as the main window holds them, over the central connection.
class TColeta {
public:
    explicit TColeta(TVumoIBDatabase& AIBKIV);

    TVumoIBDatabase& AIBKIV;
    TVumoIBQuery Qry_GKIV;
    TVumoIBTransaction Tr_GKIV;
    TVumoIBQuery Qry_Filiais;
    TVumoIBTransaction Tr_Filiais;
    TVumoIBDatabase DBFiliais;
    TVumoIBQuery Qry_GFiliais;
    TVumoIBTransaction Tr_GFiliais;

    // Every branch is read before anything is written; in the ordinary mode
    // the save, delete, inserts and restore then run in one transaction, so a
    // run that fails leaves the quarter exactly as it was.
    void ColetarTrimestre(int trimestre, int ano, const OpcoesColeta& opcoes = {});
};

}  // namespace quodrel
