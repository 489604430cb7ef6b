#pragma once
// One change of one quarter, the way every write of the module reaches a
// database. How the two database modes keep a change whole, and how two
// writers of a quarter are kept apart, is decided here and nowhere else:
//   - ordinary mode: the unit's statements run in one transaction of its
//     own, committed by Confirmar, rolled back when the unit ends without it;
//   - web-server mode, where the server runs each request in a transaction
//     of its own: the change's statements travel together at Confirmar as
//     one EXECUTE BLOCK (the final statement), values written in; what
//     cannot fit one statement is staged first (Encenar), where no reader
//     looks, for the final statement to make live.
// A writer that replaces a quarter's rows takes the quarter first (Tomar,
// OcupacaoTrimestre.h): a second one is refused at once in either mode; what
// the manager types is refused while a collection holds the quarter
// (Vez::Lancamento). A unit of a closed quarter is refused before its first
// statement (EErroFechado), as the database's triggers would refuse it. What a change replaces is read through Ler, so that its
// record says what was replaced: inside the transaction, the rows locked; or
// checked again inside the final statement, the change made anew when they
// changed meanwhile. A write refused because another writer holds the
// quarter or the row raises EErroOcupado, saying who.
// A writer never asks for the mode to decide how to write; it may ask how
// values travel (ValoresNoTexto), what a statement costs
// (UmaRequisicaoPorComando) and how much the final statement still takes (Cabe).
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GuardaEscrita.h"
#include "OcupacaoTrimestre.h"
#include "TVumoIBDatabase.h"
#include "TVumoIBQuery.h"
#include "TVumoIBTransaction.h"

namespace quodrel {

// What a unit waits for besides its own quarter.
enum class Vez : uint8_t {
    Livre,       // a write nobody asked for (the ranking's IDX_GERAL): refused only by a lock on its row
    Lancamento,  // what the manager types: refused while an operation that refuses entries holds the quarter
};

class UnidadeTrabalho {
public:
    // A change of quarter trimestre of year ano; connects, which chooses the
    // mode. recusada opens what a refused writer is told ("As metas não
    // foram gravadas."), before who holds the quarter. Nothing is started
    // before the first statement.
    UnidadeTrabalho(TVumoIBDatabase& db, int trimestre, int ano, Vez vez = Vez::Livre, std::string recusada = {});
    // An unconfirmed unit leaves the database as it was: its transaction is
    // rolled back; on the web server what it staged is removed and the
    // quarter let go (as far as the server can be reached; a row this
    // process could not let go is cleared by its next Tomar).
    ~UnidadeTrabalho();
    UnidadeTrabalho(const UnidadeTrabalho&) = delete;
    UnidadeTrabalho& operator=(const UnidadeTrabalho&) = delete;

    int Trimestre() const { return trimestre_; }
    // A unit that writes a closed quarter's own record (its reopening): the
    // check that refuses a closed quarter before anything else is left out.
    void PermitirFechado() { permitirFechado_ = true; }
    int Ano() const { return ano_; }

    // The quarter taken for op by usuario at estacao, before anything else
    // of the unit; refused at once with EErroOcupado while another writer
    // holds it. limpeza: statements that clear what a dead writer of the
    // quarter staged, run once it is taken (in the same statement).
    void Tomar(const OperacaoTrimestre& op, const std::string& usuario, const std::string& estacao,
               const std::vector<std::string>& limpeza = {});
    // Keeps a long run's lease of the web-server mode alive (at most once per
    // kSegundosRenovacao; nothing in the ordinary mode). Never raises: a lease
    // lost meanwhile refuses the final statement.
    void Renovar();

    // Values travel written into the statement's text: a float with four
    // decimals, a text no longer than a literal can be.
    bool ValoresNoTexto() const { return web_; }
    // Every statement is a request of its own: rows are worth putting
    // several to a statement.
    bool UmaRequisicaoPorComando() const { return web_; }
    // Whether so many more bytes of statements still fit in the final
    // statement (always, where statements run one by one in a transaction).
    bool Cabe(size_t bytes) const;

