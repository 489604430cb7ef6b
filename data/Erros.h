#pragma once
// The module's errors: one base type whose kind says what failed. Lower
// layers raise them; only a window's error handler decides what the user sees.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace quodrel {

enum class TipoErro : uint8_t {
    BancoDados,   // the database client or server refused (text, SQLCODE, GDS code)
    Transporte,   // the web server could not be reached, answered too late or not at all, the proxy refused
    ServidorWeb,  // the web server ran the statement and answered its error page
    Pacote,       // a reply that cannot be read as a data packet
    DataSet,      // a misuse of the data components (unknown field or parameter, a closed dataset)
    Aritmetico,   // a division by zero or a result that is no finite number
    Coleta,       // the collection run, for what is not one of the kinds above
    Valor,        // a value that cannot be stored as it is
    Cancelamento, // the user (or a signal) stopped the work
    Arquivo,      // a file the module writes on the user's request (an export) could not be written
    Entrada,      // what the user handed in cannot be used: a file that cannot be read or is malformed,
                  // a request naming what is not there
    Uso,          // a command line that does not say what to do (an unknown or missing option, a bad value)
    Ocupado,      // a write the user asked for was refused because another writer holds the quarter or the row
    Fechado       // a write into a quarter that was closed for payment (reopen it first)
};

class EErroQuodrel : public std::runtime_error {
public:
    EErroQuodrel(TipoErro tipo, const std::string& mensagem) : std::runtime_error(mensagem), tipo_(tipo) {}
    TipoErro Tipo() const noexcept { return tipo_; }

private:
    TipoErro tipo_;
};

// What the database server refused, recognised from the GDS codes of its
// status vector when the error is built (isc::ErroDoStatus), never from the
// message's words. Firebird reports a deadlock, a row another transaction
// holds or has changed, and a lock it could not get alike (deadlock, update
// conflict, concurrent transaction), so they are one kind.
enum class MotivoBanco : uint8_t {
    Outro,
    Conflito,        // another transaction holds or changed what this one needs: deadlock,
                     // update conflict, lock conflict, lock time-out
    ChaveDuplicada,  // a primary or unique key, or a unique index, already holds the value
    CampoNulo,       // a null for a NOT NULL column
    Verificacao      // a CHECK constraint, or the check of a column's domain, refused the value
};

// Every error of the database client: the server's own message text (the
// status lines as the client renders them, joined by CR LF), its SQLCODE and
// first GDS code, what it refused, and what the module was doing when it happened.
class EErroBancoDados : public EErroQuodrel {
public:
    EErroBancoDados(std::string mensagem, int32_t sqlcode, int64_t gdscode, std::string contexto = {},
                    MotivoBanco motivo = MotivoBanco::Outro, std::string objeto = {})
        : EErroQuodrel(TipoErro::BancoDados, mensagem), sqlcode_(sqlcode), gdscode_(gdscode),
          contexto_(std::move(contexto)), motivo_(motivo), objeto_(std::move(objeto)) {}
    // The same error with another message (say, which branch it was).
    EErroBancoDados(const EErroBancoDados& e, const std::string& mensagem)
        : EErroBancoDados(mensagem, e.sqlcode_, e.gdscode_, e.contexto_, e.motivo_, e.objeto_) {}

    int32_t SqlCode() const noexcept { return sqlcode_; }
    int64_t GdsCode() const noexcept { return gdscode_; }
    const std::string& Contexto() const noexcept { return contexto_; }
    MotivoBanco Motivo() const noexcept { return motivo_; }
    // The column of a null or of a domain's check, the constraint or index of
    // a duplicate key or of a CHECK, as the server names it; empty otherwise.
    const std::string& Objeto() const noexcept { return objeto_; }

private:
    int32_t sqlcode_;
    int64_t gdscode_;
    std::string contexto_;
    MotivoBanco motivo_;
    std::string objeto_;
};

// The exchange with the web server failed before any answer of its own
// arrived: no connection, a timeout, the proxy's refusal, an HTTP failure status.
class EErroTransporte : public EErroQuodrel {
public:
    explicit EErroTransporte(const std::string& mensagem, long statusHttp = 0)
        : EErroQuodrel(TipoErro::Transporte, mensagem), status_(statusHttp) {}
    long StatusHttp() const noexcept { return status_; }

private:
    long status_;
};

