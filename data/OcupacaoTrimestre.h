#pragma once
// One writer per quarter: the row of QUODREL_OCUPACAO that says who is
// replacing a quarter's rows now (the operation, the user, the workstation,
// since when, the run's token), the statements that take the row, keep it,
// check it and let it go, and what a writer refused is told. The unit of work
// runs them; a writer only says which operation it is.
//
// A row is kept in one of these ways (MODO):
//   - TRANSACAO (ordinary mode, a lasting operation): the row is written by
//     an autonomous transaction, so that others can read who holds it, and
//     the holder's open transaction keeps it locked until it commits or dies;
//   - ANONIMA (ordinary mode, a brief operation): the row is taken inside the
//     holder's transaction and names nobody; it stays when the holder is done;
//     others are told only that someone is saving.
// Either is free as soon as nobody keeps it locked, whatever it says.
//   - PRAZO (web-server mode, where no transaction outlives a statement): the
//     row is a lease, renewed while its holder works; it stands until
//     RENOVADA is older than kSegundosPrazoOcupacao, and only then may
//     another writer take it over.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "NomeTrimestre.h"
#include "Valor.h"

namespace quodrel {

// An operation that takes a quarter: how the row names it, what another
// writer is told while it runs ("{}" is the quarter's name), whether goals,
// observations and expectations of the quarter are refused meanwhile, and
// whether it lasts (a collection reads for minutes). In the ordinary mode a
// lasting operation's row is committed on its own as it starts, so that
// whoever it refuses is told who holds the quarter; a brief one's row stays
// inside its transaction, which costs no commit of its own, and whoever it
// refuses in those milliseconds is told only that someone is saving.
struct OperacaoTrimestre {
    std::string_view codigo;
    std::string_view andamento;
    bool recusaLancamentos;
    bool demorada;
};

inline constexpr OperacaoTrimestre kOperacaoColeta{"COLETA", "A coleta do {} já está em andamento", true, true};
inline constexpr OperacaoTrimestre kOperacaoParametros{"PARAMETROS", "Os parâmetros do {} já estão sendo gravados",
                                                       false, false};
inline constexpr OperacaoTrimestre kOperacaoCopia{"COPIA", "Uma cópia de parâmetros para o {} já está em andamento",
                                                  false, false};
// The closing reads the quarter's rows for its signature: nothing typed may
// slip in between; the reopening only deletes the closing's row.
inline constexpr OperacaoTrimestre kOperacaoFechamento{"FECHAMENTO", "O {} já está sendo fechado", true, false};
inline constexpr OperacaoTrimestre kOperacaoReabertura{"REABERTURA", "O {} já está sendo reaberto", false, false};
// Every operation a row may name; a new one is a row here.
inline constexpr std::array kOperacoesTrimestre = {&kOperacaoColeta, &kOperacaoParametros, &kOperacaoCopia,
                                                   &kOperacaoFechamento, &kOperacaoReabertura};

// A lease of the web-server mode not renewed for this long is its dead
// holder's and may be taken over; a live holder renews it far more often.
inline constexpr int kSegundosPrazoOcupacao = 300;
inline constexpr int kSegundosRenovacao = 60;

// The module's own named exceptions (ocupacao.sql).
inline constexpr std::string_view kExcecaoOcupado = "QUODREL_OCUPADO";
inline constexpr std::string_view kExcecaoMudou = "QUODREL_MUDOU";
inline constexpr std::string_view kTabelaOcupacao = "QUODREL_OCUPACAO";

// Who holds a quarter, as its row says.
struct Ocupante {
    std::string operacao, usuario, estacao, modo, ficha;
    DataHora desde, renovada;
};

// "A coleta do 4º Trimestre de 2026 já está em andamento (ANA, estação PC1,
// desde 09:30).", and for a lease when it would be free if its holder died.
std::string FraseOcupante(const Ocupante& o, int trimestre, int ano);
// When nobody's row explains the refusal: a row another user is saving.
std::string FraseSemOcupante(int trimestre, int ano);

// A new token for a run, unguessable and unique.
std::string NovaFicha();

// The statements, with every value written in (they run as PSQL inside an
// EXECUTE BLOCK, where a statement's parameters cannot reach), each ending
// in ";". fichasMortas: tokens of this process's own runs that ended without
// letting their rows go; taking the quarter clears them first.
struct PedidoOcupacao {
    int trimestre = 0, ano = 0;
    const OperacaoTrimestre* operacao = nullptr;
    std::string usuario, estacao, ficha;
    bool prazo = false;  // web-server mode: a lease
    std::vector<std::string> fichasMortas;
};
// Takes the row, or raises QUODREL_OCUPADO; in the ordinary mode, also locks
// it (and the quarter's results, when the operation refuses entries) in the
// statement's own transaction.
std::vector<std::string> ComandosTomar(const PedidoOcupacao& p);
// The same for a brief operation of the ordinary mode when the quarter's row
// is a brief one's already (as after the first save): a plain update, which
// takes it when it changes one row; otherwise ComandosTomar does.
std::string ComandoTomarDireto(const PedidoOcupacao& p);
// Raises QUODREL_OCUPADO unless the row is still this run's (web-server mode,
// first thing in the final statement).
std::string ComandoConferirFicha(int trimestre, int ano, const std::string& ficha);
std::string ComandoRenovar(int trimestre, int ano, const std::string& ficha);
std::string ComandoLiberar(int trimestre, int ano, const std::string& ficha);
// For what the manager types: raises QUODREL_OCUPADO while a lease of an
// operation that refuses entries stands (in the ordinary mode a collection's
// lock refuses them by itself).
std::string ComandoConferirLancamento(int trimestre, int ano);
// The same asked as a read (N > 0: refused).
std::string ConsultaLancamentoRecusado(int trimestre, int ano);
// Raises QUODREL_OCUPADO for a statement of the block that met another
// transaction's lock (and, taking the row, another writer's new row of the
// same quarter: chaveDuplicada); the last line of a block.
std::string TratadorConflitos(bool chaveDuplicada);
// Who holds the quarter: OPERACAO, USUARIO, ESTACAO, DESDE, RENOVADA, MODO, FICHA.
std::string ConsultaOcupante(int trimestre, int ano);

}  // namespace quodrel
