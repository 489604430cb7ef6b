/*
 * Wraps one client transaction and follows the mode of its database. Starting connects first and
 * then tests the mode again, because a connect can change it. Queries get the handle through
 * TransacaoIsc, which starts a transaction on demand, while StartTransaction, Commit and Rollback
 * are strict about the current state. The database keeps a pointer to each registered transaction
 * and abandons its handle on disconnect.
 */
#include "TVumoIBTransaction.h"

#include "Erros.h"
#include "TVumoIBDatabase.h"

namespace quodrel {

TVumoIBTransaction::TVumoIBTransaction(TVumoIBDatabase* db) { SetDefaultDatabase(db); }

TVumoIBTransaction::~TVumoIBTransaction() {
    tr_.Abandonar();
    if (db_) db_->Desregistrar(this);
}

void TVumoIBTransaction::SetDefaultDatabase(TVumoIBDatabase* db) {
    if (db_ == db) return;
    // The handle belongs to the old database's attachment, so it is dropped before the move.
    tr_.Abandonar();
    if (db_) db_->Desregistrar(this);
    db_ = db;
    if (db_) db_->Registrar(this);
}

bool TVumoIBTransaction::ModoWeb() const { return db_ && db_->ModoServidorWeb(); }

// Needs a database that is attached. SomenteLeitura is read at the start, so changing it affects
// only later transactions.
isc::Transacao TVumoIBTransaction::Nova() {
    return db_->SomenteLeitura ? isc::Transacao::IniciarLeitura(db_->ConexaoIsc())
                               : isc::Transacao::Iniciar(db_->ConexaoIsc());
}

bool TVumoIBTransaction::Active() const { return !ModoWeb() && tr_.Ativa(); }

void TVumoIBTransaction::SetActive(bool v) {
    if (ModoWeb()) {
        // Drops a handle left from before the mode changed.
        tr_.Abandonar();
        return;
    }
    if (!db_) throw EErroDataSet("Transação sem banco de dados");
    if (v) {
        db_->SetConnected(true);
        if (ModoWeb()) return;  // the connect may have switched the mode
        if (!tr_.Ativa()) tr_ = Nova();
    } else if (tr_.Ativa()) {
        // Deactivating an idle transaction does nothing, whereas Commit and Rollback throw.
        if (DefaultAction == Acao::Commit) tr_.Confirmar();
        else tr_.Desfazer();
    }
}

void TVumoIBTransaction::StartTransaction() {
    if (ModoWeb()) return;
    if (!db_) throw EErroDataSet("Transação sem banco de dados");
    if (tr_.Ativa()) throw EErroDataSet("A transação já está ativa");
    db_->SetConnected(true);
    if (ModoWeb()) return;
    tr_ = Nova();
}

void TVumoIBTransaction::Commit() {
    if (ModoWeb()) return;
    if (!tr_.Ativa()) throw EErroDataSet("A transação não está ativa");
    tr_.Confirmar();
}

void TVumoIBTransaction::Rollback() {
    if (ModoWeb()) return;
    if (!tr_.Ativa()) throw EErroDataSet("A transação não está ativa");
    tr_.Desfazer();
}

// Callers rule out web mode first; without an attachment, Nova throws through ConexaoIsc.
isc::Transacao& TVumoIBTransaction::TransacaoIsc() {
    if (!tr_.Ativa()) {
        if (!db_) throw EErroDataSet("Transação sem banco de dados");
        db_->SetConnected(true);
        tr_ = Nova();
    }
    return tr_;
}

void TVumoIBTransaction::Encerrar() noexcept { tr_.Abandonar(); }

}  // namespace quodrel
