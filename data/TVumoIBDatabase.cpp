/*
 * Opens and closes a connection in one of two modes, a client attachment or a web server session.
 * SetConnected is the entry: DoConnect rereads the settings, then attaches or posts a login, and
 * GetConnected derives the state from the attachment or from webConectado_. Transactions and
 * queries register themselves here as plain pointers that are not owned. A disconnect uses those
 * lists to release their handles before the attachment goes, and the destructor uses them to cut
 * their links.
 */
#include "TVumoIBDatabase.h"

#include <algorithm>

#include "Erros.h"
#include "LeitorIni.h"
#include "TVumoIBQuery.h"
#include "TVumoIBTransaction.h"
#include "ClienteHttp.h"
#include "Texto.h"

namespace quodrel {

TVumoIBDatabase::TVumoIBDatabase() : CaminhoIni(CaminhoIniPadrao()) {}

TVumoIBDatabase::~TVumoIBDatabase() {
    // No exception may leave a destructor. The virtual calls made from here reach this class's own
    // versions, not those of a derived class.
    try {
        SetConnected(false);
    } catch (...) {
    }
    // Registered objects may outlive the connection; without this their destructors would
    // deregister from a destroyed object.
    for (auto* t : transacoes_) t->db_ = nullptr;
    for (auto* q : consultas_) q->DesligarBanco();
}

// Asking for the state already held does nothing, so callers can request a connection before every
// statement.
void TVumoIBDatabase::SetConnected(bool v) {
    if (v) {
        if (!GetConnected()) DoConnect();
    } else if (GetConnected()) {
        DoDisconnect();
    }
}

void TVumoIBDatabase::LerConfiguracaoIni() {
    // With UseRegProps off, the settings already in props_ stand, including the mode.
    if (!UseRegProps) return;
    const LeitorIni ini(CaminhoIni);
    props_.Active = ini.LerBooleano("General", "WebServerActive", false);
    props_.ShowWait = ini.LerBooleano("General", "WebServerShowWait", false);
    props_.URL = ini.LerTexto("General", "URLBase", "");
    props_.UseProxy = ini.LerBooleano("General", "ProxyEnabled", false);
    props_.ProxyHost = ini.LerTexto("General", "ProxyHost", "");
    props_.ProxyPort = ini.LerInteiro("General", "ProxyPorta", 0);
    props_.ProxyUser = ini.LerTexto("General", "ProxyUsuario", "");
    props_.ProxyPass = ini.LerTexto("General", "ProxySenha", "");
    // A bound cannot be switched off: a missing, zero or negative value gives the default.
    const TVumoMultiTierProps padrao;
    auto positivo = [&ini](const char* chave, int32_t p) {
        const int v = ini.LerInteiro("General", chave, p);
        return v > 0 ? v : p;
    };
    props_.TempoMaximo = positivo("WebServerTempoMaximo", padrao.TempoMaximo);
    props_.VelocidadeMinima = positivo("WebServerVelocidadeMinima", padrao.VelocidadeMinima);
    props_.RespostaMaxima = positivo("WebServerRespostaMaxima", padrao.RespostaMaxima);
    props_.Certificados = ini.LerTexto("General", "WebServerCertificados", "");
}


void TVumoIBDatabase::DoConnect() {
    TemOcupacao.reset();
    TemFechamento.reset();
    // Must come before the test of Active, since this reading chooses the mode.
    LerConfiguracaoIni();
    if (!props_.Active) {
        conexao_ = isc::Conexao::Anexar(DatabaseName, {Params.Values("user_name"), Params.Values("password")});
        // Reached only when the attach did not throw. Queries compare this number with the one
        // they prepared under.
        ++geracao_;
        return;
    }
    // Without AlwaysConnected nothing is sent, and this initial value counts as an accepted login.
    std::string resposta = "true";
    if (AlwaysConnected) {
        // The login goes out without the proxy settings, as the host's own client does.
        ClienteHttp cliente;
        AplicarLimites(props_, cliente);
        resposta = cliente.PostarFormulario(props_.URL + "/" + props_.WebServer + "/login",
                                            {{"db", DatabaseName},
                                             {"u", Params.Values("user_name")},
                                             {"p", Params.Values("password")}});
    }
    // Assigned before the throw, so a refused login leaves the state off. The comparison ignores
    // case, and a reply other than "true" does not connect.
    webConectado_ = IguaisSemCaixa(resposta, "true");
    // The web server refused the login: the window's handler shows its text.
    if (IguaisSemCaixa(resposta, "false"))
        throw EErroServidorWeb("Não foi possível conectar. Usuário/Senha inválidos\r" + resposta);
}

void TVumoIBDatabase::DoDisconnect() {
    // A web session holds no handles to release. If an attachment exists although Active is now
    // set, the full teardown below still runs.
    if (props_.Active && !conexao_.Anexada()) {
        webConectado_ = false;
        return;
    }
    // Statements go first, then transactions, then the attachment they both depend on. Open
    // transactions are abandoned here; their DefaultAction is not applied.
    for (auto* q : consultas_) q->LiberarComando();
    for (auto* t : transacoes_) t->Encerrar();
    conexao_.Desanexar();
    webConectado_ = false;
}

// An existing attachment decides first; webConectado_ counts only in web mode without one.
bool TVumoIBDatabase::GetConnected() {
    if (props_.Active && !conexao_.Anexada()) return webConectado_;
    return conexao_.Anexada();
}

isc::Conexao& TVumoIBDatabase::ConexaoIsc() {
    if (!conexao_.Anexada()) throw EErroDataSet("Banco de dados não conectado");
    return conexao_;
}

// Gives zero in web mode, where Active is false for every transaction.
int TVumoIBDatabase::TransacoesAtivas() const {
    return static_cast<int>(
        std::count_if(transacoes_.begin(), transacoes_.end(), [](const TVumoIBTransaction* t) { return t->Active(); }));
}

void TVumoIBDatabase::Registrar(TVumoIBTransaction* t) { transacoes_.push_back(t); }
void TVumoIBDatabase::Desregistrar(TVumoIBTransaction* t) { std::erase(transacoes_, t); }
void TVumoIBDatabase::Registrar(TVumoIBQuery* q) { consultas_.push_back(q); }
void TVumoIBDatabase::Desregistrar(TVumoIBQuery* q) { std::erase(consultas_, q); }

}  // namespace quodrel
