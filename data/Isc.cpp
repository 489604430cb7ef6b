/*
 * Wraps the Firebird client's C interface in objects that own a connection, a transaction or a
 * prepared statement, each with a handle that is zero when there is nothing to release. A
 * statement is prepared once, which fixes its buffers, and then executed with values and read row
 * by row. The client reports through a status vector, which is turned into exceptions carrying the
 * server's text, codes and reason. Reading a BLOB column uses the transaction of the last
 * execution, so rows must be read before that transaction ends.
 */
#include "Isc.h"

#include <ibase.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "Cancelamento.h"
#include "Erros.h"

namespace quodrel::isc {

namespace {

// In dialect 3 double quotes delimit identifiers, and DATE, TIME and TIMESTAMP are separate types,
// as the conversions below expect.
constexpr int kDialeto = 3;
constexpr short kCharsetUtf8 = 4;
// ISC_DATE counts days from 17 November 1858; our Data from 30 December 1899.
constexpr int32_t kDiasEntreEpocas = 15018;

// Each call to fb_interpret renders one message and moves p to the next, until it returns zero.
// Working on a copy of the pointer leaves the caller's vector as it was, to be read again for
// codes.
std::string MensagemDoStatus(const ISC_STATUS* status) {
    std::string msg;
    const ISC_STATUS* p = status;
    char linha[1024];
    while (fb_interpret(linha, sizeof linha, &p) > 0) {
        if (!msg.empty() && msg.back() != '\n') msg += "\r\n";
        msg += linha;
    }
    return msg;
}

// The server names a column "TABLE"."COLUMN"; the user needs the column.
// An unquoted name stays as it is.
std::string NomeDaColuna(std::string_view s) {
    if (s.size() < 2 || s.back() != '"') return std::string(s);
    // Back to the quote that opens the last identifier; "" inside it is one quote.
    size_t i = s.size() - 1;
    // For "T"."A""B" the walk back passes B, jumps over the doubled quote, passes A and stops at
    // the quote after the dot. The loop below then copies A"B, taking the doubled quote once and
    // leaving out the closing one.
    while (i > 0) {
        --i;
        if (s[i] != '"') continue;
        if (i > 0 && s[i - 1] == '"') {
            --i;
            continue;
        }
        break;
    }
    std::string nome;
    for (size_t k = i + 1; k + 1 < s.size(); ++k) {
        nome += s[k];
        if (s[k] == '"') ++k;
    }
    return nome;
}

// The default, Outro with no object, is also the answer when no code of the vector is recognised.
struct Motivo {
    MotivoBanco motivo = MotivoBanco::Outro;
    std::string objeto;
};

// What the server refused, from the first code of the vector that says it:
// a refusal may come behind others (a statement's context, a procedure's).
// Arguments are read as the vector lays them out; the warnings after the
// errors do not count.
Motivo MotivoDoStatus(const ISC_STATUS* status) {
    const ISC_STATUS* p = status;
    // Each error entry is a tag and a code followed by its arguments. The loop ends at the end
    // marker or at the first warning.
    while (*p == isc_arg_gds) {
        const ISC_STATUS codigo = p[1];
        p += 2;
        std::vector<std::string_view> textos;
        // Arguments are a tag and a value, two slots, except the counted string: tag, length and
        // pointer. That is why its branch moves p once more before the common step of two.
        while (*p != isc_arg_end && *p != isc_arg_gds && *p != isc_arg_warning) {
            if (*p == isc_arg_string || *p == isc_arg_interpreted) {
                textos.emplace_back(reinterpret_cast<const char*>(p[1]));
            } else if (*p == isc_arg_cstring) {
                textos.emplace_back(reinterpret_cast<const char*>(p[2]), static_cast<size_t>(p[1]));
                ++p;
            }
            // A number, an SQLSTATE, an operating system's code: one slot each.
            p += 2;
        }
        // An argument the server did not send reads as empty text, so the cases below can ask for
        // a position without checking the count.
        auto texto = [&textos](size_t i) { return i < textos.size() ? std::string(textos[i]) : std::string(); };
        switch (codigo) {
            case isc_deadlock:
            case isc_update_conflict:
            case isc_lock_conflict:
            case isc_lock_timeout: return {MotivoBanco::Conflito, {}};
            case isc_unique_key_violation:
            case isc_no_dup: return {MotivoBanco::ChaveDuplicada, texto(0)};
            case isc_check_constraint: return {MotivoBanco::Verificacao, texto(0)};
            case isc_not_valid:
                // The column, then its value: a null comes as the server's own
                // mark for it, a value a domain's check refused as its text.
                return {texto(1) == "*** null ***" ? MotivoBanco::CampoNulo : MotivoBanco::Verificacao,
                        NomeDaColuna(texto(0))};
            default: break;
        }
    }
    return {};
}

// A cancellation leaves as its own exception type, so that callers can tell it from an error of
// the database. Contexto is used only for the latter.
[[noreturn]] void Lancar(const ISC_STATUS* status, const std::string& contexto) {
    // Only a cancellation of ours interrupts a statement this way.
    if (status[0] == 1 && status[1] == isc_cancelled) throw EErroCancelado();
    throw ErroDoStatus(status, contexto);
}

// A vector that begins with 1 and then 0 means success, even if warnings follow; only a nonzero
// code in the second slot throws.
void Verificar(const ISC_STATUS* status, const std::string& contexto) {
    if (status[0] == 1 && status[1] != 0) Lancar(status, contexto);
}

// The parameter block is a version byte, then for each item a tag, a length and the bytes: user
// ANA becomes the tag, 3, and the three letters.
std::vector<char> MontarDpb(const Credenciais& c) {
    std::vector<char> dpb{isc_dpb_version1};
    auto adicionar = [&dpb](char tag, const std::string& v) {
        dpb.push_back(tag);
        dpb.push_back(static_cast<char>(v.size()));
        dpb.insert(dpb.end(), v.begin(), v.end());
    };
    // The length of an item has a single byte, so 255 is the longest value that can be written; a
    // longer one would have its length cut and the block misread.
    if (c.usuario.size() > 255 || c.senha.size() > 255)
        throw EErroBancoDados("Usuário ou senha longos demais", 0, 0);
    if (!c.usuario.empty()) adicionar(isc_dpb_user_name, c.usuario);
    if (!c.senha.empty()) adicionar(isc_dpb_password, c.senha);
    // Text crosses this attachment in UTF-8 whatever character set the columns use. The parameters
    // of Executar and the character count of BuscarAnexando depend on it.
    adicionar(isc_dpb_lc_ctype, "UTF8");
    return dpb;
}

// The structure has a variable length, with room for n column entries and at least one. sqln is
// the capacity given to the client; sqld, filled in by it, is how many entries the statement
// really needs.
XSQLDA* NovoXsqlda(short n) {
    auto* da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n < 1 ? 1 : n)));
    if (!da) throw std::bad_alloc();
    da->version = SQLDA_VERSION1;
    da->sqln = n < 1 ? 1 : n;
    return da;
}