    // The column Ler adds where the rows are checked again later; a reader
    // of every column ("*") leaves it out.
    static constexpr std::string_view kColunaVersao = "QUODREL_VERSAO";
    // What the change replaces: SELECT colunas FROM tabela WHERE condicao,
    // its parameters set by parametros; the rows are q's afterwards.
    void Ler(TVumoIBQuery& q, std::string_view tabela, std::string_view colunas, std::string_view condicao,
             const std::function<void(TVumoIBQuery&)>& parametros = {});
    // One statement of the change, its text and parameters as they stand.
    void Executar(TVumoIBQuery& q);
    // Rows put where no reader selects them, for the change to make live:
    // on the web server a request of its own, now; desistir removes them
    // when the unit does not end confirmed.
    void Encenar(TVumoIBQuery& q, const std::string& desistir = {});

    // The change, made of Ler, Executar and Encenar. Where what it read had
    // changed before its final statement arrived, it is made again (up to
    // three times) at Confirmar.
    void Escrever(const std::function<void()>& mudanca);
    // Commits, or sends the final statement. ultimaVerificacao runs first
    // (and before each new try), where raising still leaves everything as it
    // was (a cancel, say). A final statement whose answer was lost on the
    // way is found committed or not by the quarter it held.
    void Confirmar(const std::function<void()>& ultimaVerificacao = {});

    // What a write of v through db stores: where values travel in the text,
    // the four decimals of its literal.
    static double RealGravado(const TVumoIBDatabase& db, double v);

    // For tests: called on this thread before every statement a unit runs or
    // sends (numbered from 1 since it was set), with its text; what it raises
    // goes on as that statement's failure. Empty: none.
    static void DefinirGancho(std::function<void(int, const std::string&)> gancho);
    // For tests: on this thread a lease is renewed at most once per
    // intervalo instead of kSegundosRenovacao (negative: back to that).
    static void DefinirRenovacao(std::chrono::milliseconds intervalo);

private:
    void Iniciar();
    // Refuses a closed quarter before the unit's first statement.
    // The web-server mode's statement of a request that refuses a closed
    // quarter (empty: none to add).
    std::string RecusaFechado() const;
    void ConferirAberto();
    // q runs in the unit's transaction until the unit ends, then in its own again.
    void NaTransacao(TVumoIBQuery& q);
    void Antes(const std::string& texto);
    // The statement, or the refusal as EErroOcupado when another writer holds
    // what it touches.
    template <typename F>
    void Guardado(F&& f);
    [[noreturn]] void Recusar();
    std::optional<Ocupante> LerOcupante();
    void ExecutarTexto(const std::string& texto, bool naTransacao);
    std::string TextoFinal() const;
    void EnviarFinal();
    void Desistir() noexcept;
    bool Liberada();

    TVumoIBDatabase& db_;
    int trimestre_, ano_;
    Vez vez_;
    std::string recusada_;
    bool web_;
    bool ocupacao_ = false;  // the database has QUODREL_OCUPACAO and its exceptions
    bool fechamento_ = false;  // the database keeps closings and the unit has a quarter
    std::string fechado_;      // ordinary mode: what a writer is told while the quarter is closed
    bool permitirFechado_ = false;
    TVumoIBTransaction tr_;
    std::optional<GuardaEscrita> guarda_;
    TVumoIBQuery interna_;  // the unit's own statements
    TVumoIBTransaction trLeitura_;
    TVumoIBQuery leitura_;  // who holds the quarter
    // The statements that ran in tr_, and the transaction each had before.
    std::vector<std::pair<TVumoIBQuery*, TVumoIBTransaction*>> comandos_;
    std::string ficha_;  // the quarter is this unit's when not empty
    std::string tentada_;  // the token of the last try to take it
    bool liberar_ = false;  // the row goes when the unit ends
    std::vector<std::string> limpezaPendente_;  // run before the unit first stages
    std::chrono::steady_clock::time_point renovada_;
    std::function<void()> mudanca_;
    // Web-server mode: the final statement's parts, and what undoes what was staged.
    std::vector<std::string> conferencias_, final_, desistir_;
    bool confirmada_ = false;
};

}  // namespace quodrel
