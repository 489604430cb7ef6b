#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Isc.h"
#include "TStrings.h"
#include "TVumoMultiTierProps.h"

namespace quodrel {

class TVumoIBTransaction;
class TVumoIBQuery;

// A database connection: attaches through the database client, or, when the
// host's ini file switches web-server mode on, routes statements to the host's
// web server application. The mode is chosen again at every connect.
class TVumoIBDatabase {
public:
    TVumoIBDatabase();
    virtual ~TVumoIBDatabase();
    TVumoIBDatabase(const TVumoIBDatabase&) = delete;
    TVumoIBDatabase& operator=(const TVumoIBDatabase&) = delete;

    std::string DatabaseName;
    // "user_name=..." and "password=..." lines.
    TStrings Params;
    bool LoginPrompt = false;
    bool UseRegProps = true;
    // In web-server mode, post the login when connecting; a refusal raises
    // EErroServidorWeb and leaves the connection not connected.
    bool AlwaysConnected = false;
    // Where LerConfiguracaoIni looks; the host's fixed path unless set.
    std::string CaminhoIni;
    // A reading that must change nothing (a simulation): while set, every
    // transaction starts read-only, and no statement but a SELECT goes out
    // (ExecSQL is refused in both modes, before anything is sent).
    bool SomenteLeitura = false;

    TVumoMultiTierProps& VumoMultiTierProps() { return props_; }
    const TVumoMultiTierProps& VumoMultiTierProps() const { return props_; }

    bool Connected() { return GetConnected(); }
    void SetConnected(bool v);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    void LerConfiguracaoIni();
    // Web-server mode, as chosen by the last connect.
    bool ModoServidorWeb() const { return props_.Active; }

    // The attachment of the ordinary mode (connected).
    isc::Conexao& ConexaoIsc();
    // Changes at every attach, so that prepared statements of an earlier
    // attachment are never reused.
    unsigned Geracao() const { return geracao_; }
    // The connection's transactions that are in progress now (none once any
    // read or write of the module has ended).
    int TransacoesAtivas() const;

    // Whether the database has the table and exceptions that keep two
    // writers of a quarter apart, as the unit of work found at this connect
    // (unknown until it asks; a connect forgets it).
    std::optional<bool> TemOcupacao;
    // The same for the table of closed quarters (QUODREL_FECHAMENTO).
    std::optional<bool> TemFechamento;

protected:
    virtual void DoConnect();
    virtual void DoDisconnect();
    virtual bool GetConnected();

private:
    friend class TVumoIBTransaction;
    friend class TVumoIBQuery;
    void Registrar(TVumoIBTransaction* t);
    void Desregistrar(TVumoIBTransaction* t);
    void Registrar(TVumoIBQuery* q);
    void Desregistrar(TVumoIBQuery* q);

    TVumoMultiTierProps props_;
    bool webConectado_ = false;
    isc::Conexao conexao_;
    unsigned geracao_ = 0;
    std::vector<TVumoIBTransaction*> transacoes_;
    std::vector<TVumoIBQuery*> consultas_;
};

}  // namespace quodrel
