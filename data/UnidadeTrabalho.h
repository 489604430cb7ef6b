#pragma once
// One change of one quarter, the way every write of the module reaches a
// database. How the two database modes keep a change whole is decided here
// and nowhere else:
//   - ordinary mode: the unit's statements run in one transaction of its
//     own, committed by Confirmar, rolled back when the unit ends without it;
//   - web-server mode: each statement commits on the server by itself, so
//     the unit runs what the writer gave to keep the change whole (the form
//     of it that is safe statement by statement, or the undo of what it had
//     written), and the change's record follows what was written, a refused
//     record being reported after it.
// A writer never asks for the mode to decide how to write: it gives the unit
// its change and, where the change alone would not stay whole, the undo or the
// step-by-step form, and the unit decides what runs. It may ask how values
// travel (ValoresNoTexto) or what a statement costs (UmaRequisicaoPorComando).
// Whatever would make the web-server mode's statements commit together, or
// keep two writers of one quarter apart, is a change of this class alone.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GuardaEscrita.h"
#include "TVumoIBDatabase.h"
#include "TVumoIBQuery.h"
#include "TVumoIBTransaction.h"

namespace quodrel {

// How a change stays whole where each of its statements commits by itself.
// Give one of the two ways, or none for a change of a single statement.
struct SemTransacao {
    // The change in a form that leaves a consistent state wherever it stops
    // (rows built aside and swapped in), run in place of the change.
    std::function<void()> passoAPasso = {};
    // Or the undo: guardar runs before the change and keeps what repor puts
    // back when a statement of the change fails, before its error goes on.
    std::function<void()> guardar = {};
    std::function<void()> repor = {};
    // When repor fails as well: what the user is told after the change's
    // error, given repor's message. Empty: that failure goes unsaid.
    std::function<std::string(const std::string& falha)> seNaoRepor = {};
};

class UnidadeTrabalho {
public:
    // A change of quarter trimestre of year ano (the quarter a unit would
    // take first to keep two writers apart); connects, which chooses the
    // mode. Nothing is started before the first statement.
    UnidadeTrabalho(TVumoIBDatabase& db, int trimestre, int ano);
    // An unconfirmed transaction is rolled back.
    ~UnidadeTrabalho();
    UnidadeTrabalho(const UnidadeTrabalho&) = delete;
    UnidadeTrabalho& operator=(const UnidadeTrabalho&) = delete;

    int Trimestre() const { return trimestre_; }
    int Ano() const { return ano_; }

    // Values travel written into the statement's text: a float with four
    // decimals, a text no longer than a literal can be.
    bool ValoresNoTexto() const { return web_; }
    // Every statement is a request of its own: rows are worth putting
    // several to a statement.
    bool UmaRequisicaoPorComando() const { return web_; }

    // One write statement of the unit, its text and parameters as they stand.
    void Executar(TVumoIBQuery& q);

    // The change, made of Executar's statements; semTransacao says how it
    // stays whole where they commit one by one.
    void Escrever(const std::function<void()>& mudanca, const SemTransacao& semTransacao = {});

    // What a step-by-step change that was cut short left behind: reparar puts
    // it right and says whether it had anything to do. A transaction leaves
    // nothing half done, so there it is not run (false).
    bool Reparar(const std::function<bool()>& reparar);

    // The record of what was written (the change history), after the change
    // and through Executar as well. In a transaction it commits with the
    // change or not at all; otherwise the change is written already, and a
    // refused record raises its error after `gravado, mas o histórico de
    // alterações não: ` (say, "As metas foram gravadas").
    void Registrar(const std::function<void()>& registro, const std::string& gravado);

    // Commits. ultimaVerificacao runs first where raising there still undoes
    // the whole unit (a cancel, say); where the statements committed already
    // there is nothing left to undo, and it does not run.
    void Confirmar(const std::function<void()>& ultimaVerificacao = {});

    // What a write of v through db stores: where values travel in the text,
    // the four decimals of its literal.
    static double RealGravado(const TVumoIBDatabase& db, double v);

private:
    TVumoIBDatabase& db_;
    int trimestre_, ano_;
    bool web_;
    TVumoIBTransaction tr_;
    std::optional<GuardaEscrita> guarda_;
    // The statements that ran in tr_, let go of it when the unit ends.
    std::vector<TVumoIBQuery*> comandos_;
};

}  // namespace quodrel
