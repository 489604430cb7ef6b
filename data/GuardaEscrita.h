#pragma once
// A write in the ordinary mode: started anew on construction, rolled back on
// destruction unless Confirmar committed it. In the web-server mode each
// statement commits on the server by itself, and the guard does nothing.
#include "Erros.h"
#include "TVumoIBTransaction.h"

namespace quodrel {

class GuardaEscrita {
public:
    // A transaction already in progress belongs to work the guard knows
    // nothing of: it is refused, left as it is, never rolled back here.
    explicit GuardaEscrita(TVumoIBTransaction& tr) : tr_(tr) {
        if (tr_.Active())
            throw EErroDataSet("Uma escrita não começa numa transação que já está em andamento: "
                               "a transação foi deixada como estava.");
        tr_.StartTransaction();
    }
    ~GuardaEscrita() {
        if (!confirmada_ && tr_.Active()) tr_.TransacaoIsc().Abandonar();
    }
    GuardaEscrita(const GuardaEscrita&) = delete;
    GuardaEscrita& operator=(const GuardaEscrita&) = delete;

    void Confirmar() {
        tr_.Commit();
        confirmada_ = true;
    }

private:
    TVumoIBTransaction& tr_;
    bool confirmada_ = false;
};

}  // namespace quodrel
