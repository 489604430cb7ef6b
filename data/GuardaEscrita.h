#pragma once
// A write in the ordinary mode: started anew on construction, rolled back on
// destruction unless Confirmar committed it. In the web-server mode each
// statement commits on the server by itself, and the guard does nothing.
#include "TVumoIBTransaction.h"

namespace quodrel {

class GuardaEscrita {
public:
    explicit GuardaEscrita(TVumoIBTransaction& tr) : tr_(tr) {
        if (tr_.Active()) tr_.Rollback();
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