// The memory came from calloc, so it must go back through free and not through delete.
struct LiberaXsqlda {
    void operator()(XSQLDA* d) const noexcept { std::free(d); }
};
using PtrXsqlda = std::unique_ptr<XSQLDA, LiberaXsqlda>;

std::string ComoTextoSql(const Valor& v) {
    if (v.Real()) return RealParaTextoCurto(v.ComoReal());
    return v.ComoTexto();
}

}  // namespace

static_assert(std::is_same_v<ISC_STATUS, intptr_t>, "ErroDoStatus takes the client's status vector");

// The code kept is the first of the vector, while the reason may come from a later entry. A vector
// that does not begin with an error entry gives code 0.
EErroBancoDados ErroDoStatus(const intptr_t* status, const std::string& contexto) {
    Motivo m = MotivoDoStatus(status);
    return EErroBancoDados(MensagemDoStatus(status), isc_sqlcode(status),
                           status[0] == isc_arg_gds ? static_cast<int64_t>(status[1]) : 0, contexto, m.motivo,
                           std::move(m.objeto));
}

// ---------------------------------------------------------------- Conexao

Conexao::~Conexao() { Desanexar(); }

// Emptying the source keeps its destructor from detaching a connection that now belongs to this
// object.
Conexao::Conexao(Conexao&& o) noexcept : handle_(o.handle_), cancelamento_(o.cancelamento_) {
    o.handle_ = 0;
    o.cancelamento_ = nullptr;
}

// The connection held until now is detached first. Without the test for self-assignment, that
// would close the very handle about to be kept.
Conexao& Conexao::operator=(Conexao&& o) noexcept {
    if (this != &o) {
        Desanexar();
        handle_ = o.handle_;
        cancelamento_ = o.cancelamento_;
        o.handle_ = 0;
        o.cancelamento_ = nullptr;
    }
    return *this;
}

Conexao Conexao::Anexar(const std::string& banco, const Credenciais& c) {
    ISC_STATUS_ARRAY st{};
    const auto dpb = MontarDpb(c);
    TCancelamento* cancelamento = CancelamentoAtual();
    // Work already cancelled stops here, before the attachment is attempted.
    if (cancelamento) cancelamento->Verificar();
    Conexao cx;
    isc_attach_database(st, 0, banco.c_str(), &cx.handle_, static_cast<short>(dpb.size()), dpb.data());
    // The handle is zeroed before throwing, so the destructor of cx finds nothing to detach.
    if (st[0] == 1 && st[1] != 0) {
        cx.handle_ = 0;
        Lancar(st, "conectando a " + banco);
    }
    // Registered only once the attachment exists. Keeping the pointer is what lets Desanexar undo
    // the registration on the same object, which must therefore outlive this connection.
    if (cancelamento) {
        cancelamento->Registrar(cx.handle_);
        cx.cancelamento_ = cancelamento;
    }
    return cx;
}

