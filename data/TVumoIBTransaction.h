#pragma once
#include "Isc.h"

namespace quodrel {

class TVumoIBDatabase;

// A transaction that follows the mode of its connection: in web-server mode
// it never becomes active and its start and commit do nothing.
class TVumoIBTransaction {
public:
    explicit TVumoIBTransaction(TVumoIBDatabase* db = nullptr);
    ~TVumoIBTransaction();
    TVumoIBTransaction(const TVumoIBTransaction&) = delete;
    TVumoIBTransaction& operator=(const TVumoIBTransaction&) = delete;

    TVumoIBDatabase* DefaultDatabase() const { return db_; }
    void SetDefaultDatabase(TVumoIBDatabase* db);

    // What setting Active false does to an open transaction: commit, as the
    // platform's transaction does by default, or roll back.
    enum class Acao { Commit, Rollback };
    Acao DefaultAction = Acao::Commit;

    bool Active() const;
    void SetActive(bool v);
    void StartTransaction();
    void Commit();
    void Rollback();

    // The handle of the ordinary mode; started on first use.
    isc::Transacao& TransacaoIsc();

private:
    friend class TVumoIBDatabase;
    bool ModoWeb() const;
    // Read-only while the connection is (TVumoIBDatabase::SomenteLeitura).
    isc::Transacao Nova();
    void Encerrar() noexcept;  // the connection is going away

    TVumoIBDatabase* db_ = nullptr;
    isc::Transacao tr_;
};

}  // namespace quodrel
