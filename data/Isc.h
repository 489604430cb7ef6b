#pragma once
// A small owner layer over the Firebird client's ISC C API: one owner per
// handle, move-only, destructors that never throw.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Erros.h"
#include "Valor.h"

namespace quodrel {
class TCancelamento;
}

namespace quodrel::isc {

// The error a status vector of the client stands for: the server's lines,
// its SQLCODE and first GDS code, and what it refused (MotivoBanco), told
// from every code of the vector.
EErroBancoDados ErroDoStatus(const intptr_t* status, const std::string& contexto);

struct Credenciais {
    std::string usuario;
    std::string senha;
};

class Conexao {
public:
    Conexao() = default;
    ~Conexao();
    Conexao(Conexao&& o) noexcept;
    Conexao& operator=(Conexao&& o) noexcept;
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    // Attaches with lc_ctype UTF8; the server transliterates to and from the
    // tables' WIN1252.
    static Conexao Anexar(const std::string& banco, const Credenciais& c);
    // Creates a dialect 3 database with WIN1252 as its default character set
    // and returns it attached as above.
    static Conexao Criar(const std::string& banco, const Credenciais& c);

    bool Anexada() const { return handle_ != 0; }
    void Desanexar();
    uint32_t* Handle() { return &handle_; }

private:
    uint32_t handle_ = 0;
    // The calling thread's cancellation when it attached: it may interrupt
    // what runs here until the detach.
    TCancelamento* cancelamento_ = nullptr;
};

class Transacao {
public:
    Transacao() = default;
    ~Transacao();
    Transacao(Transacao&& o) noexcept;
    Transacao& operator=(Transacao&& o) noexcept;
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

    // Read committed, record version, no wait: a locked row is reported at once
    // instead of freezing the window.
    static Transacao Iniciar(Conexao& c);
    // Read only, snapshot: every statement run in it sees the database as it
    // was when it started, whatever is committed meanwhile.
    static Transacao IniciarLeitura(Conexao& c);
    bool Ativa() const { return handle_ != 0; }
    void Confirmar();
    void Desfazer();
    // Rolls back and drops the handle, reporting nothing (for cleanup paths).
    void Abandonar() noexcept;
    uint32_t* Handle() { return &handle_; }

private:
    uint32_t handle_ = 0;
};

enum class TipoColuna : uint8_t { Texto, Inteiro, Real, Decimal, Data, DataHora, Hora, Memo, Binario };

struct DescricaoColuna {
    std::string nome;      // alias as the statement names it
    std::string relacao;   // table, when the column comes from one
    TipoColuna tipo;
    int tamanho = 0;       // characters for text
    int escala = 0;        // decimal places of scaled numbers
};

// A prepared statement with positional input parameters and, for SELECTs, a
// cursor over its rows.
class Comando {
public:
    Comando();
    ~Comando();
    Comando(Comando&& o) noexcept;
    Comando& operator=(Comando&& o) noexcept;
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    // sql uses ? for its parameters.
    static Comando Preparar(Conexao& c, Transacao& t, const std::string& sql);

    bool Preparado() const { return handle_ != 0; }
    bool RetornaLinhas() const;
    size_t QuantidadeParametros() const;
    const std::vector<DescricaoColuna>& Colunas() const;
    // The plan the server chose, as isql shows it after SET PLAN.
    std::string Plano() const;

    // Values are coerced by the server to the parameters' declared types; a
    // text bound to a BLOB parameter is written as a text BLOB.
    void Executar(Transacao& t, const std::vector<Valor>& parametros);
    // Rows the last execution inserted, updated or deleted.
    int64_t LinhasAfetadas() const;
    // Next row into linha (resized to the column count); false at the end.
    bool Buscar(std::vector<Valor>& linha);
    // Same, appending the row's values at the end of destino.
    bool BuscarAnexando(std::vector<Valor>& destino);
    void FecharCursor() noexcept;

private:
    struct Estado;
    uint32_t handle_ = 0;
    std::unique_ptr<Estado> estado_;
};

}  // namespace quodrel::isc