// The attachment that CREATE DATABASE opens is closed at once and replaced by one from Anexar, so
// that a new database gets the same character set and cancellation registration as an existing
// one.
Conexao Conexao::Criar(const std::string& banco, const Credenciais& c) {
    auto aspas = [](const std::string& s) {
        std::string r = "'";
        // A quote inside the text is doubled so that it does not end the literal: D'A becomes
        // 'D''A'.
        for (char ch : s) {
            r += ch;
            if (ch == '\'') r += '\'';
        }
        return r + "'";
    };
    std::string sql = "CREATE DATABASE " + aspas(banco);
    if (!c.usuario.empty()) sql += " USER " + aspas(c.usuario);
    if (!c.senha.empty()) sql += " PASSWORD " + aspas(c.senha);
    // Columns that name no character set store WIN1252, while the attachment speaks UTF-8; the
    // server converts between the two.
    sql += " PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252";
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_dsql_execute_immediate(st, &db, &tr, 0, sql.c_str(), kDialeto, nullptr);
    Verificar(st, "criando " + banco);
    isc_detach_database(st, &db);
    return Anexar(banco, c);
}

// The registration goes before the handle does, so a cancellation never holds a detached
// connection. A failure to detach is not reported, since destructors come through here, and a
// second call does nothing.
void Conexao::Desanexar() {
    if (handle_ == 0) return;
    if (cancelamento_) {
        cancelamento_->Desregistrar(handle_);
        cancelamento_ = nullptr;
    }
    ISC_STATUS_ARRAY st{};
    isc_detach_database(st, &handle_);
    handle_ = 0;
}

// ---------------------------------------------------------------- Transacao

Transacao::~Transacao() { Abandonar(); }

Transacao::Transacao(Transacao&& o) noexcept : handle_(o.handle_) { o.handle_ = 0; }

// A transaction still open in this object is rolled back before the other one is taken over.
Transacao& Transacao::operator=(Transacao&& o) noexcept {
    if (this != &o) {
        Abandonar();
        handle_ = o.handle_;
        o.handle_ = 0;
    }
    return *this;
}

namespace {
// On failure the handle returns to zero before the exception, leaving the half-built Transacao
// with nothing to roll back.
void IniciarCom(Conexao& c, const char* tpb, unsigned short tamanho, uint32_t& handle) {
    ISC_STATUS_ARRAY st{};
    isc_start_transaction(st, &handle, 1, c.Handle(), tamanho, tpb);
    if (st[0] == 1 && st[1] != 0) {
        handle = 0;
        Lancar(st, "iniciando transação");
    }
}
}  // namespace

// Each statement sees what others have committed by then, and reads the last committed version of
// a row that someone is changing. With nowait, a lock held by another transaction fails at once,
// which MotivoDoStatus reports as Conflito.
Transacao Transacao::Iniciar(Conexao& c) {
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                               isc_tpb_rec_version, isc_tpb_nowait};
    Transacao t;
    IniciarCom(c, tpb, sizeof tpb, t.handle_);
    return t;
}

// A read-only snapshot: all its statements see the database as it stood when the transaction
// began, so several queries agree with one another.
Transacao Transacao::IniciarLeitura(Conexao& c) {
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};
    Transacao t;
    IniciarCom(c, tpb, sizeof tpb, t.handle_);
    return t;
}

// If the commit fails, the exception leaves before the handle is zeroed: the transaction is still
// held, and can be rolled back explicitly or by the destructor.
void Transacao::Confirmar() {
    if (handle_ == 0) return;
    ISC_STATUS_ARRAY st{};
    isc_commit_transaction(st, &handle_);
    Verificar(st, "confirmando transação");
    handle_ = 0;
}

// Unlike Abandonar, this reports a failed rollback and keeps the handle in that case.
void Transacao::Desfazer() {
    if (handle_ == 0) return;
    ISC_STATUS_ARRAY st{};
    isc_rollback_transaction(st, &handle_);
    Verificar(st, "desfazendo transação");
    handle_ = 0;
}

// Used where nothing may be thrown, such as the destructor and the move assignment. The result of
// the rollback is ignored and the handle is forgotten either way.
void Transacao::Abandonar() noexcept {
    if (handle_ == 0) return;
    ISC_STATUS_ARRAY st{};
    isc_rollback_transaction(st, &handle_);
    handle_ = 0;
}

// ---------------------------------------------------------------- Comando

