/*
 * Writes what is typed for a quarter, each change together with its history. Every public write
 * opens a UnidadeTrabalho for the quarter and hands Gravar the columns, their new values and a
 * function that builds the UPDATE. Gravar reads the old values, runs the UPDATE, records the
 * differences and confirms the unit. The columns, the new values and the UPDATE's parameters are
 * matched by position, so their order must agree in all three places.
 */
#include "LancamentosCentral.h"

#include "TextoComando.h"
#include "data/Erros.h"
#include "data/Texto.h"
#include "data/UnidadeTrabalho.h"
#include "data/Utilitarios.h"
#include "scoring/Catalogo.h"

namespace quodrel {

using central::Reiniciar;
using central::Texto;

namespace {
// A statement of the web-server mode carries its values as literals. Firebird
// takes a literal of at most 16383 characters over a UTF-8 attachment (65535
// bytes over a one-byte one, 32767 bytes on older servers): the smallest is
// what every server takes.
constexpr size_t kMaxCaracteresLiteralWeb = 16383;

// Characters of the text as a literal writes them: quotes doubled.
size_t CaracteresDoLiteral(std::string_view utf8) {
    size_t n = 0;
    for (const char c : utf8) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. "d'água" has
        // 7 bytes and 6 characters, and its quote is counted twice, so the result is 7.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
        if (c == '\'') ++n;
    }
    return n;
}

// Picks one column name per product line, in the order of kLinhasProduto, which is also the order
// in which Valores below must find its numbers.
template <class F>
std::vector<std::string_view> ColunasDasLinhas(F coluna) {
    std::vector<std::string_view> r;
    for (const LinhaProduto& l : kLinhasProduto) r.push_back(coluna(l));
    return r;
}

template <size_t N>
std::vector<Valor> Valores(const std::array<double, N>& v) {
    return std::vector<Valor>(v.begin(), v.end());
}
}  // namespace

LancamentosCentral::LancamentosCentral(TVumoIBDatabase& db, HistoricoCentral& historico)
    : db_(db), historico_(historico), Tr_Leitura(&db) {
    Qry_Leitura.SetDatabase(&db);
    Qry_Leitura.SetTransaction(&Tr_Leitura);
    Qry_GKIV.SetDatabase(&db);
}

ValoresLinhas LancamentosCentral::MetasDoTrimestre(int trimestre, int ano, const std::string& filial) {
    ValoresLinhas r{};
    // The column name comes from the catalogue and the branch goes through LiteralSQL, since this
    // statement is built as plain text without parameters.
    for (size_t i = 0; i < kLinhasProduto.size(); ++i)
        r[i] = ConsultarFloat(db_, "SELECT " + std::string(kLinhasProduto[i].meta) +
                                       " FROM QUODREL WHERE (TRIMESTRE = " + std::to_string(trimestre) +
                                       ") AND (ANO = " + std::to_string(ano) + ") AND " + "(FILIAL = " +
                                       LiteralSQL(filial) + ")");
    return r;
}

std::vector<MudancaHistorico> LancamentosCentral::LerParaHistorico(UnidadeTrabalho& u, std::string_view acao,
                                                                    const std::string& filial,
                                                                    const std::vector<std::string_view>& colunas,
                                                                    const std::vector<Valor>& novos) {
    std::vector<MudancaHistorico> r;
    // Without the history there is nothing to compare for, so the read is skipped and Gravar goes
    // on with an empty list.
    if (!historico_.Ativo()) return r;
    std::string lista = "FILIAL";
    for (const std::string_view c : colunas) lista += ", " + std::string(c);
    const int trimestre = u.Trimestre(), ano = u.Ano();
    // The columns follow FILIAL in the select list, and an empty filial drops the branch
    // condition, so the read covers the same rows as an UPDATE of the whole quarter.
    u.Ler(Qry_Leitura, "QUODREL", lista,
          filial.empty() ? "(TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"
                         : "(TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO) AND (FILIAL =:xFILIAL)",
          [&](TVumoIBQuery& q) {
              q.ParamByName("xTRIMESTRE").AsInteger(trimestre);
              q.ParamByName("xANO").AsInteger(ano);
              if (!filial.empty()) q.ParamByName("xFILIAL").AsString(filial);
          });
    for (Qry_Leitura.First(); !Qry_Leitura.Eof(); Qry_Leitura.Next()) {
        const std::string f = Qry_Leitura.FieldByName("FILIAL").AsString();
        // novos[i] is the new value of colunas[i] for every row read, so the two lists must have
        // the same length. A quarter with 30 branches and four columns makes 120 comparisons.
        for (size_t i = 0; i < colunas.size(); ++i)
            AnotarSeMudou(r, {std::string(acao), trimestre, ano, f, std::string(colunas[i]), {}, {}},
                          Qry_Leitura.FieldByName(colunas[i]).Value(), novos[i]);
    }
    Qry_Leitura.Close();
    return r;
}

