/*
 * Reads one quarter's rows of a parameter table into memory, and deletes or inserts such rows
 * through a unit of work. LerDoTrimestre fills the column names and each row's values in the same
 * field order, so position i means the same column in both, and Em, InserirLinhas and MesmasLinhas
 * rely on that. The database functions share the caller's q and replace its statement, so rows are
 * copied out before q is used again.
 */
#include "LinhasDoTrimestre.h"

#include <variant>

#include "TextoComando.h"

namespace quodrel::central {

namespace {
const char* const kOndeTrimestre = "WHERE (TRIMESTRE =:XTRIMESTRE) AND (ANO =:XANO)";

// The value as it is. A float written into the statement's text would keep
// four decimals only: it travels as its shortest exact text instead, which
// the server reads back to the same double.
void AtribuirExato(TParam& p, const Valor& v, bool noTexto) {
    struct V {
        TParam& p;
        bool noTexto;
        void operator()(std::monostate) const { p.Clear(); }
        void operator()(int64_t i) const { p.AsLargeInt(i); }
        void operator()(double d) const {
            if (noTexto) p.AsString(RealParaTextoCurto(d));
            else p.AsFloat(d);
        }
        void operator()(const std::string& s) const { p.AsString(s); }
        void operator()(Data d) const { p.AsDate(d); }
        void operator()(DataHora d) const { p.AsDateTime(d); }
        void operator()(Hora h) const { p.AsTime(h); }
    };
    std::visit(V{p, noTexto}, v.Bruto());
}
}  // namespace

const Valor& LinhasDoTrimestre::Em(size_t linha, std::string_view coluna) const {
    // Static because Em returns a reference, which must stay valid after the call.
    static const Valor nulo;
    for (size_t i = 0; i < colunas.size(); ++i)
        if (colunas[i] == coluna) return linhas[linha][i];
    return nulo;
}

LinhasDoTrimestre LerDoTrimestre(TVumoIBQuery& q, TVumoIBTransaction& tr, std::string_view tabela, int trimestre,
                                 int ano) {
    // Closing and reopening the transaction makes the SELECT run in a new one, not in one an
    // earlier read left open.
    tr.SetActive(false);
    tr.SetActive(true);
    q.Close();
    Texto(q, {"SELECT * FROM " + std::string(tabela), kOndeTrimestre});
    // Bound by position: 0 is the quarter and 1 the year, the order in which kOndeTrimestre names
    // them.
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

ParametrosDoTrimestre LerParametrosDoTrimestre(TVumoIBQuery& q, TVumoIBTransaction& tr, int trimestre, int ano) {
    return {LerDoTrimestre(q, tr, kTabelaLimites, trimestre, ano), LerDoTrimestre(q, tr, kTabelaPesos, trimestre, ano)};
}

void ExcluirDoTrimestre(UnidadeTrabalho& u, TVumoIBQuery& q, std::string_view tabela, int trimestre, int ano) {
    q.Close();
    Texto(q, {"DELETE FROM " + std::string(tabela), kOndeTrimestre});
    q.Params()[0].AsInteger(trimestre);
    q.Params()[1].AsInteger(ano);
    u.Executar(q);
}

void InserirLinhas(UnidadeTrabalho& u, TVumoIBQuery& q, const LinhasDoTrimestre& l, int trimestre, int ano) {
    if (l.linhas.empty()) return;
    std::string colunas, valores;
    for (size_t i = 0; i < l.colunas.size(); ++i) {
        if (i) {
            colunas += ",";
            valores += ",";
        }
        colunas += l.colunas[i];
        // Columns TRIMESTRE, ANO, CAMPO give VALUES(:xTRIMESTRE,:xANO,:xCAMPO).
        valores += ":x" + l.colunas[i];
    }
    q.Close();
    Texto(q, {"INSERT INTO " + l.tabela + "(" + colunas + ")", "VALUES(" + valores + ")"});
    for (const auto& linha : l.linhas) {
        for (size_t i = 0; i < l.colunas.size(); ++i)
            AtribuirExato(q.ParamByName("x" + l.colunas[i]), linha[i], u.ValoresNoTexto());
        // The loop above has just bound the row's own quarter and year. These two lines replace
        // them with the target's, so they must stay after it.
        q.ParamByName("xTrimestre").AsInteger(trimestre);
        q.ParamByName("xAno").AsInteger(ano);
        u.Executar(q);
    }
}

bool MesmasLinhas(const LinhasDoTrimestre& a, const LinhasDoTrimestre& b) {
    if (a.colunas != b.colunas || a.linhas.size() != b.linhas.size()) return false;
    // Marks the rows of b already paired, so that duplicates count: A, A, B against A, B, B fails
    // at the second A. The sizes are equal, so once each row of a has a partner no row of b is
    // left over.
    std::vector<bool> usada(b.linhas.size());
    for (const auto& l : a.linhas) {
        bool achou = false;
        for (size_t i = 0; i < b.linhas.size() && !achou; ++i)
            if (!usada[i] && b.linhas[i] == l) usada[i] = achou = true;
        if (!achou) return false;
    }
    return true;
}

}  // namespace quodrel::central