struct Comando::Estado {
    // The descriptors hold raw pointers into the buffers and indicators below, so those vectors
    // are sized in Preparar and must not be resized afterwards. Moving a Comando passes on the
    // pointer to this state, and the addresses stay good.
    PtrXsqlda entrada;
    PtrXsqlda saida;
    std::vector<std::vector<char>> bufEntrada;
    // One indicator for each parameter: -1 for null, 0 for a value. The output columns have the
    // same in indSaida, written by the server.
    std::vector<short> indEntrada;
    std::vector<std::vector<char>> bufSaida;
    std::vector<short> indSaida;
    std::vector<DescricaoColuna> colunas;
    // What the server said of each parameter at preparation. Executar overwrites the descriptor
    // with the type of the value it sends, so a later null or BLOB needs these to know the
    // column's own type.
    std::vector<short> tipoOriginalEntrada, subtipoOriginalEntrada, escalaOriginalEntrada, lenOriginalEntrada;
    int tipoComando = 0;
    bool cursorAberto = false;
    bool linhaUnicaPendente = false;  // EXECUTE PROCEDURE returns its row at once
    // Copies of the handles for LerBlob, taken from the connection at preparation and from the
    // transaction at each execution.
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
};

Comando::Comando() = default;

Comando::~Comando() {
    if (handle_ == 0) return;
    ISC_STATUS_ARRAY st{};
    isc_dsql_free_statement(st, &handle_, DSQL_drop);
}

Comando::Comando(Comando&& o) noexcept : handle_(o.handle_), estado_(std::move(o.estado_)) { o.handle_ = 0; }

// The statement held until now is dropped on the server first; once its handle is overwritten
// nothing could free it.
Comando& Comando::operator=(Comando&& o) noexcept {
    if (this != &o) {
        if (handle_ != 0) {
            ISC_STATUS_ARRAY st{};
            isc_dsql_free_statement(st, &handle_, DSQL_drop);
        }
        handle_ = o.handle_;
        estado_ = std::move(o.estado_);
        o.handle_ = 0;
    }
    return *this;
}

namespace {

// The lowest bit of sqltype only says whether nulls are allowed, so it is masked off. Integers
// with a negative scale are decimals: NUMERIC(9,2) arrives as SQL_LONG with scale -2.
TipoColuna TipoDe(const XSQLVAR& v) {
    switch (v.sqltype & ~1) {
        case SQL_TEXT:
        case SQL_VARYING: return TipoColuna::Texto;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: return v.sqlscale < 0 ? TipoColuna::Decimal : TipoColuna::Inteiro;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return TipoColuna::Real;
        case SQL_TYPE_DATE: return TipoColuna::Data;
        case SQL_TIMESTAMP: return TipoColuna::DataHora;
        case SQL_TYPE_TIME: return TipoColuna::Hora;
        case SQL_BLOB: return v.sqlsubtype == 1 ? TipoColuna::Memo : TipoColuna::Binario;
        case SQL_BOOLEAN: return TipoColuna::Inteiro;
        default: return TipoColuna::Texto;
    }
}

// The most bytes one character can take, used to turn a byte length into a declared one:
// VARCHAR(10) in UTF-8 is described with 40 bytes, and 40 / 4 gives 10.
int BytesPorCaractere(short charset) {
    switch (charset) {
        case kCharsetUtf8: return 4;
        case 3: return 3;  // UNICODE_FSS
        default: return 1;
    }
}

}  // namespace

