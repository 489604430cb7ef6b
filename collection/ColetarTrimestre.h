#pragma once
// The collection's reading: every branch's database visited and its figures
// read. Nothing here writes; the quarter session writes what was read.
#include <functional>
#include <string>
#include <vector>

#include "FigurasFilial.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/Valor.h"

namespace quodrel {

// Today's date as the collection sees it; tests set any date.
using Relogio = std::function<Data()>;
Data HojeLocal();

struct OpcoesColeta {
    // Before each branch: its number (from 1), the number of branches, its name;
    // (0, total, "") once the run has ended.
    std::function<void(int, int, const std::string&)> progresso;
    // Between branches, so that the window can repaint.
    std::function<void()> processarMensagens;
    // Empty: the session's clock (or the system's, read alone).
    Relogio hoje;
};

// A FILIAIS_PF row as the collection needs it.
struct FilialCadastro {
    std::string nome, db, rentCusto;
};

struct FilialColetada {
    FilialCadastro cadastro;
    FigurasFilial figuras;
};

// The branch side of the run, with its components as the window held them.
class TColeta {
public:
    TColeta();

    TVumoIBDatabase DBFiliais;
    TVumoIBQuery Qry_GFiliais;
    TVumoIBTransaction Tr_GFiliais;

    // Each branch in turn, with the central connection's credentials and ini;
    // an error names the branch and its database.
    std::vector<FilialColetada> LerFiliais(const TVumoIBDatabase& central, const std::vector<FilialCadastro>& filiais,
                                           int trimestre, int ano, const OpcoesColeta& opcoes);
};

// The error of a branch, prefixed with its name and database (which carries no password).
[[noreturn]] void RelancarComFilial(const FilialCadastro& f);

}  // namespace quodrel
