/*
 * Reads the branch registry and replaces a quarter's rows in QUODREL with collected ones. The
 * caller's unit of work goes first through Tomar, which clears leftovers, and then through
 * GravarColeta, which stages the new rows, carries the typed values across by way of FILIAIS_PF,
 * swaps the rows and confirms the unit. ConcluirTrocaInterrompida stands apart and opens a unit of
 * its own. The write methods share Qry_GKIV, each setting its text anew except Encenar, which
 * needs the insert already there; the reads use Qry_Filiais in a separate transaction.
 */
#include "ColetaCentral.h"

#include <cmath>
#include <type_traits>
#include <variant>

#include "ComandosColeta.h"
#include "TextoComando.h"
#include "data/Erros.h"

namespace quodrel {

using central::DefinirTrimestreEAno;
using central::Reiniciar;
using central::Texto;

namespace {
// The new rows are built where no reader looks (quarter and year negated),
// then made live by the unit's last statements, together: the live rows'
// goals, observations and expectations put aside in FILIAIS_PF and carried
// onto the new rows, the live rows deleted, the new ones moved in. Where each
// statement commits by itself those travel as the one final statement, so a
// cut anywhere leaves the old rows or the new ones.
constexpr int MarcaConstrucao(int trimestre) { return -trimestre; }
// An earlier version's run marked its rows complete before its two-statement swap.
constexpr int MarcaCompleta(int trimestre) { return -(trimestre + 4); }

// For quarter 2 of 2024 the rows at TRIMESTRE -6, ANO -2024 become 2, 2024. NOT EXISTS makes the
// statement move nothing when the quarter already has live rows, so the two sets are not mixed.
std::string TextoMoverCompletas(int q, int y) {
    return "UPDATE QUODREL SET TRIMESTRE = " + std::to_string(q) + ", ANO = " + std::to_string(y) +
           " WHERE TRIMESTRE = " + std::to_string(MarcaCompleta(q)) + " AND ANO = " + std::to_string(-y) +
           " AND NOT EXISTS (SELECT 1 FROM QUODREL V WHERE V.TRIMESTRE = " + std::to_string(q) +
           " AND V.ANO = " + std::to_string(y) + ")";
}

std::string TextoExcluir(int trimestre, int ano) {
    return "DELETE FROM QUODREL WHERE TRIMESTRE = " + std::to_string(trimestre) + " AND ANO = " + std::to_string(ano);
}
}  // namespace

ColetaCentral::ColetaCentral(TVumoIBDatabase& db, HistoricoCentral& historico)
    : db_(db), historico_(historico), Tr_Filiais(&db) {
    Qry_Filiais.SetDatabase(&db);
    Qry_Filiais.SetTransaction(&Tr_Filiais);
    // No transaction is set here, unlike for Qry_Filiais: the query is handed to the unit that
    // runs it.
    Qry_GKIV.SetDatabase(&db);
}

std::vector<FilialCadastro> ColetaCentral::LerCadastroFiliais() {
    Reiniciar(Tr_Filiais);
    Qry_Filiais.Close();
    Qry_Filiais.SetSQL("SELECT * FROM FILIAIS_PF");
    Qry_Filiais.Open();
    std::vector<FilialCadastro> filiais;
    for (Qry_Filiais.First(); !Qry_Filiais.Eof(); Qry_Filiais.Next())
        filiais.push_back({Qry_Filiais.FieldByName("NOME").AsString(), Qry_Filiais.FieldByName("DB").AsString(),
                           Qry_Filiais.FieldByName("RENT_CUSTO").AsString()});
    return filiais;
}

// For quarter 2 of 2024 the list moves the rows at -6, -2024, then deletes what remains at -6 and
// at -2. With the delete of -6 first, the move would find nothing and the finished rows would be
// lost.
void ColetaCentral::Tomar(UnidadeTrabalho& u) {
    const int q = u.Trimestre(), y = u.Ano();
    // An earlier version's cut swap is finished first, so that its goals are
    // the ones carried; then whatever a dead run left aside goes.
    std::vector<std::string> limpeza = {TextoMoverCompletas(q, y), TextoExcluir(MarcaCompleta(q), -y),
                                        TextoExcluir(MarcaConstrucao(q), -y)};
    for (auto& s : historico_.Limpeza(q, y)) limpeza.push_back(std::move(s));
    u.Tomar(kOperacaoColeta, historico_.QuemGrava(), historico_.Estacao, limpeza);
}

void ColetaCentral::GuardarLancamentosNasFiliais(UnidadeTrabalho& u, int trimestre, int ano) {
    Texto(Qry_GKIV, central::LinhasGuardarNasFiliais());
    DefinirTrimestreEAno(Qry_GKIV, trimestre, ano);
    u.Executar(Qry_GKIV);
}

void ColetaCentral::Excluir(UnidadeTrabalho& u, int trimestre, int ano) {
    Texto(Qry_GKIV, {"DELETE FROM QUODREL", "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
    // Bound by position: 0 is :xTRIMESTRE and 1 is :xANO, as they stand in the text above.
    // Changing the order of the conditions means changing these indices too.
    Qry_GKIV.Params()[0].AsInteger(trimestre);
    Qry_GKIV.Params()[1].AsInteger(ano);
    u.Executar(Qry_GKIV);
}

// Walks ColunasInsercao in step with the query's parameters, which LinhasInserir writes from that
// same list, so the i-th column belongs to the i-th parameter. A name that is neither one of the
// four fixed columns nor a known figure throws, rather than going out with no value bound.
void ColetaCentral::Encenar(UnidadeTrabalho& u, int trimestre, int ano, const FilialColetada& f, Data hoje) {
    auto& p = Qry_GKIV.Params();
    size_t i = 0;
    for (const std::string_view c : central::ColunasInsercao()) {
        TParam& param = p[i++];
        if (c == "TRIMESTRE") param.AsInteger(trimestre);
        else if (c == "ANO") param.AsInteger(ano);
        else if (c == "FILIAL") param.AsString(f.cadastro.nome);
        else if (c == "ATUALIZADO") param.AsDateTime(ParaDataHora(hoje));
        else if (const ColunaFigura* fig = FiguraDaColuna(c))
            std::visit(
                [&](auto membro) {
                    // The type of the member pointer chooses the binding at compile time: a double
                    // figure goes as a float, any other as an integer.
                    if constexpr (std::is_same_v<decltype(membro), double FigurasFilial::*>)
                        param.AsFloat(f.figuras.*membro);
                    else
                        param.AsInteger(f.figuras.*membro);
                },
                fig->membro);
        else
            throw EErroColeta("Coluna sem figura na inserção: " + std::string(c));
    }
    try {
        // The delete passed along with the insert covers all the rows under the staging key, not
        // just this branch's.
        u.Encenar(Qry_GKIV, TextoExcluir(trimestre, ano));
    } catch (...) {
        // Receives the branch but no exception object, so it must be called inside the catch,
        // while the current exception can still be reached.
        RelancarComFilial(f.cadastro);
    }
}

void ColetaCentral::RestaurarLancamentosDasFiliais(UnidadeTrabalho& u, int trimestre, int ano) {
    Texto(Qry_GKIV, central::LinhasRestaurarDasFiliais());
    Qry_GKIV.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_GKIV.ParamByName("xANO").AsInteger(ano);
    u.Executar(Qry_GKIV);
}

// Changes just the two key columns, so the rows arrive at the new key with all they already hold,
// the restored goals and observations included.
void ColetaCentral::Mover(UnidadeTrabalho& u, int deTrimestre, int deAno, int paraTrimestre, int paraAno) {
    Texto(Qry_GKIV, {"UPDATE QUODREL", "SET TRIMESTRE = :xPARA_TRIMESTRE, ANO = :xPARA_ANO",
                     "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
    Qry_GKIV.ParamByName("xPARA_TRIMESTRE").AsInteger(paraTrimestre);
    Qry_GKIV.ParamByName("xPARA_ANO").AsInteger(paraAno);
    Qry_GKIV.ParamByName("xTRIMESTRE").AsInteger(deTrimestre);
    Qry_GKIV.ParamByName("xANO").AsInteger(deAno);
    u.Executar(Qry_GKIV);
}

int ColetaCentral::Contar(int trimestre, int ano) {
    Reiniciar(Tr_Filiais);
    Qry_Filiais.Close();
    Texto(Qry_Filiais, {"SELECT COUNT(*) AS LINHAS FROM QUODREL", "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
    Qry_Filiais.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_Filiais.ParamByName("xANO").AsInteger(ano);
    Qry_Filiais.Open();
    // A COUNT without GROUP BY gives one row even when nothing matches, so the field is read with
    // no Eof test.
    const int n = static_cast<int>(Qry_Filiais.FieldByName("LINHAS").AsInteger());
    Qry_Filiais.Close();
    return n;
}

bool ColetaCentral::ConcluirTrocaInterrompida(int q, int y) {
    // Counted before the unit is opened, so the usual case, with nothing left over, writes
    // nothing.
    if (Contar(MarcaCompleta(q), -y) == 0) return false;
    UnidadeTrabalho u(db_, q, y);
    u.Escrever([&] {
        Qry_GKIV.Close();
        Qry_GKIV.SetSQL(TextoMoverCompletas(q, y));
        u.Executar(Qry_GKIV);
    });
    u.Confirmar();
    return true;
}

void ColetaCentral::GravarColeta(UnidadeTrabalho& u, const std::vector<FilialColetada>& filiais, Data hoje,
                                 double segundos, const std::function<void()>& antesDeCadaComando) {
    const int q = u.Trimestre(), y = u.Ano(), construcao = MarcaConstrucao(q);
    // The wrapper lets the hook be left out: calling an empty std::function would throw.
    const auto antes = [&] {
        if (antesDeCadaComando) antesDeCadaComando();
    };
    // Whole milliseconds: the text reads the same in every locale.
    const auto ms = static_cast<long long>(std::llround(segundos * 1000));
    // For 12 branches in 2.5 seconds the text is "12 filiais; 2500 ms".
    const std::vector<MudancaHistorico> historico = {
        {std::string(kAcaoColeta), q, y, "", "FILIAIS", std::nullopt,
         std::to_string(filiais.size()) + " filiais; " + std::to_string(ms) + " ms"}};
    u.Escrever([&] {
        // Set once for the whole loop, since Encenar just binds new values. A statement that
        // changed Qry_GKIV's text between two branches would break the inserts that follow.
        Texto(Qry_GKIV, central::LinhasInserir());
        for (const auto& f : filiais) {
            antes();
            Encenar(u, construcao, -y, f, hoje);
        }
        // The hook's last call in this block: the swap and its history record follow without it,
        // and it next goes to Confirmar.
        antes();
        // The order matters. The typed values are saved from the live rows before those are
        // deleted, and put onto the staged rows before they move. For quarter 2 of 2024 the staged
        // rows sit at -2, -2024; were Excluir to run after Mover, it would delete them as well,
        // since by then they would be at 2, 2024.
        GuardarLancamentosNasFiliais(u, q, y);
        RestaurarLancamentosDasFiliais(u, construcao, -y);
        Excluir(u, q, y);
        Mover(u, construcao, -y, q, y);
        historico_.Registrar(u, historico);
    });
    u.Confirmar(antes);
}

}  // namespace quodrel