// Allocates the statement, prepares it, describes columns and parameters, asks its type, and only
// then ties the buffers to the descriptors. An exception at any step lets the destructor of cmd
// drop whatever was allocated.
Comando Comando::Preparar(Conexao& c, Transacao& t, const std::string& sql) {
    ISC_STATUS_ARRAY st{};
    Comando cmd;
    cmd.estado_ = std::make_unique<Estado>();
    auto& e = *cmd.estado_;
    isc_dsql_allocate_statement(st, c.Handle(), &cmd.handle_);
    Verificar(st, "preparando comando");
    e.db = *c.Handle();

    e.saida.reset(NovoXsqlda(20));
    isc_dsql_prepare(st, t.Handle(), &cmd.handle_, 0, sql.c_str(), kDialeto, e.saida.get());
    Verificar(st, "preparando comando");
    // Twenty columns are a first guess. A statement with 25 sets sqld to 25 without describing
    // them all, so the descriptor is made again at that size and filled by a second call.
    if (e.saida->sqld > e.saida->sqln) {
        e.saida.reset(NovoXsqlda(e.saida->sqld));
        isc_dsql_describe(st, &cmd.handle_, kDialeto, e.saida.get());
        Verificar(st, "descrevendo comando");
    }

    e.entrada.reset(NovoXsqlda(10));
    isc_dsql_describe_bind(st, &cmd.handle_, kDialeto, e.entrada.get());
    Verificar(st, "descrevendo parâmetros");
    if (e.entrada->sqld > e.entrada->sqln) {
        e.entrada.reset(NovoXsqlda(e.entrada->sqld));
        isc_dsql_describe_bind(st, &cmd.handle_, kDialeto, e.entrada.get());
        Verificar(st, "descrevendo parâmetros");
    }

    static const char pedido[] = {isc_info_sql_stmt_type};
    char resposta[16]{};
    isc_dsql_sql_info(st, &cmd.handle_, sizeof pedido, pedido, sizeof resposta, resposta);
    Verificar(st, "consultando o tipo do comando");
    // The answer is the item's byte, a length in two bytes and the value, the numbers with the low
    // byte first, which isc_vax_integer reads on any machine.
    if (resposta[0] == isc_info_sql_stmt_type) {
        const short len = static_cast<short>(isc_vax_integer(resposta + 1, 2));
        e.tipoComando = static_cast<int>(isc_vax_integer(resposta + 3, len));
    }

    const short nSaida = e.saida->sqld;
    e.bufSaida.resize(nSaida);
    e.indSaida.assign(nSaida, 0);
    e.colunas.reserve(nSaida);
    for (short i = 0; i < nSaida; ++i) {
        XSQLVAR& v = e.saida->sqlvar[i];
        const int tipo = v.sqltype & ~1;
        size_t tam = static_cast<size_t>(v.sqllen);
        // A VARCHAR is delivered behind a two-byte length: 40 bytes of text need a buffer of 42.
        if (tipo == SQL_VARYING) tam += 2;
        // An empty vector may have a null data(), so a column of length zero still gets one byte.
        e.bufSaida[i].assign(tam == 0 ? 1 : tam, 0);
        v.sqldata = e.bufSaida[i].data();
        v.sqlind = &e.indSaida[i];
        // Marking the column as nullable makes the indicator count even where the column is
        // declared not null, as an expression or an outer join may still yield null.
        v.sqltype |= 1;
        DescricaoColuna d;
        d.nome.assign(v.aliasname, static_cast<size_t>(v.aliasname_length));
        d.relacao.assign(v.relname, static_cast<size_t>(v.relname_length));
        d.tipo = TipoDe(v);
        // The server's scale is negative for decimals, and the description keeps the number of
        // places: -2 becomes 2.
        d.escala = -v.sqlscale;
        // The low byte of sqlsubtype is the character set of a text column; the bits above it are
        // the collation.
        if (d.tipo == TipoColuna::Texto) d.tamanho = v.sqllen / BytesPorCaractere(static_cast<short>(v.sqlsubtype & 0xFF));
        e.colunas.push_back(std::move(d));
    }

    const short nEntrada = e.entrada->sqld;
    e.bufEntrada.resize(nEntrada);
    e.indEntrada.assign(nEntrada, 0);
    for (short i = 0; i < nEntrada; ++i) {
        const XSQLVAR& v = e.entrada->sqlvar[i];
        e.tipoOriginalEntrada.push_back(static_cast<short>(v.sqltype & ~1));
        e.subtipoOriginalEntrada.push_back(v.sqlsubtype);
        e.escalaOriginalEntrada.push_back(v.sqlscale);
        e.lenOriginalEntrada.push_back(v.sqllen);
    }
    return cmd;
}

// A procedure counts only if it has output columns; one without any runs like a plain command. An
// object never prepared returns false.
bool Comando::RetornaLinhas() const {
    return estado_ && (estado_->tipoComando == isc_info_sql_stmt_select ||
                       estado_->tipoComando == isc_info_sql_stmt_select_for_upd ||
                       (estado_->tipoComando == isc_info_sql_stmt_exec_procedure && estado_->saida->sqld > 0));
}

std::string Comando::Plano() const {
    if (handle_ == 0) return {};
    static const char pedido[] = {isc_info_sql_get_plan};
    std::vector<char> resposta(4096);
    for (;;) {
        ISC_STATUS_ARRAY st{};
        // The call wants a pointer it may write to and this method is const, so it gets a copy of
        // the handle.
        isc_stmt_handle h = handle_;
        isc_dsql_sql_info(st, &h, sizeof pedido, pedido, static_cast<short>(resposta.size()), resposta.data());
        Verificar(st, "consultando o plano do comando");
        // The buffer grows from 4096 to 8192, 16384 and at last 32000, below the limit of the
        // short that carries its size. A plan that does not fit even then gives an empty text, as
        // does a statement without a plan.
        if (resposta[0] == isc_info_truncated && resposta.size() < 32000) {
            resposta.resize(std::min<size_t>(resposta.size() * 2, 32000));
            continue;
        }
        if (resposta[0] != isc_info_sql_get_plan) return {};
        const auto n = static_cast<size_t>(isc_vax_integer(resposta.data() + 1, 2));
        std::string plano(resposta.data() + 3, std::min(n, resposta.size() - 3));
        // The server starts it with a line break.
        while (!plano.empty() && (plano.front() == '\n' || plano.front() == ' ')) plano.erase(plano.begin());
        return plano;
    }
}

