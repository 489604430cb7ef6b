/*
 * Runs the central database's statements: a quarter's results, its thresholds and weights, the
 * typed goals and the change history. In the ordinary mode a change and its history share one
 * transaction on Tr_GKIV, confirmed last, and reads made meanwhile use other transactions so as
 * not to end it. In the web-server mode statements commit by themselves, so the same operations
 * stage rows, put old ones back or report that the history is missing. The helpers share Qry_GKIV
 * and replace its text, so a statement's text, parameters and execution must follow one another.
 */
#include "BancoCentral.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <variant>

#include "collection/FigurasFilial.h"
#include "data/Erros.h"
#include "data/GuardaEscrita.h"
#include "data/Texto.h"
#include "data/Utilitarios.h"
#include "scoring/Catalogo.h"

namespace quodrel {

// A table's rows of one quarter as read, every column in the order the
// database returns them.
struct LinhasDoTrimestre {
    // Table the rows were read from; InserirLinhas builds its INSERT from it, so rows can be put
    // back without being told where they belong.
    std::string tabela;
    std::vector<std::string> colunas;
    std::vector<std::vector<Valor>> linhas;

    // The row's value of a column; null when the table has no such column.
    const Valor& Em(size_t linha, std::string_view coluna) const {
        // Static because a reference is returned: a local null would be gone by the time the
        // caller reads it. The row index is not checked and must be below linhas.size().
        static const Valor nulo;
        for (size_t i = 0; i < colunas.size(); ++i)
            if (colunas[i] == coluna) return linhas[linha][i];
        return nulo;
    }
};

// Both tables of a quarter, as read or as written.
struct ParametrosDoTrimestre {
    // The order matters: the functions below fill this with braces, thresholds first and weights
    // second.
    LinhasDoTrimestre limites, pesos;
};

namespace {

// Replaces the whole statement. Parameter values belong to the new text, so callers set them after
// this call.
void Texto(TVumoIBQuery& q, std::initializer_list<std::string> linhas) {
    auto& s = q.SQL();
    s.BeginUpdate();
    s.Clear();
    for (const auto& l : linhas) s.Add(l);
    s.EndUpdate();
}

// Goes through all the parameters because the save statement names the quarter and the year once
// in each of its nine subqueries. Other parameters are left as they are.
void DefinirTrimestreEAno(TVumoIBQuery& q, int trimestre, int ano) {
    for (auto& p : q.Params()) {
        if (p.Name() == "xTRIMESTRE") p.AsInteger(trimestre);
        else if (p.Name() == "xANO") p.AsInteger(ano);
    }
}

// Rolls back what is open, so it suits transactions used for reading. It is called here on
// Tr_Filiais, which carries no writes, and gives each read a fresh view of the data.
void Reiniciar(TVumoIBTransaction& tr) {
    if (tr.Active()) tr.Rollback();
    tr.StartTransaction();
}

// ---- the collection's statements ------------------------------------------------

const char* const kCondicaoSalvar =
    "                         WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO = :xANO) AND (FILIAIS_PF.NOME = FILIAL))";

// The UPDATE has no WHERE of its own, so it touches every row of FILIAIS_PF: a branch without a
// row in the quarter has its saved goals, observation and expectations set to null. This is why it
// must run while the quarter's rows still exist. A branch with two rows in the quarter makes a
// subquery return two values, and the statement fails.
void TextoSalvar(TVumoIBQuery& q) {
    auto& s = q.SQL();
    s.BeginUpdate();
    s.Clear();
    s.Add("UPDATE FILIAIS_PF");
    s.Add("SET OBS_PREMIACAO     = (SELECT OBS FROM QUODREL");
    s.Add(std::string(kCondicaoSalvar) + ",");
    // The general goal changes its name on the way: META_VENDA in QUODREL is META_VENDA_GERAL in
    // FILIAIS_PF. TextoRestaurar makes the opposite change.
    const char* colunas[] = {"    META_VENDA_BIKE   = (SELECT META_VENDA_BIKE FROM QUODREL",
                             "    META_VENDA_MOTO   = (SELECT META_VENDA_MOTO FROM QUODREL",
                             "    META_VENDA_BALCAO = (SELECT META_VENDA_BALCAO FROM QUODREL",
                             "    META_VENDA_GERAL  = (SELECT META_VENDA FROM QUODREL",
                             "    EXPECTATIVA_BIKE  = (SELECT EXPECTATIVA_BIKE FROM QUODREL",
                             "    EXPECTATIVA_MOTO  = (SELECT EXPECTATIVA_MOTO FROM QUODREL",
                             "    EXPECTATIVA_BALCAO= (SELECT EXPECTATIVA_BALCAO FROM QUODREL"};
    for (const char* c : colunas) {
        s.Add(c);
        s.Add(std::string(kCondicaoSalvar) + ",");
    }
    s.Add("    EXPECTATIVA_GERAL = (SELECT EXPECTATIVA_GERAL FROM QUODREL");
    s.Add(kCondicaoSalvar);
    s.EndUpdate();
}

// The insert's columns line by line, each line ended as the statement has
// always been written; the parameters repeat the layout, each named :x and
// the column. The values come from the branch's figures, by column.
struct LinhaInsercao {
    // One text line of the column list; fim closes it, with a comma between lines and the closing
    // bracket on the last.
    std::vector<std::string_view> colunas;
    std::string_view fim;
};
// The order of the columns is also the order of the parameters: Inserir walks this same list and
// fills them by position. A new column needs a figure that FiguraDaColuna can find, or a case of
// its own in Inserir, which otherwise throws. The goals, observation and expectations are absent
// because Restaurar fills them.
const std::array<LinhaInsercao, 9>& LinhasInsercao() {
    static const std::array<LinhaInsercao, 9> l = {{
        {{"TRIMESTRE", "ANO", "FILIAL", "TRIMESTRE_ATUAL_BIKE"}, ","},
        {{"TRIMESTRE_ATUAL_MOTO", "TRIMESTRE_ATUAL_BALCAO", "TRIMESTRE_ATUAL_GERAL", "RENTABILIDADE"}, ","},
        {{"INADIMPLENCIA_TRIMESTRE", "INADIMPLENCIA_ACUMULADA", "CAPITAL_GIRO", "DESPESAS", "VARIEDADE"}, ","},
        {{"LINHAS", "DEV_ITENS", "DEV_PEDIDOS", "DEV_TOTAL", "PERDIDOS", "ATUALIZADO", "TRIMESTRE_ANTERIOR"}, ","},
        {{"TRIMESTRE_ANO_ANTERIOR", "MEDIA_ANO_ANTERIOR", "MEDIA_ANO_ATUAL", "VENDA_TOTAL"}, ", "},
        {{"TRIMESTRE_ANO_ANTERIOR_BIKE", "TRIMESTRE_ANO_ANTERIOR_MOTO", "TRIMESTRE_ANO_ANTERIOR_BALCAO"}, ","},
        {{"PERDIDOS_ANTERIOR", "CAPITAL_GIRO_ANTERIOR", "TAAA_BIKE", "TAAA_MOTO", "TAAA_BALCAO", "TAAA_GERAL"}, ","},
        {{"TRIMESTRE_ANTERIOR_BIKE", "TRIMESTRE_ANTERIOR_MOTO", "TRIMESTRE_ANTERIOR_BALCAO", "VARIEDADE_ANTERIOR"},
         ","},
        {{"LINHAS_ANTERIOR", "ENDIV_QUELVA", "ENDIV__VENCIDO_QUELVA"}, ")"},
    }};
    return l;
}

// Writes the list twice, as columns and as parameters. The first lines come out as "INSERT INTO
// QUODREL(TRIMESTRE, ANO, FILIAL, TRIMESTRE_ATUAL_BIKE," and "VALUES(:xTRIMESTRE, :xANO, :xFILIAL,
// :xTRIMESTRE_ATUAL_BIKE,". Building both from one list keeps them from drifting apart.
void TextoInserir(TVumoIBQuery& q) {
    auto linha = [](const LinhaInsercao& l, std::string_view antes, std::string_view prefixo) {
        std::string r(antes);
        for (size_t i = 0; i < l.colunas.size(); ++i) {
            if (i) r += ", ";
            r += prefixo;
            r += l.colunas[i];
        }
        return r + std::string(l.fim);
    };
    auto& s = q.SQL();
    s.BeginUpdate();
    s.Clear();
    const auto& ls = LinhasInsercao();
    for (size_t i = 0; i < ls.size(); ++i) s.Add(linha(ls[i], i == 0 ? "INSERT INTO QUODREL(" : "", ""));
    for (size_t i = 0; i < ls.size(); ++i) s.Add(linha(ls[i], i == 0 ? "VALUES(" : "", ":x"));
    s.EndUpdate();
}

// The way back from TextoSalvar, matched by branch name. A result row whose branch is not in
// FILIAIS_PF gets nulls in these columns.
void TextoRestaurar(TVumoIBQuery& q) {
    Texto(q, {"UPDATE QUODREL",
              "SET OBS               = (SELECT OBS_PREMIACAO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
              "    META_VENDA_BIKE   = (SELECT META_VENDA_BIKE FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
              "    META_VENDA_MOTO   = (SELECT META_VENDA_MOTO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
              "    META_VENDA_BALCAO = (SELECT META_VENDA_BALCAO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
              "    META_VENDA        = (SELECT META_VENDA_GERAL FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
              "    EXPECTATIVA_BIKE  = (SELECT EXPECTATIVA_BIKE FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
              "    EXPECTATIVA_MOTO  = (SELECT EXPECTATIVA_MOTO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
              "    EXPECTATIVA_BALCAO= (SELECT EXPECTATIVA_BALCAO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
              "    EXPECTATIVA_GERAL = (SELECT EXPECTATIVA_GERAL FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME))",
              "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO = :xANO)"});
}

// ---- Parameter maintenance ----------------------------------------------------------

const char* const kOndeTrimestre = "WHERE (TRIMESTRE =:XTRIMESTRE) AND (ANO =:XANO)";

// The table's name is joined into the text because SQL takes no parameter there. The values go by
// position: kOndeTrimestre names the quarter first and the year second.
void ExcluirDoTrimestre(TVumoIBQuery& q, std::string_view tabela, int trimestre, int ano) {
    q.Close();
    Texto(q, {"DELETE FROM " + std::string(tabela), kOndeTrimestre});
    q.Params()[0].AsInteger(trimestre);
    q.Params()[1].AsInteger(ano);
    q.ExecSQL();
}


// Ends whatever transaction tr holds before it reads, so tr must not carry unconfirmed writes. The
// rows are copied out and the query closed, which leaves the same query free for the next table.
LinhasDoTrimestre LerDoTrimestre(TVumoIBQuery& q, TVumoIBTransaction& tr, std::string_view tabela, int trimestre,
                                 int ano) {
    tr.SetActive(false);
    tr.SetActive(true);
    q.Close();
    Texto(q, {"SELECT * FROM " + std::string(tabela), kOndeTrimestre});
    q.Params()[0].AsInteger(trimestre);
    q.Params()[1].AsInteger(ano);
    q.Open();
    LinhasDoTrimestre r{std::string(tabela), {}, {}};
    for (size_t i = 0; i < q.FieldCount(); ++i) r.colunas.push_back(q.Fields(i).FieldName());
    for (q.First(); !q.Eof(); q.Next()) {
        auto& linha = r.linhas.emplace_back();
        for (size_t i = 0; i < q.FieldCount(); ++i) linha.push_back(q.Fields(i).Value());
    }
    q.Close();
    return r;
}

// The value as it is. A float written into the statement's text (the
// web-server mode) would keep four decimals only: it travels as its shortest
// exact text instead, which the server reads back to the same double.
void AtribuirExato(TParam& p, const Valor& v, bool web) {
    struct V {
        TParam& p;
        bool web;
        void operator()(std::monostate) const { p.Clear(); }
        void operator()(int64_t i) const { p.AsLargeInt(i); }
        void operator()(double d) const {
            if (web) p.AsString(RealParaTextoCurto(d));
            else p.AsFloat(d);
        }
        void operator()(const std::string& s) const { p.AsString(s); }
        void operator()(Data d) const { p.AsDate(d); }
        void operator()(DataHora d) const { p.AsDateTime(d); }
        void operator()(Hora h) const { p.AsTime(h); }
    };
    std::visit(V{p, web}, v.Bruto());
}

// The same rows, in any order.
bool MesmasLinhas(const LinhasDoTrimestre& a, const LinhasDoTrimestre& b) {
    // Columns must agree in order as well, which holds for two SELECT * of one table. A row of b
    // once matched is marked as used, so duplicates count: A, A, B against A, B, B has equal
    // sizes, but the second A finds no free partner and the answer is false.
    if (a.colunas != b.colunas || a.linhas.size() != b.linhas.size()) return false;
    std::vector<bool> usada(b.linhas.size());
    for (const auto& l : a.linhas) {
        bool achou = false;
        for (size_t i = 0; i < b.linhas.size() && !achou; ++i)
            if (!usada[i] && b.linhas[i] == l) usada[i] = achou = true;
        if (!achou) return false;
    }
    return true;
}

// Each row inserted with its own values but the quarter and year, the column
// list taken from the rows themselves.
void InserirLinhas(TVumoIBQuery& q, const LinhasDoTrimestre& l, int trimestre, int ano, bool web) {
    // With no rows there is no column list to build, and nothing is sent.
    if (l.linhas.empty()) return;
    std::string colunas, valores;
    for (size_t i = 0; i < l.colunas.size(); ++i) {
        if (i) {
            colunas += ",";
            valores += ",";
        }
        colunas += l.colunas[i];
        valores += ":x" + l.colunas[i];
    }
    q.Close();
    Texto(q, {"INSERT INTO " + l.tabela + "(" + colunas + ")", "VALUES(" + valores + ")"});
    for (const auto& linha : l.linhas) {
        // This loop also assigns the quarter and year the row was read with; the two lines after
        // it replace them with the destination's. In the opposite order a copy would land back in
        // its source quarter.
        for (size_t i = 0; i < l.colunas.size(); ++i) AtribuirExato(q.ParamByName("x" + l.colunas[i]), linha[i], web);
        q.ParamByName("xTrimestre").AsInteger(trimestre);
        q.ParamByName("xAno").AsInteger(ano);
        q.ExecSQL();
    }
}

// Writes one key's row by parameter position: 0 to 2 hold the quarter, year and key, 3 to 8 the
// thresholds, 9 to 22 the fourteen modifiers.
void GravarIndice(TVumoIBQuery& q, int trimestre, int ano, std::string_view chave, const TLimitesIndicador& l,
                  const std::array<double, 14>& modificadores) {
    q.Close();
    Texto(q, {"INSERT INTO CONFIG_QUODREL(",
              "TRIMESTRE, ANO, CAMPO, AZUL, VERDE1, VERDE2, AMARELO1, AMARELO2, VERMELHO,",
              "MODIFICADOR1, MODIFICADOR2, MODIFICADOR3, MODIFICADOR4, MODIFICADOR5, MODIFICADOR6, MODIFICADOR7,",
              "MODIFICADOR8, MODIFICADOR9, MODIFICADOR10, MODIFICADOR11, MODIFICADOR12, MODIFICADOR13, MODIFICADOR14)",
              "VALUES(:xTRIMESTRE, :xANO, :xCAMPO, :xAZUL, :xVERDE1, :xVERDE2, :xAMARELO1, :xAMARELO2, :xVERMELHO,",
              ":xMODIFICADOR1, :xMODIFICADOR2, :xMODIFICADOR3, :xMODIFICADOR4, :xMODIFICADOR5, :xMODIFICADOR6, "
              ":xMODIFICADOR7,",
              ":xMODIFICADOR8, :xMODIFICADOR9, :xMODIFICADOR10, :xMODIFICADOR11, :xMODIFICADOR12, :xMODIFICADOR13, "
              ":xMODIFICADOR14)"});
    auto& p = q.Params();
    p[0].AsInteger(trimestre);
    p[1].AsInteger(ano);
    p[2].AsString(std::string(chave));
    size_t i = 3;
    // Relies on kColunasLimites having the order of the VALUES list above, AZUL first and VERMELHO
    // last. Reordering one without the other would store thresholds under the wrong columns.
    for (const ColunaLimite& c : kColunasLimites) p[i++].AsFloat(l.*c.membro);
    for (const double m : modificadores) p[i++].AsFloat(m);
    q.ExecSQL();
}

// Writes the quarter's single row, also by position: after the quarter and year come the weights
// at 2 to 18, the variations at 19 to 22 and the salaries at 23 to 39. The three loops must keep
// the order of the column list.
void GravarPesos(TVumoIBQuery& q, int trimestre, int ano, const std::array<double, 17>& pesos,
                 const std::array<double, 4>& variacoes, const std::array<double, 17>& salarios) {
    q.Close();
    Texto(q, {"INSERT INTO PESOS_QUODREL(",
              "TRIMESTRE, ANO, PESO1, PESO2, PESO3, PESO4, PESO5, PESO6, PESO7, PESO8, PESO9, PESO10, PESO11, PESO12, "
              "PESO13, PESO14, PESO15, PESO16, PESO17,",
              "VARIACAO1, VARIACAO2, VARIACAO3, VARIACAO4,",
              "SALARIO1, SALARIO2, SALARIO3, SALARIO4, SALARIO5, SALARIO6, SALARIO7, SALARIO8, SALARIO9, SALARIO10, "
              "SALARIO11, SALARIO12, SALARIO13, SALARIO14, SALARIO15, SALARIO16, SALARIO17)",
              "VALUES(:xTRIMESTRE, :xANO, :xPESO1, :xPESO2, :xPESO3, :xPESO4, :xPESO5, :xPESO6, :xPESO7, :xPESO8, "
              ":xPESO9, :xPESO10, :xPESO11, :xPESO12, :xPESO13, :xPESO14, :xPESO15, :xPESO16, :xPESO17,",
              ":xVARIACAO1, :xVARIACAO2, :xVARIACAO3, :xVARIACAO4,",
              ":xSALARIO1, :xSALARIO2, :xSALARIO3, :xSALARIO4, :xSALARIO5, :xSALARIO6, :xSALARIO7, :xSALARIO8, "
              ":xSALARIO9, :xSALARIO10, :xSALARIO11, :xSALARIO12, :xSALARIO13, :xSALARIO14, :xSALARIO15, "
              ":xSALARIO16, :xSALARIO17)"});
    auto& p = q.Params();
    p[0].AsInteger(trimestre);
    p[1].AsInteger(ano);
    size_t i = 2;
    for (const double v : pesos) p[i++].AsFloat(v);
    for (const double v : variacoes) p[i++].AsFloat(v);
    for (const double v : salarios) p[i++].AsFloat(v);
    q.ExecSQL();
}

// In the web-server mode every statement commits by itself, so the new rows
// are built where no reader looks and swapped in with single statements:
//   1. finish or discard what a cut run left (ConcluirTrocaInterrompida, then
//      the staged rows are deleted);
//   2. insert the new rows under the building marker (quarter and year negated);
//   3. save the live rows' goals, observations and expectations into FILIAIS_PF
//      and carry them onto the new rows;
//   4. mark the new rows complete (quarter −(q + 4));
//   5. delete the live rows and move the complete ones in.
// A cut before 5 leaves the live rows untouched (their goals too); a cut
// between 5's two statements leaves complete rows and none live, which the
// next run (or the next opening of the quarter) moves in. The goals are never
// saved from a quarter that lost its rows.
constexpr int MarcaConstrucao(int trimestre) { return -trimestre; }
// For quarter 2 of 2024 the building rows carry (-2, -2024) and the complete ones (-6, -2024).
// Building marks run from -1 to -4 and complete ones from -5 to -8, so the two kinds cannot be
// confused, nor can either match a real quarter from 1 to 4.
constexpr int MarcaCompleta(int trimestre) { return -(trimestre + 4); }

}  // namespace

// The queries and transactions keep a pointer to db, which must outlive this object.
TBancoCentral::TBancoCentral(TVumoIBDatabase& db)
    : AIBKIV(db), Tr_Premiacao(&db), Tr_Indices(&db), Tr_Pesos(&db), Tr_GKIV(&db), Tr_Filiais(&db), Tr_Graficos(&db),
      Tr_GKIV2(&db) {
    for (auto* q : {&Qry_Premiacao, &Qry_Indices, &Qry_Pesos, &Qry_GKIV, &Qry_Filiais, &Qry_Historico, &Qry_Graficos,
                    &Qry_GKIV2})
        q->SetDatabase(&db);
    // Shares the transaction of Qry_GKIV on purpose: in the ordinary mode history rows are
    // confirmed or dropped together with the change they describe.
    Qry_Historico.SetTransaction(&Tr_GKIV);
    Qry_Premiacao.SetTransaction(&Tr_Premiacao);
    Qry_Indices.SetTransaction(&Tr_Indices);
    Qry_Pesos.SetTransaction(&Tr_Pesos);
    Qry_GKIV.SetTransaction(&Tr_GKIV);
    Qry_Filiais.SetTransaction(&Tr_Filiais);
    Qry_Graficos.SetTransaction(&Tr_Graficos);
    Qry_GKIV2.SetTransaction(&Tr_GKIV2);
    Texto(Qry_Premiacao, {"SELECT ", "QUODREL.*", "FROM QUODREL", "WHERE ",
                          "(QUODREL.TRIMESTRE =:xTRIMESTRE) AND (QUODREL.ANO =:xANO)", "ORDER BY QUODREL.FILIAL"});
}

// Leaves the query open on its first row, for the caller to read through its fields. Restarting
// the transaction lets it see what was committed since the last load.
void TBancoCentral::AbrirDoTrimestre(TVumoIBQuery& q, TVumoIBTransaction& tr, std::string_view tabela, int trimestre,
                                     int ano) {
    tr.SetActive(false);
    tr.SetActive(true);
    q.Close();
    Texto(q, {"SELECT * FROM " + std::string(tabela), "WHERE ", "(TRIMESTRE =:XTRIMESTRE) AND (ANO =:XANO)"});
    q.ParamByName("XTRIMESTRE").AsInteger(trimestre);
    q.ParamByName("XANO").AsInteger(ano);
    q.Open();
    q.First();
}

// A key without a row keeps the values p already held, so a parameter set filled for another
// quarter carries its old thresholds over for that key. When a key has two rows, the first one
// found is used.
void TBancoCentral::CarregarIndices(TParametrosTrimestre& p, int trimestre, int ano) {
    auto& q = Qry_Indices;
    AbrirDoTrimestre(q, Tr_Indices, "CONFIG_QUODREL", trimestre, ano);
    const TCampo& campo = q.FieldByName("CAMPO");
    for (size_t k = 0; k < kChavesLimites.size(); ++k) {
        const std::string_view chave = kChavesLimites[k];
        bool achou = false;
        // The query has no ORDER BY and keys may be missing, so the search starts from the first
        // row again for each key.
        for (q.First(); !q.Eof(); q.Next()) {
            if (!campo.IsNull() && campo.AsString() == chave) {
                achou = true;
                break;
            }
        }
        if (!achou) continue;
        auto& l = p.limites[k];
        l.AZUL = q.FieldByName("AZUL").AsFloat();
        l.VERDE1 = q.FieldByName("VERDE1").AsFloat();
        l.VERDE2 = q.FieldByName("VERDE2").AsFloat();
        l.AMARELO1 = q.FieldByName("AMARELO1").AsFloat();
        l.AMARELO2 = q.FieldByName("AMARELO2").AsFloat();
        l.VERMELHO = q.FieldByName("VERMELHO").AsFloat();
        // The position in p.modificadores: 0 for VARIEDADE, 1 for LINHAS, -1 for keys whose
        // modifiers are not loaded. It has to agree with IndiceModificadores, which the saving
        // side uses, or the two keys would exchange their modifiers.
        const int m = chave == "VARIEDADE" ? 0 : chave == "LINHAS" ? 1 : -1;
        if (m >= 0)
            for (int i = 0; i < 5; ++i)
                p.modificadores[static_cast<size_t>(m)][static_cast<size_t>(i)] =
                    q.FieldByName("MODIFICADOR" + std::to_string(i + 1)).AsFloat();
    }
    q.First();
}

// Reads the row the query stands on, as a quarter has one weights row. Column numbers start at 1
// and arrays at 0: PESO1 goes to peso[0], which Peso(1) returns.
void TBancoCentral::CarregarPesos(TParametrosTrimestre& p, int trimestre, int ano) {
    auto& q = Qry_Pesos;
    AbrirDoTrimestre(q, Tr_Pesos, "PESOS_QUODREL", trimestre, ano);
    for (int i = 0; i < 17; ++i) {
        p.peso[static_cast<size_t>(i)] = q.FieldByName("PESO" + std::to_string(i + 1)).AsFloat();
        p.salario[static_cast<size_t>(i)] = q.FieldByName("SALARIO" + std::to_string(i + 1)).AsFloat();
    }
    for (int i = 0; i < 4; ++i)
        p.variacao[static_cast<size_t>(i)] = q.FieldByName("VARIACAO" + std::to_string(i + 1)).AsFloat();
}

// The statement was written once in the constructor; reopening needs just a new transaction and
// the two parameters.
void TBancoCentral::AbrirResultados(int trimestre, int ano) {
    Tr_Premiacao.SetActive(false);
    Tr_Premiacao.SetActive(true);
    Qry_Premiacao.Close();
    Qry_Premiacao.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_Premiacao.ParamByName("xANO").AsInteger(ano);
    Qry_Premiacao.Open();
}

// Takes every quarter from the given year on. With a positive year the condition also leaves out
// rows staged by an unfinished collection, whose years are negative.
void TBancoCentral::AbrirGraficos(int anoInicial) {
    Tr_Graficos.SetActive(false);
    Tr_Graficos.SetActive(true);
    Qry_Graficos.Close();
    // The year is a number the module computed, never text from outside.
    Texto(Qry_Graficos, {"select * from quodrel", "where ano >= " + std::to_string(anoInicial),
                         "order by ano, trimestre, filial"});
    Qry_Graficos.Open();
    Qry_Graficos.First();
}

// Stores one branch's ranking value in a transaction of its own. Whatever Tr_GKIV held is ended
// first, so this must not be called in the middle of another write. Confirmar is reached only once
// the statement has run without an error.
void TBancoCentral::GravarIdxGeral(int trimestre, int ano, const std::string& filial, double valor) {
    Tr_GKIV.SetActive(false);
    GuardaEscrita guarda(Tr_GKIV);
    Qry_GKIV.Close();
    Texto(Qry_GKIV, {"UPDATE QUODREL", "SET IDX_GERAL = :xGERAL",
                     "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO) AND (FILIAL =:xFILIAL)"});
    Qry_GKIV.ParamByName("xGERAL").AsFloat(valor);
    Qry_GKIV.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_GKIV.ParamByName("xANO").AsInteger(ano);
    Qry_GKIV.ParamByName("xFILIAL").AsString(filial);
    Qry_GKIV.ExecSQL();
    guarda.Confirmar();
}

// An empty optional means the branch has a row with no ranking value yet, which differs from a
// stored 0; a branch without a row is absent from the map. Should a branch have two rows, the
// later one read stays.
std::map<std::string, std::optional<double>> TBancoCentral::LerIdxGeral(int trimestre, int ano) {
    Reiniciar(Tr_Filiais);
    Qry_Filiais.Close();
    Texto(Qry_Filiais, {"SELECT FILIAL, IDX_GERAL FROM QUODREL", "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
    Qry_Filiais.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_Filiais.ParamByName("xANO").AsInteger(ano);
    Qry_Filiais.Open();
    std::map<std::string, std::optional<double>> r;
    const TCampo& filial = Qry_Filiais.FieldByName("FILIAL");
    const TCampo& idx = Qry_Filiais.FieldByName("IDX_GERAL");
    for (Qry_Filiais.First(); !Qry_Filiais.Eof(); Qry_Filiais.Next())
        r[filial.AsString()] = idx.IsNull() ? std::nullopt : std::optional<double>(idx.AsFloat());
    Qry_Filiais.Close();
    return r;
}

// Tells whether the stored value is already the one wanted. In the web-server mode the number went
// out as text with four decimals, so the wanted value takes the same trip before comparing: a
// third is stored as 0.3333 and would never equal 0.33333... directly. In the ordinary mode the
// double is compared exactly.
bool TBancoCentral::IdxGeralGravado(std::optional<double> gravado, double valor) const {
    if (!gravado) return false;
    if (AIBKIV.ModoServidorWeb()) return *gravado == std::strtod(FloatParaTextoSQL(valor).c_str(), nullptr);
    return *gravado == valor;
}

// Copies name, database and cost setting of every registered branch. There is no ORDER BY, so
// callers should not count on any order.
std::vector<FilialCadastro> TBancoCentral::LerCadastroFiliais() {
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

// Uses the transaction the caller has open and must run before Excluir: once the quarter's rows
// are gone the subqueries find nothing and the saved goals become null.
void TBancoCentral::SalvarMetas(int trimestre, int ano) {
    TextoSalvar(Qry_GKIV);
    DefinirTrimestreEAno(Qry_GKIV, trimestre, ano);
    Qry_GKIV.ExecSQL();
}

// Also clears staged rows when given a negative quarter and year. Finding no rows is not an error.
void TBancoCentral::Excluir(int trimestre, int ano) {
    Texto(Qry_GKIV, {"DELETE FROM QUODREL", "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
    Qry_GKIV.Params()[0].AsInteger(trimestre);
    Qry_GKIV.Params()[1].AsInteger(ano);
    Qry_GKIV.ExecSQL();
}

// TextoInserir must have put its statement on Qry_GKIV, with no other helper replacing the text
// since; this method sets just the values, so one text serves all branches. The quarter and year
// may be the negative building marks.
void TBancoCentral::Inserir(int trimestre, int ano, const FilialColetada& f, Data hoje) {
    auto& p = Qry_GKIV.Params();
    size_t i = 0;
    for (const auto& linha : LinhasInsercao())
        for (const std::string_view c : linha.colunas) {
            // Advances once for each column, whichever case applies, because position is what ties
            // a value to its column.
            TParam& param = p[i++];
            if (c == "TRIMESTRE") param.AsInteger(trimestre);
            else if (c == "ANO") param.AsInteger(ano);
            else if (c == "FILIAL") param.AsString(f.cadastro.nome);
            else if (c == "ATUALIZADO") param.AsDateTime(ParaDataHora(hoje));
            else if (const ColunaFigura* fig = FiguraDaColuna(c))
                std::visit(
                    [&](auto membro) {
                        // The figure is found through a pointer to a member, either a double or
                        // another numeric type. The choice is made at compile time for each kind,
                        // so amounts go out as floats and counts as integers.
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
        Qry_GKIV.ExecSQL();
    } catch (...) {
        RelancarComFilial(f.cadastro);
    }
}

// Gives the inserted rows the goals, observation and expectations that SalvarMetas put aside, so
// it needs that step before it. In the web-server mode it works on the building rows, with
// negative marks.
void TBancoCentral::Restaurar(int trimestre, int ano) {
    TextoRestaurar(Qry_GKIV);
    Qry_GKIV.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_GKIV.ParamByName("xANO").AsInteger(ano);
    Qry_GKIV.ExecSQL();
}

// Changes the quarter and year of all matching rows in one statement, so they move together or not
// at all. The new and old values need different parameter names, since both appear in the same
// text.
void TBancoCentral::Mover(int deTrimestre, int deAno, int paraTrimestre, int paraAno) {
    Texto(Qry_GKIV, {"UPDATE QUODREL", "SET TRIMESTRE = :xPARA_TRIMESTRE, ANO = :xPARA_ANO",
                     "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
    Qry_GKIV.ParamByName("xPARA_TRIMESTRE").AsInteger(paraTrimestre);
    Qry_GKIV.ParamByName("xPARA_ANO").AsInteger(paraAno);
    Qry_GKIV.ParamByName("xTRIMESTRE").AsInteger(deTrimestre);
    Qry_GKIV.ParamByName("xANO").AsInteger(deAno);
    Qry_GKIV.ExecSQL();
}

// Reads through Tr_Filiais, freshly restarted, so it sees the statements already committed and
// leaves Tr_GKIV alone.
int TBancoCentral::Contar(int trimestre, int ano) {
    Reiniciar(Tr_Filiais);
    Qry_Filiais.Close();
    Texto(Qry_Filiais, {"SELECT COUNT(*) AS LINHAS FROM QUODREL", "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
    Qry_Filiais.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_Filiais.ParamByName("xANO").AsInteger(ano);
    Qry_Filiais.Open();
    const int n = static_cast<int>(Qry_Filiais.FieldByName("LINHAS").AsInteger());
    Qry_Filiais.Close();
    return n;
}

// Moves complete staged rows in only when the quarter has no live ones, the state left by a cut
// between the last two statements of a collection. For quarter 2 of 2024 it looks for (-6, -2024).
// When live rows exist the staged ones are left where they are. True means rows were moved; the
// ordinary mode stages nothing and returns false.
bool TBancoCentral::ConcluirTrocaInterrompida(int q, int y) {
    if (!AIBKIV.ModoServidorWeb()) return false;
    if (Contar(MarcaCompleta(q), -y) == 0 || Contar(q, y) != 0) return false;
    Mover(MarcaCompleta(q), -y, q, y);
    return true;
}

// Replaces a quarter's results with freshly collected ones while keeping what the manager typed.
// The callback runs before the steps; if it throws in the ordinary mode, Confirmar is not reached.
// An empty callback is allowed.
void TBancoCentral::GravarColeta(int q, int y, const std::vector<FilialColetada>& filiais, Data hoje,
                                 double segundos, const std::function<void()>& antesDeCadaComando) {
    const auto antes = [&] {
        if (antesDeCadaComando) antesDeCadaComando();
    };
    AIBKIV.SetConnected(true);
    // Whole milliseconds: the text reads the same in every locale.
    const auto ms = static_cast<long long>(std::llround(segundos * 1000));
    // A single record for the whole collection, with no branch key and no old value. Twelve
    // branches in 34.5 seconds are recorded as "12 filiais; 34500 ms".
    const std::vector<MudancaHistorico> historico = {
        {std::string(kAcaoColeta), q, y, "", "FILIAIS", std::nullopt,
         std::to_string(filiais.size()) + " filiais; " + std::to_string(ms) + " ms"}};
    if (AIBKIV.ModoServidorWeb()) {
        GravarColetaPeloServidorWeb(q, y, filiais, hoje, antes);
        // Statements travel one at a time: the record follows the change.
        try {
            RegistrarHistorico(historico);
        } catch (...) {
            RelancarComPrefixo("A coleta foi gravada, mas o histórico de alterações não: ", TipoErro::ServidorWeb);
        }
        return;
    }
    GuardaEscrita guarda(Tr_GKIV);
    antes();
    SalvarMetas(q, y);
    antes();
    Excluir(q, y);
    // Comes after Excluir because both write their text on Qry_GKIV. From here to the end of the
    // loop just parameters change.
    TextoInserir(Qry_GKIV);
    for (const auto& f : filiais) {
        antes();
        Inserir(q, y, f, hoje);
    }
    antes();
    // The insert has no columns for goals, observation and expectations, so without this step the
    // new rows would lack them.
    Restaurar(q, y);
    // Its own check for the history table reads through Tr_Filiais, so the transaction being
    // written here stays open.
    RegistrarHistorico(historico);
    antes();
    guarda.Confirmar();
}

namespace {
// The current row of a query over QUODREL_HISTORICO.
LinhaHistorico LinhaDoHistorico(const TVumoIBQuery& q) {
    // Nullable columns become empty optionals, so a value that was null can be told from an empty
    // text or a zero. The values returned below are matched to LinhaHistorico by position.
    auto opcional = [&](const char* campo) -> std::optional<std::string> {
        const TCampo& c = q.FieldByName(campo);
        if (c.IsNull()) return std::nullopt;
        return c.AsString();
    };
    auto inteiro = [&](const char* campo) -> std::optional<int> {
        const TCampo& c = q.FieldByName(campo);
        if (c.IsNull()) return std::nullopt;
        return c.AsInteger();
    };
    return {q.FieldByName("ID").AsLargeInt(), q.FieldByName("MOMENTO").AsDateTime(),
            q.FieldByName("USUARIO").AsString(),  q.FieldByName("ESTACAO").AsString(),
            q.FieldByName("ACAO").AsString(),     inteiro("TRIMESTRE"),
            inteiro("ANO"),                       q.FieldByName("CHAVE").AsString(),
            q.FieldByName("COLUNA").AsString(),   opcional("VALOR_ANTERIOR"),
            opcional("VALOR_NOVO")};
}
}  // namespace

// Looks for the history table in Firebird's own catalogue, once per database. The answer, yes or
// no, is kept with the database's name and asked again only when the name changes, so a table
// created meanwhile is not noticed by this object.
bool TBancoCentral::HistoricoAtivo() {
    AIBKIV.SetConnected(true);
    if (historicoAtivo_ && historicoDe_ == AIBKIV.DatabaseName) return *historicoAtivo_;
    Reiniciar(Tr_Filiais);
    Qry_Filiais.Close();
    Texto(Qry_Filiais, {"SELECT COUNT(*) AS N FROM RDB$RELATIONS", "WHERE RDB$RELATION_NAME = 'QUODREL_HISTORICO'"});
    Qry_Filiais.Open();
    historicoAtivo_ = Qry_Filiais.FieldByName("N").AsInteger() > 0;
    historicoDe_ = AIBKIV.DatabaseName;
    Qry_Filiais.Close();
    return *historicoAtivo_;
}

// Does nothing without changes or without the history table, so callers need not check either. In
// the ordinary mode each change is one INSERT inside the caller's transaction.
void TBancoCentral::RegistrarHistorico(const std::vector<MudancaHistorico>& mudancas) {
    if (mudancas.empty() || !HistoricoAtivo()) return;
    // Through the web server every statement is a request of its own: the
    // rows go in blocks (one request, all or none of them), small enough for
    // any statement the server takes.
    const bool web = AIBKIV.ModoServidorWeb();
    constexpr size_t kLinhasPorBloco = 40, kCaracteresPorBloco = 8000;
    // Counts the text that varies from row to row, not the fixed words of the statement, so the
    // limit is kept well below what it has to respect.
    auto tamanho = [](const MudancaHistorico& m) {
        return m.chave.size() + m.coluna.size() + (m.anterior ? m.anterior->size() : 0) + (m.novo ? m.novo->size() : 0);
    };
    size_t ini = 0;
    while (ini < mudancas.size()) {
        // Starts with one row already taken, so a change longer than the limit still goes, alone.
        // In the web-server mode 90 short changes leave as 40, 40 and 10; otherwise web is false,
        // the loop does not run and each row goes by itself.
        size_t fim = ini + 1, caracteres = tamanho(mudancas[ini]);
        while (web && fim < mudancas.size() && fim - ini < kLinhasPorBloco &&
               caracteres + tamanho(mudancas[fim]) <= kCaracteresPorBloco)
            caracteres += tamanho(mudancas[fim++]);
        const bool bloco = fim - ini > 1;
        // Several rows in one statement need distinct parameter names: the block uses :xACAO0,
        // :xACAO1 and so on, counted from its own first row. A lone row has no suffix.
        auto sufixo = [&](size_t k) { return bloco ? std::to_string(k - ini) : std::string(); };
        auto& sql = Qry_Historico.SQL();
        sql.BeginUpdate();
        sql.Clear();
        // Reached only in the web-server mode, where values are written into the text as literals.
        // Wrapping the inserts makes them one statement, which succeeds or fails as a whole.
        if (bloco) sql.Add("EXECUTE BLOCK AS BEGIN");
        for (size_t k = ini; k < fim; ++k) {
            const std::string n = sufixo(k);
            sql.Add("INSERT INTO QUODREL_HISTORICO");
            sql.Add("(ID, MOMENTO, USUARIO, ESTACAO, ACAO, TRIMESTRE, ANO, CHAVE, COLUNA, VALOR_ANTERIOR, VALOR_NOVO)");
            sql.Add("VALUES (NEXT VALUE FOR GEN_QUODREL_HISTORICO, CURRENT_TIMESTAMP, :xUSUARIO" + n + ", :xESTACAO" + n +
                    ", :xACAO" + n + ",");
            sql.Add("        :xTRIMESTRE" + n + ", :xANO" + n + ", :xCHAVE" + n + ", :xCOLUNA" + n + ", :xANTERIOR" + n +
                    ", :xNOVO" + n + ")" + (bloco ? ";" : ""));
        }
        if (bloco) sql.Add("END");
        sql.EndUpdate();
        for (size_t k = ini; k < fim; ++k) {
            const MudancaHistorico& m = mudancas[k];
            const std::string n = sufixo(k);
            auto texto = [&](const char* nome, const std::optional<std::string>& v) {
                TParam& p = Qry_Historico.ParamByName(nome + n);
                if (v) p.AsString(*v);
                else p.Clear();
            };
            // A quarter or year of 0 is stored as null, which LinhaDoHistorico reads back as no
            // value.
            auto inteiro = [&](const char* nome, int v) {
                TParam& p = Qry_Historico.ParamByName(nome + n);
                if (v) p.AsInteger(v);
                else p.Clear();
            };
            texto("xUSUARIO", Usuario);
            texto("xESTACAO", Estacao);
            texto("xACAO", m.acao);
            inteiro("xTRIMESTRE", m.trimestre);
            inteiro("xANO", m.ano);
            texto("xCHAVE", m.chave.empty() ? std::nullopt : std::optional(m.chave));
            texto("xCOLUNA", m.coluna.empty() ? std::nullopt : std::optional(m.coluna));
            texto("xANTERIOR", m.anterior);
            texto("xNOVO", m.novo);
        }
        // In the web-server mode an error here leaves the blocks sent earlier in place, and the
        // remaining ones are not sent.
        Qry_Historico.ExecSQL();
        ini = fim;
    }
}

// Finds the newest record for a branch or key among the given actions and columns. Empty lists
// return at once, since IN () is not valid SQL. Records of one statement share a moment, so the
// higher ID decides between them.
std::optional<LinhaHistorico> TBancoCentral::UltimaAlteracao(int trimestre, int ano, const std::string& chave,
                                                             const std::vector<std::string_view>& acoes,
                                                             const std::vector<std::string_view>& colunas) {
    if (acoes.empty() || colunas.empty() || !HistoricoAtivo()) return std::nullopt;
    // Every value travels as a parameter; only the number of them shapes the text.
    auto lista = [](const char* prefixo, size_t n) {
        std::string r;
        // For "xACAO" and 2 this gives ":xACAO0, :xACAO1", the names the loops below fill in.
        for (size_t i = 0; i < n; ++i) r += (i ? ", :" : ":") + std::string(prefixo) + std::to_string(i);
        return r;
    };
    Reiniciar(Tr_Filiais);
    Qry_Filiais.Close();
    Texto(Qry_Filiais, {"SELECT FIRST 1 * FROM QUODREL_HISTORICO",
                        "WHERE (TRIMESTRE = :xTRIMESTRE) AND (ANO = :xANO) AND (CHAVE = :xCHAVE)",
                        "AND (ACAO IN (" + lista("xACAO", acoes.size()) + "))",
                        "AND (COLUNA IN (" + lista("xCOLUNA", colunas.size()) + "))", "ORDER BY MOMENTO DESC, ID DESC"});
    Qry_Filiais.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_Filiais.ParamByName("xANO").AsInteger(ano);
    Qry_Filiais.ParamByName("xCHAVE").AsString(chave);
    for (size_t i = 0; i < acoes.size(); ++i)
        Qry_Filiais.ParamByName("xACAO" + std::to_string(i)).AsString(std::string(acoes[i]));
    for (size_t i = 0; i < colunas.size(); ++i)
        Qry_Filiais.ParamByName("xCOLUNA" + std::to_string(i)).AsString(std::string(colunas[i]));
    Qry_Filiais.Open();
    std::optional<LinhaHistorico> r;
    if (!Qry_Filiais.Eof()) r = LinhaDoHistorico(Qry_Filiais);
    Qry_Filiais.Close();
    return r;
}

// Filters left at 0 or empty are not applied. The history table must exist: unlike
// UltimaAlteracao, this method does not ask HistoricoAtivo.
std::vector<LinhaHistorico> TBancoCentral::LerHistorico(const FiltroHistorico& f) {
    Reiniciar(Tr_Filiais);
    Qry_Filiais.Close();
    // ID > 0 gives the WHERE a first condition, so each optional filter can simply start with AND.
    std::vector<std::string> linhas = {"SELECT * FROM QUODREL_HISTORICO", "WHERE (ID > 0)"};
    if (f.trimestre) linhas.emplace_back("AND (TRIMESTRE = :xTRIMESTRE)");
    if (f.ano) linhas.emplace_back("AND (ANO = :xANO)");
    if (!f.filial.empty()) linhas.emplace_back("AND (CHAVE = :xFILIAL)");
    if (!f.acao.empty()) linhas.emplace_back("AND (ACAO = :xACAO)");
    linhas.emplace_back("ORDER BY MOMENTO DESC, ID DESC");
    auto& s = Qry_Filiais.SQL();
    s.BeginUpdate();
    s.Clear();
    for (const auto& l : linhas) s.Add(l);
    s.EndUpdate();
    // The same tests as above, because a parameter exists only if its condition was added to the
    // text.
    if (f.trimestre) Qry_Filiais.ParamByName("xTRIMESTRE").AsInteger(f.trimestre);
    if (f.ano) Qry_Filiais.ParamByName("xANO").AsInteger(f.ano);
    if (!f.filial.empty()) Qry_Filiais.ParamByName("xFILIAL").AsString(f.filial);
    if (!f.acao.empty()) Qry_Filiais.ParamByName("xACAO").AsString(f.acao);
    Qry_Filiais.Open();
    std::vector<LinhaHistorico> r;
    for (Qry_Filiais.First(); !Qry_Filiais.Eof(); Qry_Filiais.Next()) r.push_back(LinhaDoHistorico(Qry_Filiais));
    Qry_Filiais.Close();
    return r;
}

// Carries out the five steps described above MarcaConstrucao. For quarter 2 of 2024 rows are built
// at (-2, -2024), marked complete at (-6, -2024) and then moved to (2, 2024).
void TBancoCentral::GravarColetaPeloServidorWeb(int q, int y, const std::vector<FilialColetada>& filiais, Data hoje,
                                                const std::function<void()>& antes) {
    const int construcao = MarcaConstrucao(q), completa = MarcaCompleta(q);
    antes();
    // Must come before the two deletes: after a cut in the middle of the swap, the complete staged
    // rows are the only copy of the quarter.
    ConcluirTrocaInterrompida(q, y);
    Excluir(completa, -y);
    Excluir(construcao, -y);
    try {
        TextoInserir(Qry_GKIV);
        for (const auto& f : filiais) {
            antes();
            Inserir(construcao, -y, f, hoje);
        }
        // The last moment at which the callback can stop the collection. Past this block nothing
        // asks it again, so a cancellation cannot fall between the saving of the goals and the
        // swap.
        antes();
    } catch (...) {
        // The live rows were never touched; the half-built ones go.
        try {
            // An error here is swallowed so that the one which stopped the collection reaches the
            // caller. Rows left behind are deleted by the next run before it builds its own.
            Excluir(construcao, -y);
        } catch (...) {
        }
        throw;
    }
    // The goals are read from the live rows, so this has to precede their deletion.
    SalvarMetas(q, y);
    Restaurar(construcao, -y);
    // Rows receive the complete mark only after Restaurar. A recovery that finds the mark can
    // therefore move them in with their goals already filled.
    Mover(construcao, -y, completa, -y);
    Excluir(q, y);
    Mover(completa, -y, q, y);
}

// ---- Parameter maintenance ----------------------------------------------------------

namespace {


// The braces evaluate in order, and each read closes the query before the other one uses it.
ParametrosDoTrimestre LerParametrosDoTrimestre(TVumoIBQuery& q, TVumoIBTransaction& tr, int trimestre, int ano) {
    return {LerDoTrimestre(q, tr, "CONFIG_QUODREL", trimestre, ano), LerDoTrimestre(q, tr, "PESOS_QUODREL", trimestre, ano)};
}

// The rows a save writes, as they will read back.
ParametrosDoTrimestre LinhasGravadas(int q, int y, const TParametrosTrimestre& p) {
    // Built from p instead of being read back, so the history can be worked out without another
    // query while the write is still open. The columns must be those that GravarIndice and
    // GravarPesos write; a difference would appear in the history as a change nobody made.
    ParametrosDoTrimestre r{{"CONFIG_QUODREL", {"TRIMESTRE", "ANO", "CAMPO"}, {}}, {"PESOS_QUODREL", {"TRIMESTRE", "ANO"}, {}}};
    for (const ColunaLimite& c : kColunasLimites) r.limites.colunas.emplace_back(c.coluna);
    for (int i = 1; i <= 14; ++i) r.limites.colunas.push_back("MODIFICADOR" + std::to_string(i));
    for (size_t k = 0; k < kChavesLimites.size(); ++k) {
        auto& l = r.limites.linhas.emplace_back(std::vector<Valor>{Valor(q), Valor(y), Valor(std::string(kChavesLimites[k]))});
        for (const ColunaLimite& c : kColunasLimites) l.emplace_back(p.limites[k].*c.membro);
        const int m = IndiceModificadores(kChavesLimites[k]);
        // Mirrors EscreverParametros: modifiers 1 to 5 for the two keys that keep them, 0 for the
        // rest.
        for (size_t i = 0; i < 14; ++i) l.emplace_back(m >= 0 && i < 5 ? p.modificadores[static_cast<size_t>(m)][i] : 0.0);
    }
    // The column names and the values are added in separate loops, both in the order weights,
    // variations, salaries. They are matched by index, so the two orders must stay equal.
    auto& l = r.pesos.linhas.emplace_back(std::vector<Valor>{Valor(q), Valor(y)});
    for (size_t i = 0; i < p.peso.size(); ++i) r.pesos.colunas.push_back("PESO" + std::to_string(i + 1));
    for (size_t i = 0; i < p.variacao.size(); ++i) r.pesos.colunas.push_back("VARIACAO" + std::to_string(i + 1));
    for (size_t i = 0; i < p.salario.size(); ++i) r.pesos.colunas.push_back("SALARIO" + std::to_string(i + 1));
    for (const double v : p.peso) l.emplace_back(v);
    for (const double v : p.variacao) l.emplace_back(v);
    for (const double v : p.salario) l.emplace_back(v);
    return r;
}

// What changed in one table, key by key (the weights row is the key
// "PESOS"): the number of rows when it changed (a duplicate, or a key that
// came or went), and every value of the key's first row that differs, null
// where the key has no row any more.
void AnotarDiferencas(std::vector<MudancaHistorico>& r, std::string_view acao, int q, int y,
                      const LinhasDoTrimestre& antes, const LinhasDoTrimestre& depois, bool porChave) {
    // The weights table has no CAMPO column, so all its rows fall under the single key "PESOS".
    auto chave = [&](const LinhasDoTrimestre& l, size_t i) { return porChave ? l.Em(i, "CAMPO").ComoTexto() : "PESOS"; };
    std::vector<std::string> chaves, colunas;
    auto incluir = [](std::vector<std::string>& v, const std::string& s) {
        if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
    };
    // Collects keys and columns from both sides, so that one which exists only before or only
    // after is still compared. The quarter and year are left out because the rows of a copy still
    // carry those of their source and would otherwise show as changed.
    for (const auto* l : {&antes, &depois}) {
        for (size_t i = 0; i < l->linhas.size(); ++i) incluir(chaves, chave(*l, i));
        for (const auto& c : l->colunas)
            if (c != "TRIMESTRE" && c != "ANO" && !(porChave && c == "CAMPO")) incluir(colunas, c);
    }
    auto linhasDa = [&](const LinhasDoTrimestre& l, const std::string& k) {
        std::vector<size_t> v;
        for (size_t i = 0; i < l.linhas.size(); ++i)
            if (chave(l, i) == k) v.push_back(i);
        return v;
    };
    static const Valor nulo;
    for (const std::string& k : chaves) {
        const auto a = linhasDa(antes, k), d = linhasDa(depois, k);
        const MudancaHistorico base{std::string(acao), q, y, k, "", std::nullopt, std::nullopt};
        // Two rows for a key before and one after are recorded as LINHAS going from 2 to 1.
        if (a.size() != d.size()) {
            MudancaHistorico m = base;
            m.coluna = "LINHAS";
            AnotarSeMudou(r, m, Valor(static_cast<int64_t>(a.size())), Valor(static_cast<int64_t>(d.size())));
        }
        // A key that had no row had no values to lose: its count says it came.
        if (a.empty()) continue;
        // Compares the first row on each side. A key removed altogether has each of its stored
        // values noted against null, so the history keeps what was lost.
        for (const std::string& c : colunas) {
            MudancaHistorico m = base;
            m.coluna = c;
            AnotarSeMudou(r, m, a.empty() ? nulo : antes.Em(a[0], c), d.empty() ? nulo : depois.Em(d[0], c));
        }
    }
}

std::vector<MudancaHistorico> Diferencas(std::string_view acao, int q, int y, const ParametrosDoTrimestre& antes,
                                         const ParametrosDoTrimestre& depois) {
    std::vector<MudancaHistorico> r;
    AnotarDiferencas(r, acao, q, y, antes.limites, depois.limites, true);
    AnotarDiferencas(r, acao, q, y, antes.pesos, depois.pesos, false);
    return r;
}

// Clears both tables for the quarter, then writes one row per key of kChavesLimites and one
// weights row. Rows stored under any other key are deleted and not written again. Duplicates
// disappear the same way.
ParametrosDoTrimestre EscreverParametros(TVumoIBQuery& q, int t, int a, const TParametrosTrimestre& p) {
    ExcluirDoTrimestre(q, "CONFIG_QUODREL", t, a);
    ExcluirDoTrimestre(q, "PESOS_QUODREL", t, a);
    for (size_t k = 0; k < kChavesLimites.size(); ++k) {
        // Only VARIEDADE and LINHAS keep modifiers; every other one is written as 0.
        std::array<double, 14> modificadores{};
        if (const int m = IndiceModificadores(kChavesLimites[k]); m >= 0)
            for (size_t i = 0; i < 5; ++i) modificadores[i] = p.modificadores[static_cast<size_t>(m)][i];
        GravarIndice(q, t, a, kChavesLimites[k], p.limites[k], modificadores);
    }
    GravarPesos(q, t, a, p.peso, p.variacao, p.salario);
    return LinhasGravadas(t, a, p);
}

// The writes on one component and its transaction, the source read on
// another: in the ordinary mode a read ends its own transaction, and the
// writes stay open until the whole copy (and its history) is done.
ParametrosDoTrimestre EscreverCopia(TVumoIBQuery& escrita, TVumoIBQuery& leitura, TVumoIBTransaction& trLeitura,
                                    bool web, int deQ, int deY, int paraQ, int paraY) {
    // Takes one table at a time: clear the destination, read the source, insert. The source must
    // be another quarter, because in the web-server mode the delete has already taken effect when
    // the read starts. A source without rows leaves the destination empty. The rows returned keep
    // the source's quarter and year.
    ParametrosDoTrimestre r;
    for (LinhasDoTrimestre* destino : {&r.limites, &r.pesos}) {
        const std::string tabela = destino == &r.limites ? "CONFIG_QUODREL" : "PESOS_QUODREL";
        ExcluirDoTrimestre(escrita, tabela, paraQ, paraY);
        *destino = LerDoTrimestre(leitura, trLeitura, tabela, deQ, deY);
        InserirLinhas(escrita, *destino, paraQ, paraY, web);
    }
    return r;
}

}  // namespace

// The quarter's parameter rows replaced by what escrever writes, with the
// history of what changed.
// Ordinary mode: one transaction for the rows and their history.
// Web-server mode: every statement commits by itself, so the quarter's rows
// are read before anything changes and, when a statement fails, each table
// whose rows changed has them deleted and those read inserted again before
// the error goes on (if that fails too, the error says so); the history
// travels right after the change.
void TBancoCentral::SubstituirParametros(int q, int y, std::string_view acao,
                                         const std::function<ParametrosDoTrimestre()>& escrever) {
    // Connects first because the mode is known only on a live connection, and the two flags below
    // decide everything that follows.
    AIBKIV.SetConnected(true);
    const bool web = AIBKIV.ModoServidorWeb();
    const bool historico = HistoricoAtivo();
    std::optional<ParametrosDoTrimestre> antes;
    // Read before any write and on the second query, for two uses: to restore the rows if a web
    // statement fails, and to compare for the history. With neither need the read is skipped.
    if (web || historico) antes = LerParametrosDoTrimestre(Qry_GKIV2, Tr_GKIV2, q, y);
    if (!web) {
        GuardaEscrita guarda(Tr_GKIV);
        // An error in the writing or in the history leaves before Confirmar, so neither is
        // confirmed without the other.
        const ParametrosDoTrimestre depois = escrever();
        if (historico) RegistrarHistorico(Diferencas(acao, q, y, *antes, depois));
        guarda.Confirmar();
        return;
    }
    ParametrosDoTrimestre depois;
    try {
        depois = escrever();
    } catch (...) {
        std::string falha;
        try {
            for (const LinhasDoTrimestre* l : {&antes->limites, &antes->pesos}) {
                // A failure may have come before this table was touched; rows still equal to those
                // read are left alone. Otherwise what is there is deleted first, so that a partly
                // written set does not mix with the restored one.
                if (MesmasLinhas(LerDoTrimestre(Qry_GKIV2, Tr_GKIV2, l->tabela, q, y), *l)) continue;
                ExcluirDoTrimestre(Qry_GKIV2, l->tabela, q, y);
                InserirLinhas(Qry_GKIV2, *l, q, y, true);
            }
        } catch (const std::exception& e) {
            // Only the message is kept, since the error worth passing on is the one that stopped
            // the writing.
            falha = e.what();
        }
        // The inner handler has ended by now, so this throws the original error again and not the
        // one from the restoring.
        if (falha.empty()) throw;
        RelancarComAcrescimo("", "\r\rOs parâmetros que o trimestre " + std::to_string(q) + "/" + std::to_string(y) +
                                     " tinha não puderam ser repostos (" + falha +
                                     "): confira o trimestre e grave-o de novo.",
                             TipoErro::BancoDados);
    }
    if (!historico) return;
    try {
        RegistrarHistorico(Diferencas(acao, q, y, *antes, depois));
    } catch (...) {
        RelancarComPrefixo("Os parâmetros foram gravados, mas o histórico de alterações não: ", TipoErro::ServidorWeb);
    }
}

// Saves the edited parameter set as the quarter's rows, recorded under the parameters action.
void TBancoCentral::GravarParametros(int q, int y, const TParametrosTrimestre& p) {
    SubstituirParametros(q, y, kAcaoParametros, [&] { return EscreverParametros(Qry_GKIV, q, y, p); });
}

// The history goes under the destination, the quarter whose rows change. Writes use Qry_GKIV and
// source reads Qry_GKIV2, because reading restarts its transaction and would end an open write.
void TBancoCentral::CopiarIndices(int deQ, int deY, int paraQ, int paraY) {
    SubstituirParametros(paraQ, paraY, kAcaoCopia, [&] {
        return EscreverCopia(Qry_GKIV, Qry_GKIV2, Tr_GKIV2, AIBKIV.ModoServidorWeb(), deQ, deY, paraQ, paraY);
    });
}

// Fills only what is stored: a key or weights row that is missing leaves its entry as it was
// created, so it can be told from one saved with zeros. The first row of a key is used, as in
// CarregarIndices. It reads through Tr_GKIV and restarts it, so it must not run during a write.
ParametrosArmazenados TBancoCentral::LerParametrosArmazenados(int q, int y) {
    ParametrosArmazenados r;
    const LinhasDoTrimestre limites = LerDoTrimestre(Qry_GKIV, Tr_GKIV, "CONFIG_QUODREL", q, y);
    for (size_t k = 0; k < kChavesLimites.size(); ++k) {
        for (size_t i = 0; i < limites.linhas.size(); ++i) {
            const Valor& campo = limites.Em(i, "CAMPO");
            if (campo.Nulo() || campo.ComoTexto() != kChavesLimites[k]) continue;
            LimitesArmazenados l;
            for (const ColunaLimite& c : kColunasLimites) l.limites.*c.membro = limites.Em(i, c.coluna).ComoReal();
            for (size_t m = 0; m < 5; ++m)
                l.modificadores[m] = limites.Em(i, "MODIFICADOR" + std::to_string(m + 1)).ComoReal();
            r.limites[k] = l;
            break;
        }
    }
    const LinhasDoTrimestre pesos = LerDoTrimestre(Qry_GKIV, Tr_GKIV, "PESOS_QUODREL", q, y);
    if (!pesos.linhas.empty()) {
        PesosArmazenados p;
        for (size_t i = 0; i < p.peso.size(); ++i) {
            p.peso[i] = pesos.Em(0, "PESO" + std::to_string(i + 1)).ComoReal();
            p.salario[i] = pesos.Em(0, "SALARIO" + std::to_string(i + 1)).ComoReal();
        }
        for (size_t i = 0; i < p.variacao.size(); ++i)
            p.variacao[i] = pesos.Em(0, "VARIACAO" + std::to_string(i + 1)).ComoReal();
        r.pesos = p;
    }
    return r;
}

// ---- what the manager types for a quarter: goals, observations, expectations ----

namespace {
// A statement of the web-server mode carries its values as literals. Firebird
// takes a literal of at most 16383 characters over a UTF-8 attachment (65535
// bytes over a one-byte one, 32767 bytes on older servers): the smallest is
// what every server takes.
constexpr size_t kMaxCaracteresLiteralWeb = 16383;

// Characters of the text as a literal writes them: quotes doubled.
size_t CaracteresDoLiteral(std::string_view utf8) {
    // Counts the bytes that begin a UTF-8 character, which leaves out the continuation bytes, and
    // counts a quote twice. "ação's" has six characters and one quote, so it counts as 7 although
    // it takes 8 bytes.
    size_t n = 0;
    for (const char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
        if (c == '\'') ++n;
    }
    return n;
}
}  // namespace

// Asks for one goal at a time, in the order of kLinhasProduto, which is the order GravarMetas
// expects back. The branch name is the only text that comes from data, and it goes through
// LiteralSQL.
ValoresLinhas TBancoCentral::MetasDoTrimestre(int trimestre, int ano, const std::string& filial) {
    ValoresLinhas r{};
    for (size_t i = 0; i < kLinhasProduto.size(); ++i)
        r[i] = ConsultarFloat(AIBKIV, "SELECT " + std::string(kLinhasProduto[i].meta) +
                                          " FROM QUODREL WHERE (TRIMESTRE = " + std::to_string(trimestre) +
                                          ") AND (ANO = " + std::to_string(ano) + ") AND " + "(FILIAL = " +
                                          LiteralSQL(filial) + ")");
    return r;
}

// Gives each branch's present values in the order of colunas, for comparison with the new ones; an
// empty filial means all branches. It must run before the write, since in the web-server mode a
// later read would find the new values. Without a history table the map is empty, and the callers'
// loops then record nothing.
std::map<std::string, std::vector<Valor>> TBancoCentral::ValoresParaHistorico(
    int trimestre, int ano, const std::string& filial, const std::vector<std::string_view>& colunas) {
    std::map<std::string, std::vector<Valor>> r;
    if (!HistoricoAtivo()) return r;
    std::string lista = "FILIAL";
    for (const std::string_view c : colunas) lista += ", " + std::string(c);
    Reiniciar(Tr_Filiais);
    Qry_Filiais.Close();
    if (filial.empty()) {
        Texto(Qry_Filiais, {"SELECT " + lista + " FROM QUODREL", "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
    } else {
        Texto(Qry_Filiais, {"SELECT " + lista + " FROM QUODREL",
                            "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO) AND (FILIAL =:xFILIAL)"});
        Qry_Filiais.ParamByName("xFILIAL").AsString(filial);
    }
    Qry_Filiais.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_Filiais.ParamByName("xANO").AsInteger(ano);
    Qry_Filiais.Open();
    for (Qry_Filiais.First(); !Qry_Filiais.Eof(); Qry_Filiais.Next()) {
        // Two rows of one branch end up in the same list, one after the other. Callers read the
        // first colunas.size() values, which are those of the first row.
        auto& v = r[Qry_Filiais.FieldByName("FILIAL").AsString()];
        for (const std::string_view c : colunas) v.push_back(Qry_Filiais.FieldByName(c).Value());
    }
    Qry_Filiais.Close();
    return r;
}

// Runs the change and then its history under one guard. In the ordinary mode an error in the
// history keeps the change from being confirmed; in the web-server mode the change already stands,
// so the error says so. gravado is the start of that sentence, such as "As metas foram gravadas".
void TBancoCentral::GravarComHistorico(const std::function<void()>& escrever,
                                       const std::vector<MudancaHistorico>& historico, const std::string& gravado) {
    AIBKIV.SetConnected(true);
    GuardaEscrita guarda(Tr_GKIV);
    escrever();
    if (AIBKIV.ModoServidorWeb()) {
        // The change is on the server already: say so if its record is not.
        try {
            RegistrarHistorico(historico);
        } catch (...) {
            RelancarComPrefixo(gravado + ", mas o histórico de alterações não: ", TipoErro::ServidorWeb);
        }
    } else {
        RegistrarHistorico(historico);
    }
    guarda.Confirmar();
}

// Stores the four goals of one branch. The differences are collected before the write, from the
// values still in the table.
void TBancoCentral::GravarMetas(int trimestre, int ano, const std::string& filial, const ValoresLinhas& metas) {
    std::vector<std::string_view> colunas;
    for (const LinhaProduto& l : kLinhasProduto) colunas.push_back(l.meta);
    std::vector<MudancaHistorico> historico;
    for (const auto& [f, antes] : ValoresParaHistorico(trimestre, ano, filial, colunas))
        for (size_t i = 0; i < colunas.size(); ++i)
            AnotarSeMudou(historico, {std::string(kAcaoMetas), trimestre, ano, f, std::string(colunas[i]), {}, {}},
                          antes[i], Valor(metas[i]));
    GravarComHistorico(
        [&] {
            Qry_GKIV.Close();
            Texto(Qry_GKIV,
                  {"UPDATE QUODREL", "SET META_VENDA_BIKE =:xMETA_VENDA_BIKE, META_VENDA_MOTO =:xMETA_VENDA_MOTO,",
                   "META_VENDA_BALCAO =:xMETA_VENDA_BALCAO, META_VENDA =:xMETA_VENDA",
                   "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO) AND (FILIAL =:xFILIAL)"});
            auto& p = Qry_GKIV.Params();
            // The goals take positions 0 to 3 in the order of the SET list, so kLinhasProduto has
            // to run bike, moto, counter, general. The WHERE values follow at 4 to 6.
            for (size_t i = 0; i < metas.size(); ++i) p[i].AsFloat(metas[i]);
            p[4].AsInteger(trimestre);
            p[5].AsInteger(ano);
            p[6].AsString(filial);
            Qry_GKIV.ExecSQL();
        },
        historico, "As metas foram gravadas");
}

// The length is checked before anything is read or written, so a text that is too long changes
// nothing. The limit applies in the web-server mode, where the text travels inside the statement.
void TBancoCentral::GravarObs(int trimestre, int ano, const std::string& filial, const std::string& obs) {
    AIBKIV.SetConnected(true);  // the mode is known once connected
    if (AIBKIV.ModoServidorWeb())
        if (const size_t n = CaracteresDoLiteral(obs); n > kMaxCaracteresLiteralWeb)
            throw EErroValor("A observação tem " + std::to_string(n) +
                             " caracteres (aspas contam duas vezes) e, com o servidor web, cabem no máximo " +
                             std::to_string(kMaxCaracteresLiteralWeb) + ". Encurte o texto: nada foi gravado.");
    // An empty observation is stored as null, and the comparison uses the same rule, so clearing
    // one that was already null does not count as a change.
    const Valor nova = obs.empty() ? Valor() : Valor(obs);
    std::vector<MudancaHistorico> historico;
    for (const auto& [f, antes] : ValoresParaHistorico(trimestre, ano, filial, {"OBS"}))
        AnotarSeMudou(historico, {std::string(kAcaoObs), trimestre, ano, f, "OBS", {}, {}}, antes[0], nova);
    GravarComHistorico(
        [&] {
            Qry_GKIV.Close();
            Texto(Qry_GKIV, {"UPDATE QUODREL", "SET OBS =:xOBS",
                             "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO) AND (FILIAL =:xFILIAL)"});
            auto& p = Qry_GKIV.Params();
            if (obs.empty()) p[0].Clear();
            else p[0].AsString(obs);
            p[1].AsInteger(trimestre);
            p[2].AsInteger(ano);
            p[3].AsString(filial);
            Qry_GKIV.ExecSQL();
        },
        historico, "A observação foi gravada");
}

// Sets the same four growth expectations on every branch of the quarter: the statement has no
// branch condition, and an empty filial reads the old values of all of them. The history is still
// kept by branch, so 30 branches with four changed values make 120 records, at least three blocks
// through the web server.
void TBancoCentral::GravarExpectativas(int trimestre, int ano, const Expectativas& e) {
    std::vector<std::string_view> colunas;
    for (const LinhaProduto& l : kLinhasProduto) colunas.push_back(l.expectativa);
    std::vector<MudancaHistorico> historico;
    for (const auto& [f, antes] : ValoresParaHistorico(trimestre, ano, "", colunas))
        for (size_t i = 0; i < colunas.size(); ++i)
            AnotarSeMudou(historico,
                          {std::string(kAcaoExpectativas), trimestre, ano, f, std::string(colunas[i]), {}, {}},
                          antes[i], Valor(e[i]));
    GravarComHistorico(
        [&] {
            Qry_GKIV.Close();
            Texto(Qry_GKIV, {"UPDATE QUODREL", "SET EXPECTATIVA_BIKE =:xBIKE, EXPECTATIVA_MOTO =:xMOTO,",
                             "EXPECTATIVA_BALCAO =:xBALCAO, EXPECTATIVA_GERAL =:xGERAL",
                             "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
            auto& p = Qry_GKIV.Params();
            // Positions 0 to 3 follow the SET list, in the order of kLinhasProduto; the quarter
            // and year come after them at 4 and 5.
            for (size_t i = 0; i < e.size(); ++i) p[i].AsFloat(e[i]);
            p[4].AsInteger(trimestre);
            p[5].AsInteger(ano);
            Qry_GKIV.ExecSQL();
        },
        historico, "As expectativas foram gravadas");
}

}  // namespace quodrel