void LancamentosCentral::Gravar(UnidadeTrabalho& u, std::string_view acao, const std::string& filial,
                                const std::vector<std::string_view>& colunas, const std::vector<Valor>& novos,
                                const std::function<void()>& montar) {
    u.Escrever([&] {
        // The old values must be read before the UPDATE runs: afterwards the unit would see its
        // own new values and find no difference.
        const auto historico = LerParaHistorico(u, acao, filial, colunas, novos);
        Qry_GKIV.Close();
        montar();
        u.Executar(Qry_GKIV);
        // Still inside the unit, so the records stand or fall with the UPDATE; Confirmar comes
        // only after both.
        historico_.Registrar(u, historico);
    });
    u.Confirmar();
}

void LancamentosCentral::GravarMetas(int trimestre, int ano, const std::string& filial, const ValoresLinhas& metas) {
    UnidadeTrabalho u(db_, trimestre, ano, Vez::Lancamento, "As metas não foram gravadas.");
    Gravar(u, kAcaoMetas, filial, ColunasDasLinhas([](const LinhaProduto& l) { return l.meta; }), Valores(metas), [&] {
        Texto(Qry_GKIV, {"UPDATE QUODREL", "SET META_VENDA_BIKE =:xMETA_VENDA_BIKE, META_VENDA_MOTO =:xMETA_VENDA_MOTO,",
                         "META_VENDA_BALCAO =:xMETA_VENDA_BALCAO, META_VENDA =:xMETA_VENDA",
                         "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO) AND (FILIAL =:xFILIAL)"});
        auto& p = Qry_GKIV.Params();
        // Positions 0 to 3 are the goals in the order the SET clause names them: bike, moto,
        // balcao and the overall goal. Changing the order of kLinhasProduto or of the clause alone
        // would store goals in the wrong columns.
        for (size_t i = 0; i < metas.size(); ++i) p[i].AsFloat(metas[i]);
        p[4].AsInteger(trimestre);
        p[5].AsInteger(ano);
        p[6].AsString(filial);
    });
}

void LancamentosCentral::GravarObs(int trimestre, int ano, const std::string& filial, const std::string& obs) {
    UnidadeTrabalho u(db_, trimestre, ano, Vez::Lancamento, "A observação não foi gravada.");
    // Checked only when the unit writes values into the statement's text, and before Gravar reads
    // or writes anything. A count of 16383 still passes; 16380 characters, 4 of them quotes, count
    // as 16384 and are refused.
    if (u.ValoresNoTexto())
        if (const size_t n = CaracteresDoLiteral(obs); n > kMaxCaracteresLiteralWeb)
            throw EErroValor("A observação tem " + std::to_string(n) +
                             " caracteres (aspas contam duas vezes) e, com o servidor web, cabem no máximo " +
                             std::to_string(kMaxCaracteresLiteralWeb) + ". Encurte o texto: nada foi gravado.");
    // An empty observation becomes a null Valor here and a cleared parameter below. The two must
    // agree, or the history would record a value other than the one stored.
    Gravar(u, kAcaoObs, filial, {"OBS"}, {obs.empty() ? Valor() : Valor(obs)}, [&] {
        Texto(Qry_GKIV, {"UPDATE QUODREL", "SET OBS =:xOBS",
                         "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO) AND (FILIAL =:xFILIAL)"});
        auto& p = Qry_GKIV.Params();
        if (obs.empty()) p[0].Clear();
        else p[0].AsString(obs);
        p[1].AsInteger(trimestre);
        p[2].AsInteger(ano);
        p[3].AsString(filial);
    });
}

void LancamentosCentral::GravarExpectativas(int trimestre, int ano, const Expectativas& e) {
    UnidadeTrabalho u(db_, trimestre, ano, Vez::Lancamento, "As expectativas não foram gravadas.");
    // The empty filial makes the history read every branch's row, matching the UPDATE below, which
    // has no FILIAL condition. Each branch is compared with the same four values, so one change
    // can leave records for many branches.
    Gravar(u, kAcaoExpectativas, "", ColunasDasLinhas([](const LinhaProduto& l) { return l.expectativa; }),
           Valores(e), [&] {
               Texto(Qry_GKIV, {"UPDATE QUODREL", "SET EXPECTATIVA_BIKE =:xBIKE, EXPECTATIVA_MOTO =:xMOTO,",
                                "EXPECTATIVA_BALCAO =:xBALCAO, EXPECTATIVA_GERAL =:xGERAL",
                                "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
               auto& p = Qry_GKIV.Params();
               // As with the goals, the position in e decides the column, and the quarter and year
               // follow at 4 and 5.
               for (size_t i = 0; i < e.size(); ++i) p[i].AsFloat(e[i]);
               p[4].AsInteger(trimestre);
               p[5].AsInteger(ano);
           });
}

}  // namespace quodrel