// The answer is one block, with a three-byte header, holding a counter for each kind of operation.
// Inserts, updates and deletes are added up; the count of rows read is passed over.
int64_t Comando::LinhasAfetadas() const {
    if (handle_ == 0) return 0;
    static const char pedido[] = {isc_info_sql_records};
    char resposta[64]{};
    ISC_STATUS_ARRAY st{};
    isc_stmt_handle h = handle_;
    isc_dsql_sql_info(st, &h, sizeof pedido, pedido, sizeof resposta, resposta);
    Verificar(st, "contando as linhas do comando");
    if (resposta[0] != isc_info_sql_records) return 0;
    int64_t n = 0;
    const char* p = resposta + 3;
    const char* const fim = resposta + sizeof resposta;
    while (p + 3 <= fim && *p != isc_info_end) {
        const char item = *p;
        const short len = static_cast<short>(isc_vax_integer(p + 1, 2));
        // A counter whose value would run past the buffer ends the reading. One of four bytes
        // takes 1 + 2 + 4 = 7, so p moves by 3 + len.
        if (p + 3 + len > fim) break;
        const auto v = static_cast<int64_t>(isc_vax_integer(p + 3, len));
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count || item == isc_info_req_delete_count)
            n += v;
        p += 3 + len;
    }
    return n;
}

size_t Comando::QuantidadeParametros() const { return estado_ ? static_cast<size_t>(estado_->entrada->sqld) : 0; }

const std::vector<DescricaoColuna>& Comando::Colunas() const {
    static const std::vector<DescricaoColuna> vazio;
    return estado_ ? estado_->colunas : vazio;
}

// Each value is sent in its own type, not the column's, and the server converts it. The buffers
// are filled again on every call, so a prepared statement can be executed many times with
// different values.
void Comando::Executar(Transacao& t, const std::vector<Valor>& parametros) {
    // No statement starts once the work it belongs to was cancelled.
    if (TCancelamento* c = CancelamentoAtual()) c->Verificar();
    auto& e = *estado_;
    ISC_STATUS_ARRAY st{};
    // A cursor left open by the previous execution must be closed before the statement can run
    // again. This also discards a procedure's row that nobody read.
    FecharCursor();
    const short n = e.entrada->sqld;
    if (parametros.size() != static_cast<size_t>(n))
        throw EErroDataSet("O comando espera " + std::to_string(n) + " parâmetro(s) e recebeu " +
                           std::to_string(parametros.size()));
    for (short i = 0; i < n; ++i) {
        XSQLVAR& v = e.entrada->sqlvar[i];
        auto& buf = e.bufEntrada[i];
        const Valor& p = parametros[static_cast<size_t>(i)];
        v.sqlind = &e.indEntrada[i];
        v.sqlscale = 0;
        v.sqlsubtype = 0;
        const short tipoOriginal = e.tipoOriginalEntrada[static_cast<size_t>(i)];
        // A null has no type of its own, so the description from the server is put back. The two
        // extra bytes leave room for the length prefix if the parameter is a VARCHAR.
        if (p.Nulo()) {
            e.indEntrada[i] = -1;
            v.sqltype = static_cast<short>(tipoOriginal | 1);
            v.sqlsubtype = e.subtipoOriginalEntrada[static_cast<size_t>(i)];
            v.sqlscale = e.escalaOriginalEntrada[static_cast<size_t>(i)];
            v.sqllen = e.lenOriginalEntrada[static_cast<size_t>(i)];
            buf.assign(static_cast<size_t>(v.sqllen) + 2, 0);
            v.sqldata = buf.data();
            continue;
        }
        e.indEntrada[i] = 0;
        // Copies the bytes into the parameter's own buffer, because the variables passed in are
        // gone by the time the statement executes. The empty text still gets one byte, with sqllen
        // at zero, so that sqldata points somewhere.
        auto colocar = [&](short tipo, const void* dados, size_t tam) {
            buf.assign(static_cast<const char*>(dados), static_cast<const char*>(dados) + tam);
            if (buf.empty()) buf.push_back(0);
            v.sqltype = static_cast<short>(tipo | 1);
            v.sqllen = static_cast<short>(tam);
            v.sqldata = buf.data();
        };
        if (p.Inteiro()) {
            const ISC_INT64 x = p.ComoInteiro();
            colocar(SQL_INT64, &x, sizeof x);
        } else if (p.Real()) {
            const double x = p.ComoReal();
            // Infinities and NaN are stopped here, with the parameter's position counted from 1,
            // before anything is sent to the server.
            if (!std::isfinite(x)) throw EErroDataSet("Valor numérico inválido para o parâmetro " + std::to_string(i + 1));
            colocar(SQL_DOUBLE, &x, sizeof x);
        } else if (p.EhData()) {
            // Our serial 0, 30 December 1899, is sent as 15018; BuscarAnexando subtracts the same
            // number on the way back.
            const ISC_DATE x = p.ComoData().serial + kDiasEntreEpocas;
            colocar(SQL_TYPE_DATE, &x, sizeof x);
        } else if (p.EhDataHora()) {
            const DataHora dh = p.ComoDataHora();
            ISC_TIMESTAMP x{DataDeDataHora(dh).serial + kDiasEntreEpocas,
                            static_cast<ISC_TIME>(HoraDeDataHora(dh).decimilesimos)};
            // The limit is 24 hours in ten-thousandths of a second, 24 x 3600 x 10000. A time that
            // reaches it becomes 00:00 of the next day.
            if (x.timestamp_time >= 864000000) {  // rounding reached midnight
                x.timestamp_time = 0;
                ++x.timestamp_date;
            }
            colocar(SQL_TIMESTAMP, &x, sizeof x);
        } else if (p.EhHora()) {
            const ISC_TIME x = static_cast<ISC_TIME>(std::get<Hora>(p.Bruto()).decimilesimos);
            colocar(SQL_TYPE_TIME, &x, sizeof x);
        } else {
            const std::string s = ComoTextoSql(p);
            if (tipoOriginal == SQL_BLOB) {
                // Written through a temporary BLOB so that texts of any size fit.
                isc_blob_handle blob = 0;
                ISC_QUAD id{};
                isc_create_blob2(st, &e.db, t.Handle(), &blob, &id, 0, nullptr);
                Verificar(st, "criando BLOB");
                size_t pos = 0;
                // A segment's length is an unsigned short, hence the pieces: 70000 bytes go as
                // 32000, 32000 and 6000. An empty text writes no segment and leaves an empty BLOB.
                while (pos < s.size()) {
                    const auto pedaco = static_cast<unsigned short>(std::min<size_t>(32000, s.size() - pos));
                    isc_put_segment(st, &blob, pedaco, s.data() + pos);
                    if (st[0] == 1 && st[1] != 0) {
                        // The BLOB is discarded using a second vector, so that st still holds the
                        // original error for Lancar.
                        ISC_STATUS_ARRAY st2{};
                        isc_cancel_blob(st2, &blob);
                        Lancar(st, "gravando BLOB");
                    }
                    pos += pedaco;
                }
                isc_close_blob(st, &blob);
                Verificar(st, "fechando BLOB");
                // What is bound is the BLOB's identifier, not its content. Subtype 1 marks it as
                // text.
                colocar(SQL_BLOB, &id, sizeof id);
                v.sqlsubtype = 1;
            } else {
                // The limit is in bytes, not characters, since s is in UTF-8: accented letters
                // count twice. It also keeps the size within the short of sqllen.
                if (s.size() > 32765) throw EErroDataSet("Texto longo demais para o parâmetro " + std::to_string(i + 1));
                colocar(SQL_TEXT, s.data(), s.size());
                v.sqlsubtype = kCharsetUtf8;
            }
        }
    }
    e.tr = *t.Handle();
    const bool procedimento = e.tipoComando == isc_info_sql_stmt_exec_procedure && e.saida->sqld > 0;
    // A procedure's only row is written to the output buffers by the execution itself, with no
    // cursor to fetch from. The flag makes BuscarAnexando hand it over once.
    if (procedimento) {
        isc_dsql_execute2(st, t.Handle(), &handle_, kDialeto, n ? e.entrada.get() : nullptr, e.saida.get());
        Verificar(st, "executando procedimento");
        e.linhaUnicaPendente = true;
        return;
    }
    isc_dsql_execute(st, t.Handle(), &handle_, kDialeto, n ? e.entrada.get() : nullptr);
    Verificar(st, "executando comando");
    // Becomes true for selects alone; after an insert or an update the first fetch finds no cursor
    // and returns false.
    e.cursorAberto = RetornaLinhas();
}

