/*
 * Runs SQL through a prepared statement or through the web server, and loads result rows into the
 * in-memory dataset. A change to the SQL text rebuilds the positional text and the parameters
 * together, so "?" number n takes parameter number n. Each run first connects, which settles the
 * mode, then applies the read-only check, and only then touches a transaction or sends anything.
 * The prepared statement is kept between runs until its text or the attachment changes, and the
 * database can release it when it disconnects.
 */
#include "TVumoIBQuery.h"

#include "Erros.h"
#include "Mensageiro.h"
#include "TVumoIBDatabase.h"
#include "TVumoIBTransaction.h"
#include "Texto.h"
#include "Utilitarios.h"

namespace quodrel {

TVumoIBQuery::TVumoIBQuery() {
    // Inside BeginUpdate the rebuild waits for the closing EndUpdate, so parameters set before
    // that are discarded.
    sql_.OnChange = [this] { ReconstruirParametros(); };
}

TVumoIBQuery::~TVumoIBQuery() {
    LiberarComando();
    if (db_) db_->Desregistrar(this);
}

void TVumoIBQuery::SetDatabase(TVumoIBDatabase* db) {
    if (db_ == db) return;
    // The statement belongs to the old database's attachment, so it goes before the switch.
    LiberarComando();
    if (db_) db_->Desregistrar(this);
    db_ = db;
    if (db_) db_->Registrar(this);
}

void TVumoIBQuery::SetSQL(std::string_view texto) {
    TStrings nova;
    nova.SetText(texto);
    // Split lines are compared, so texts that differ only in CR LF against LF count as equal.
    if (nova.Linhas() == sql_.Linhas()) return;
    sql_.SetText(texto);
}

void TVumoIBQuery::ReconstruirParametros() {
    // Lines are joined with line feeds, so a "--" comment still ends at its own line. Values
    // assigned earlier are lost with the old entries.
    analisado_ = AnalisarParametros(sql_.Juntas());
    params_.Clear();
    for (const auto& n : analisado_.nomes) params_.Add(n);
}

void TVumoIBQuery::LiberarComando() noexcept {
    comando_ = isc::Comando();
    textoPreparado_.clear();
}

// Does not deregister: the database calls this while looping over its own list, and an erase would
// disturb the loop.
void TVumoIBQuery::DesligarBanco() noexcept {
    LiberarComando();
    db_ = nullptr;
}

// The transaction is required only in the ordinary mode, so its check comes after the connect has
// settled the mode.
bool TVumoIBQuery::ConectarEEscolherModo() {
    if (!db_) throw EErroDataSet("Consulta sem banco de dados");
    db_->SetConnected(true);
    if (db_->ModoServidorWeb()) return true;
    if (!tr_) throw EErroDataSet("Consulta sem transação");
    return false;
}

void TVumoIBQuery::AbrirOuExecutarWeb(bool abrir, const std::string* montado) {
    const TVumoMultiTierProps& p = db_->VumoMultiTierProps();
    // Copied again at every run, so changed settings or credentials apply from the next statement.
    URL = p.URL;
    WebServer = p.WebServer;
    AltWebServer = p.AltWebServer;
    ProxyHost = p.ProxyHost;
    ProxyPass = p.ProxyPass;
    ProxyPort = p.ProxyPort;
    ProxyUser = p.ProxyUser;
    UseProxy = p.UseProxy;
    Compressed = p.Compressed;
    DataBaseName = db_->DatabaseName;
    User = db_->Params.Values("user_name");
    Password = db_->Params.Values("password");
    AplicarLimites(p, Http());
    // The text goes with its ":name" markers in place, not in the "?" form.
    if (montado) EnviarAoServidorWeb(*montado, p.ShowWait);
    else ExecutarNoServidorWeb(sql_.Text(), p.ShowWait);
    if (abrir && !Active()) throw EErroDataSet("O servidor web não devolveu dados para a consulta");
}

isc::Comando& TVumoIBQuery::ComandoPreparado(isc::Transacao& tr) {
    // Prepares again when there is no statement, the positional text differs or the database has
    // attached anew. Changing "x=:a" to "x=:b" leaves "x=?", so the statement is reused.
    if (!comando_.Preparado() || textoPreparado_ != analisado_.posicional || geracaoPreparada_ != db_->Geracao()) {
        LiberarComando();
        comando_ = isc::Comando::Preparar(db_->ConexaoIsc(), tr, analisado_.posicional);
        // Recorded only after a successful prepare; if it throws, the cache stays empty.
        textoPreparado_ = analisado_.posicional;
        geracaoPreparada_ = db_->Geracao();
    }
    return comando_;
}

std::vector<Valor> TVumoIBQuery::ValoresParametros() const {
    std::vector<Valor> v;
    v.reserve(params_.Count());
    for (const auto& p : params_) v.push_back(p.Value());
    return v;
}

namespace {
TipoCampo TipoCampoDe(isc::TipoColuna t) {
    switch (t) {
        case isc::TipoColuna::Texto: return TipoCampo::Texto;
        case isc::TipoColuna::Inteiro: return TipoCampo::Inteiro;
        case isc::TipoColuna::Real:
        // Decimal columns are loaded as floating-point fields.
        case isc::TipoColuna::Decimal: return TipoCampo::Real;
        case isc::TipoColuna::Data: return TipoCampo::Data;
        case isc::TipoColuna::DataHora: return TipoCampo::DataHora;
        case isc::TipoColuna::Hora: return TipoCampo::Hora;
        case isc::TipoColuna::Memo: return TipoCampo::Memo;
        case isc::TipoColuna::Binario: return TipoCampo::Binario;
    }
    return TipoCampo::Texto;
}
}  // namespace

namespace {
// The statement's first word: SELECT, UPDATE, ...
std::string PrimeiraPalavra(const std::string& texto) {
    // "(select 1)" gives "select". A text that opens with a comment gives the comment's first
    // word, so it does not pass as a SELECT.
    const size_t i = texto.find_first_not_of(" \t\r\n(");
    if (i == std::string::npos) return {};
    // With no delimiter left, the length is larger than the rest, and substr cuts it at the end.
    return texto.substr(i, texto.find_first_of(" \t\r\n(", i) - i);
}
}  // namespace

// Where the server commits every statement by itself, a connection that only
// reads sends nothing but a SELECT; in a read-only transaction the server
// refuses a write itself, but none is even tried.
void TVumoIBQuery::RecusarEscritaSomenteLeitura(bool abrir, const std::string* montado) const {
    if (!db_ || !db_->SomenteLeitura) return;
    const std::string palavra = PrimeiraPalavra(montado ? *montado : sql_.Text());
    // In the ordinary mode an opening query passes, because its transaction is started read-only;
    // execution is refused in both modes.
    if (!abrir || (db_->ModoServidorWeb() && !IguaisSemCaixa(palavra, "SELECT")))
        throw EErroDataSet("Esta conexão só lê: o comando " + palavra + " não foi enviado.");
}

void TVumoIBQuery::Open() { Abrir(true); }

void TVumoIBQuery::AbrirNaTransacao() { Abrir(false); }

void TVumoIBQuery::Abrir(bool terminar) {
    if (ConectarEEscolherModo()) {
        RecusarEscritaSomenteLeitura(true);
        return AbrirOuExecutarWeb(true);
    }
    TDataSetMemoria::Close();
    // Starts a transaction if none is active.
    isc::Transacao& tr = tr_->TransacaoIsc();
    isc::Comando& cmd = ComandoPreparado(tr);
    if (!cmd.RetornaLinhas()) throw EErroDataSet("O comando não retorna linhas");
    cmd.Executar(tr, ValoresParametros());

    std::vector<ColunaCarga> colunas;
    colunas.reserve(cmd.Colunas().size());
    for (const auto& c : cmd.Colunas()) colunas.push_back({c.nome, TipoCampoDe(c.tipo), c.tamanho});
    IniciarCarga(colunas);
    auto& dados = DadosParaCarga();
    while (cmd.BuscarAnexando(dados)) FecharLinhaCarga();
    // All rows are in memory by now. The commit ends the whole transaction, including writes made
    // in it earlier; the other branch closes only the cursor and leaves the transaction open.
    if (terminar) tr_->Commit();
    else cmd.FecharCursor();
    ConcluirCarga();
}

void TVumoIBQuery::ExecSQL() {
    const bool web = ConectarEEscolherModo();
    // Checked before TransacaoIsc, so a refused statement does not start a transaction.
    RecusarEscritaSomenteLeitura(false);
    if (web) return AbrirOuExecutarWeb(false);
    isc::Transacao& tr = tr_->TransacaoIsc();
    isc::Comando& cmd = ComandoPreparado(tr);
    cmd.Executar(tr, ValoresParametros());
    cmd.FecharCursor();
}

void TVumoIBQuery::ExecutarMontado(const std::string& texto) {
    if (ConectarEEscolherModo()) {
        RecusarEscritaSomenteLeitura(false, &texto);
        return AbrirOuExecutarWeb(false, &texto);
    }
    // In the ordinary mode the text becomes this query's own SQL, and its parameters are rebuilt
    // if it differs from the current one.
    SetSQL(texto);
    ExecSQL();
}

int64_t TVumoIBQuery::LinhasAfetadas() const {
    if (!db_ || db_->ModoServidorWeb()) return -1;
    return comando_.LinhasAfetadas();
}

void TVumoIBQuery::Close() {
    // Only the cursor closes; the prepared statement stays for the next run.
    comando_.FecharCursor();
    TDataSetMemoria::Close();
}

void TVumoIBQuery::OrdenarPorColuna(std::string_view campos, unsigned opcoes, IMensageiro& avisos) {
    try {
        // The active index is deselected before the definitions are cleared. If a later step
        // throws, the previous sort is already gone.
        SetIndexName("");
        SetIndexFieldNames("");
        ClearIndexDefs();
        const std::string nomes(campos);
        if (nomes.find(';') == std::string::npos) {
            // The prefix and at most 26 characters keep the name within 30: "NOME" gives
            // "IDX_NOME".
            const std::string nome = "IDX_" + nomes.substr(0, 26);
            AddIndexDef({nome, nomes, opcoes});
            SetIndexName(nome);
        } else {
            std::vector<std::string> partes;
            Separar(nomes, ";", partes);
            std::string juntos;
            // "A;B" defines the indexes "A" and "B", then selects "A;B".
            for (size_t i = 0; i < partes.size(); ++i) {
                const std::string nome = partes[i].substr(0, 30);
                AddIndexDef({nome, partes[i], opcoes});
                if (i) juntos += ';';
                juntos += nome;
            }
            SetIndexFieldNames(juntos);
        }
        First();
    } catch (const std::exception& e) {
        avisos.Informacao(std::string("Não é possível ordenar por essa coluna: ") + e.what());
    }
}

}  // namespace quodrel