// The web server refused the statement (or the login) and answered its error
// page; the message is the text the page carries for the user. The page holds
// no codes, so what the database refused there (a conflict, a duplicate key,
// a null) cannot be told apart: every refusal is this one kind.
class EErroServidorWeb : public EErroQuodrel {
public:
    explicit EErroServidorWeb(const std::string& mensagem) : EErroQuodrel(TipoErro::ServidorWeb, mensagem) {}
};

// A reply that is no data packet the module can read.
class EErroPacote : public EErroQuodrel {
public:
    explicit EErroPacote(const std::string& mensagem) : EErroQuodrel(TipoErro::Pacote, mensagem) {}
};

// A misuse of the data components that the platform would report (unknown
// parameter or field, a dataset that is not open, ...).
class EErroDataSet : public EErroQuodrel {
public:
    explicit EErroDataSet(const std::string& mensagem) : EErroQuodrel(TipoErro::DataSet, mensagem) {}
};

// A value the database could not keep as it is (a character outside the
// database's character set, a text too long for its place).
class EErroValor : public EErroQuodrel {
public:
    explicit EErroValor(const std::string& mensagem) : EErroQuodrel(TipoErro::Valor, mensagem) {}
};

// A floating-point fault (division by zero, zero by zero, a result that is no
// longer a finite number).
class EErroAritmetico : public EErroQuodrel {
public:
    explicit EErroAritmetico(const std::string& mensagem) : EErroQuodrel(TipoErro::Aritmetico, mensagem) {}
};

// A failure of the collection run that is not the database's or the web server's own.
class EErroColeta : public EErroQuodrel {
public:
    explicit EErroColeta(const std::string& mensagem) : EErroQuodrel(TipoErro::Coleta, mensagem) {}
};

// Work stopped on request before it was done; what it was to change is unchanged.
class EErroCancelado : public EErroQuodrel {
public:
    EErroCancelado() : EErroQuodrel(TipoErro::Cancelamento, "Operação cancelada") {}
};

// A file written on the user's request (an export) failed: the folder does
// not exist or refuses writing, the disk is full, the writer failed.
class EErroArquivo : public EErroQuodrel {
public:
    explicit EErroArquivo(const std::string& mensagem) : EErroQuodrel(TipoErro::Arquivo, mensagem) {}
};

// A file or a request the user handed in that cannot be used (a parameters
// file that cannot be read or is malformed, a branch the quarter does not have).
class EErroEntrada : public EErroQuodrel {
public:
    explicit EErroEntrada(const std::string& mensagem) : EErroQuodrel(TipoErro::Entrada, mensagem) {}
};

// A command line that does not say what to do.
class EErroUso : public EErroQuodrel {
public:
    explicit EErroUso(const std::string& mensagem) : EErroQuodrel(TipoErro::Uso, mensagem) {}
};

// A write refused at once because another writer holds what it would change
// (a collection or a save of the same quarter, a row another user is saving
// this moment): nothing was written, and the message says who holds it.
class EErroOcupado : public EErroQuodrel {
public:
    explicit EErroOcupado(const std::string& mensagem) : EErroQuodrel(TipoErro::Ocupado, mensagem) {}
};

// A write refused because its quarter is closed: nothing was written; the
// message says since when and by whom, and that it must be reopened first.
class EErroFechado : public EErroQuodrel {
public:
    explicit EErroFechado(const std::string& mensagem) : EErroQuodrel(TipoErro::Fechado, mensagem) {}
};

// Whether e is the refusal of one of the module's own named exceptions
// (CREATE EXCEPTION nome), raised by a statement of the module, in either
// database mode: the server writes the name on a line of its own, which is
// what is recognised here, never the message's words.
bool EhExcecaoNomeada(const std::exception& e, std::string_view nome);
// The message the named exception was raised with (the line after its name),
// or empty when e is not that exception.
std::string TextoExcecaoNomeada(const std::exception& e, std::string_view nome);

// Raises the error being handled again, of the same kind and with the same
// codes, its message preceded by prefixo (say, which branch it was). An error
// that is none of the module's becomes fallback's kind.
[[noreturn]] void RelancarComPrefixo(const std::string& prefixo, TipoErro fallback);
// The same, with sufixo after the message as well (say, what else went wrong).
[[noreturn]] void RelancarComAcrescimo(const std::string& prefixo, const std::string& sufixo, TipoErro fallback);

// Name of an error's kind as the error log shows it under "Tipo de Erro".
std::string NomeTipoErro(const std::exception& e);

}  // namespace quodrel