namespace {

// Reads the whole BLOB into memory. isc_segment is not an error: it means the segment is longer
// than the buffer and the next call brings the rest. Only isc_segstr_eof ends the loop normally.
std::string LerBlob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id) {
    ISC_STATUS_ARRAY st{};
    isc_blob_handle blob = 0;
    isc_open_blob2(st, db, tr, &blob, &id, 0, nullptr);
    Verificar(st, "abrindo BLOB");
    std::string s;
    char buf[16384];
    for (;;) {
        unsigned short lidos = 0;
        const ISC_STATUS r = isc_get_segment(st, &blob, &lidos, sizeof buf, buf);
        if (r == 0 || r == isc_segment) {
            s.append(buf, lidos);
            continue;
        }
        if (r == isc_segstr_eof) break;
        ISC_STATUS_ARRAY st2{};
        isc_close_blob(st2, &blob);
        Lancar(st, "lendo BLOB");
    }
    isc_close_blob(st, &blob);
    return s;
}

double Escalar(int64_t x, short escala) {
    if (escala >= 0) return static_cast<double>(x) * std::pow(10.0, escala);
    // Dividing by a power of ten avoids the inexact 0.01: 12345 with scale -2 is 12345 / 100, the
    // double closest to 123.45.
    return static_cast<double>(x) / std::pow(10.0, -escala);
}

}  // namespace

bool Comando::Buscar(std::vector<Valor>& linha) {
    linha.clear();
    return BuscarAnexando(linha);
}

