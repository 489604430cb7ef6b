#pragma once
// The collection's reading: every branch's database visited and its figures
// read, several branches at once. Nothing here writes; the quarter session
// writes what was read.
#include <functional>
#include <string>
#include <vector>

#include "FigurasFilial.h"
#include "data/Cancelamento.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/Valor.h"

namespace quodrel {

// Today's date as the collection sees it; tests set any date.
using Relogio = std::function<Data()>;
Data HojeLocal();

// Where a run stands.
struct ProgressoColeta {
    int concluidas = 0;  // branches read
    int total = 0;
    std::vector<std::string> emLeitura;  // branches being read now, in FILIAIS_PF order
    bool gravando = false;               // reading is over, the quarter's rows are being written
    bool encerrada = false;              // the run has ended and written its rows
    bool operator==(const ProgressoColeta&) const = default;
};

struct OpcoesColeta {
    // Whenever the run's state changes, on the thread that runs it.
    std::function<void(const ProgressoColeta&)> progresso;
    // Called often while branches are read (and between the rows written), on
    // the thread that runs the run, so that a window can repaint and answer.
    std::function<void()> processarMensagens;
    // Empty: the session's clock (or the system's, read alone).
    Relogio hoje;
    // Branches read at once; 0 or less: one per branch, up to the cores and 8.
    int paralelo = 0;
    // A cancel stops the run within one statement and leaves the quarter as it was.
    TCancelamento* cancelamento = nullptr;
};

// How many branches are read at once for a request (0: the default).
int FiliaisAoMesmoTempo(int pedido, int filiais);

// A FILIAIS_PF row as the collection needs it.
struct FilialCadastro {
    std::string nome, db, rentCusto;
};

struct FilialColetada {
    FilialCadastro cadastro;
    FigurasFilial figuras;
};

// The components that visit one branch, as the window held them; each
// reading thread has its own (and so, in web-server mode, its own HTTP
// connection, kept alive from branch to branch).
struct TLeitorFilial {
    TLeitorFilial();
    TVumoIBDatabase DBFiliais;
    TVumoIBQuery Qry_GFiliais;

    // DBFiliais on the branch's database with the central connection's
    // credentials and ini, one attachment for the whole branch, and the
    // branch's figures.
    FigurasFilial Ler(const TVumoIBDatabase& central, const FilialCadastro& f, const ValoresPeriodo& periodo,
                      Data hoje);
};

class TColeta {
public:
    // Every branch read, up to opcoes.paralelo at once, each reader on its own
    // connections; the result is in FILIAIS_PF order whatever the order of
    // reading. The first failure stops the other readers at once and is
    // raised naming its branch and database; a cancel raises EErroCancelado.
    std::vector<FilialColetada> LerFiliais(const TVumoIBDatabase& central, const std::vector<FilialCadastro>& filiais,
                                           int trimestre, int ano, const OpcoesColeta& opcoes);
};

// The error of a branch, prefixed with its name and database (which carries no password).
[[noreturn]] void RelancarComFilial(const FilialCadastro& f);

}  // namespace quodrel