// Adds one value for each column after whatever destino already holds, so rows can be gathered in
// a single vector. At the end of the rows it returns false and adds nothing.
bool Comando::BuscarAnexando(std::vector<Valor>& destino) {
    auto& e = *estado_;
    ISC_STATUS_ARRAY st{};
    if (e.linhaUnicaPendente) {
        e.linhaUnicaPendente = false;
    } else {
        if (!e.cursorAberto) return false;
        const ISC_STATUS r = isc_dsql_fetch(st, &handle_, kDialeto, e.saida.get());
        // 100 is the client's code for no more rows. Closing the cursor here makes further calls
        // return false without asking the server.
        if (r == 100) {
            FecharCursor();
            return false;
        }
        Verificar(st, "lendo linhas");
    }
    const short n = e.saida->sqld;
    for (short i = 0; i < n; ++i) {
        const XSQLVAR& v = e.saida->sqlvar[i];
        if (e.indSaida[i] < 0) {
            destino.emplace_back();
            continue;
        }
        const char* d = v.sqldata;
        switch (v.sqltype & ~1) {
            case SQL_TEXT: {
                size_t len = static_cast<size_t>(v.sqllen);
                // CHAR columns arrive padded to the byte size of the attachment's
                // character set; keep the blanks up to the declared length only.
                const size_t caracteres = static_cast<size_t>(e.colunas[static_cast<size_t>(i)].tamanho);
                size_t pos = 0, contados = 0;
                // The first byte of a UTF-8 character gives its length. A CHAR(3) holding "é"
                // comes as 12 bytes; three characters take 2 + 1 + 1, so 4 bytes are kept.
                while (pos < len && contados < caracteres) {
                    const auto c = static_cast<unsigned char>(d[pos]);
                    pos += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                    ++contados;
                }
                destino.emplace_back(std::string(d, std::min(pos, len)));
                break;
            }
            case SQL_VARYING: {
                // The real length comes in the first two bytes, and the text after it is not
                // padded.
                unsigned short len = 0;
                std::memcpy(&len, d, 2);
                destino.emplace_back(std::string(d + 2, len));
                break;
            }
            case SQL_SHORT: {
                short x;
                std::memcpy(&x, d, sizeof x);
                if (v.sqlscale < 0) destino.emplace_back(Escalar(x, v.sqlscale));
                else destino.emplace_back(int64_t{x});
                break;
            }
            case SQL_LONG: {
                ISC_LONG x;
                std::memcpy(&x, d, sizeof x);
                if (v.sqlscale < 0) destino.emplace_back(Escalar(x, v.sqlscale));
                else destino.emplace_back(int64_t{x});
                break;
            }
            case SQL_INT64: {
                ISC_INT64 x;
                std::memcpy(&x, d, sizeof x);
                if (v.sqlscale < 0) destino.emplace_back(Escalar(x, v.sqlscale));
                else destino.emplace_back(int64_t{x});
                break;
            }
            case SQL_FLOAT: {
                float x;
                std::memcpy(&x, d, sizeof x);
                destino.emplace_back(static_cast<double>(x));
                break;
            }
            case SQL_DOUBLE:
            case SQL_D_FLOAT: {
                double x;
                std::memcpy(&x, d, sizeof x);
                destino.emplace_back(x);
                break;
            }
            case SQL_TYPE_DATE: {
                ISC_DATE x;
                std::memcpy(&x, d, sizeof x);
                destino.emplace_back(Data{x - kDiasEntreEpocas});
                break;
            }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP x;
                std::memcpy(&x, d, sizeof x);
                destino.emplace_back(ParaDataHora(Data{x.timestamp_date - kDiasEntreEpocas},
                                                  Hora{static_cast<int32_t>(x.timestamp_time)}));
                break;
            }
            case SQL_TYPE_TIME: {
                ISC_TIME x;
                std::memcpy(&x, d, sizeof x);
                destino.emplace_back(Hora{static_cast<int32_t>(x)});
                break;
            }
            case SQL_BLOB: {
                ISC_QUAD id;
                // The row carries only the BLOB's identifier. The content is fetched now, so the
                // value handed over no longer depends on the transaction.
                std::memcpy(&id, d, sizeof id);
                destino.emplace_back(LerBlob(&e.db, &e.tr, id));
                break;
            }
            case SQL_BOOLEAN:
                destino.emplace_back(int64_t{*reinterpret_cast<const unsigned char*>(d) != 0});
                break;
            default:
                throw EErroDataSet("Tipo de coluna não suportado: " + e.colunas[static_cast<size_t>(i)].nome);
        }
    }
    return true;
}

// DSQL_close ends the cursor but keeps the statement prepared for another execution, whereas
// DSQL_drop in the destructor frees it. With nothing open it makes no call, so it can be repeated.
void Comando::FecharCursor() noexcept {
    if (!estado_) return;
    estado_->linhaUnicaPendente = false;
    if (!estado_->cursorAberto) return;
    ISC_STATUS_ARRAY st{};
    isc_dsql_free_statement(st, &handle_, DSQL_close);
    estado_->cursorAberto = false;
}

}  // namespace quodrel::isc
