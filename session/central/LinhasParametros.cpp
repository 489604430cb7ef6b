/*
 * Turns a quarter's parameters into table rows and works out what changed between two states of
 * them. EscreverParametros deletes the live rows, writes the new set and returns the rows built
 * from that set, without a read; Diferencas can then compare them with what LerParaSubstituir read
 * beforehand. Inserts too large for the unit's final statement go in under the quarter and year
 * negated, and MoverEncenadas then gives them their real key. Several functions here spell out
 * that negated key, and they must all agree on it.
 */
#include "LinhasParametros.h"

#include <algorithm>
#include <variant>

#include "ComandosParametros.h"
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
    // std::visit picks the overload for the type v holds. A null clears the parameter, and a
    // double is the one kind that noTexto changes.
    std::visit(V{p, noTexto}, v.Bruto());
}
}  // namespace

const Valor& LinhasDoTrimestre::Em(size_t linha, std::string_view coluna) const {
    static const Valor nulo;
    // The first column with exactly this name wins. linha is used directly as an index, so it must
    // be below linhas.size().
    for (size_t i = 0; i < colunas.size(); ++i)
        if (colunas[i] == coluna) return linhas[linha][i];
    return nulo;
}

LinhasDoTrimestre LerDoTrimestre(TVumoIBQuery& q, TVumoIBTransaction& tr, std::string_view tabela, int trimestre,
                                 int ano) {
    // A transaction left active by an earlier read is ended first, so this read starts in its own.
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

LinhasDoTrimestre LerParaSubstituir(UnidadeTrabalho& u, TVumoIBQuery& q, std::string_view tabela) {
    // The quarter and year come from the unit itself, so the rows read are those of the quarter
    // the unit was made for. The lambda binds them by position, in the order of the condition's
    // text.
    u.Ler(q, tabela, "*", "(TRIMESTRE =:XTRIMESTRE) AND (ANO =:XANO)", [&](TVumoIBQuery& c) {
        c.Params()[0].AsInteger(u.Trimestre());
        c.Params()[1].AsInteger(u.Ano());
    });
    LinhasDoTrimestre r{std::string(tabela), {}, {}};
    // Positions of the fields kept. With the version column at position 2 of 0 to 4, this holds 0,
    // 1, 3, 4, and the row loop below reads just those, which keeps each value under its name in
    // colunas. The version column is no parameter: LinhasGravadas does not list it, so Diferencas
    // would compare it with null.
    std::vector<size_t> campos;
    for (size_t i = 0; i < q.FieldCount(); ++i)
        if (q.Fields(i).FieldName() != UnidadeTrabalho::kColunaVersao) {
            campos.push_back(i);
            r.colunas.push_back(q.Fields(i).FieldName());
        }
    for (q.First(); !q.Eof(); q.Next()) {
        auto& linha = r.linhas.emplace_back();
        for (const size_t i : campos) linha.push_back(q.Fields(i).Value());
    }
    q.Close();
    return r;
}

// Built as complete text, without parameters. For quarter 3 of 2024 the condition is TRIMESTRE =
// -3 AND ANO = -2024, the key under which the inserts below stage their rows, so live rows do not
// match it.
std::vector<std::string> LimpezaParametros(int trimestre, int ano) {
    std::vector<std::string> r;
    for (const std::string_view t : {kTabelaLimites, kTabelaPesos})
        r.push_back("DELETE FROM " + std::string(t) + " WHERE TRIMESTRE = " + std::to_string(-trimestre) +
                    " AND ANO = " + std::to_string(-ano));
    return r;
}

namespace {
// What a row's insert costs in the final statement: a name and a value a
// column, and the statement's words.
constexpr size_t BytesDaInsercao(size_t colunas) { return colunas * 24 + 80; }

// Runs the insert already prepared in q, directly or staged. A staged one is handed over together
// with the DELETE that removes its rows again. trimestre and ano must be the real, positive ones
// even when q is bound to the negated pair: negating them twice would aim that DELETE at the live
// rows.
void Executar(UnidadeTrabalho& u, TVumoIBQuery& q, bool encenar, std::string_view tabela, int trimestre, int ano) {
    if (!encenar) return u.Executar(q);
    u.Encenar(q, "DELETE FROM " + std::string(tabela) + " WHERE TRIMESTRE = " + std::to_string(-trimestre) +
                     " AND ANO = " + std::to_string(-ano));
}

// The staged rows moved in, once the final statement deleted the live ones.
void MoverEncenadas(UnidadeTrabalho& u, TVumoIBQuery& q, std::string_view tabela, int trimestre, int ano) {
    q.Close();
    // Only the quarter and year change, so the other columns stay as staged. It has to follow
    // every staged insert of the table, since a row staged later would keep its negated key.
    Texto(q, {"UPDATE " + std::string(tabela) + " SET TRIMESTRE = " + std::to_string(trimestre) + ", ANO = " +
                  std::to_string(ano),
              "WHERE (TRIMESTRE = " + std::to_string(-trimestre) + ") AND (ANO = " + std::to_string(-ano) + ")"});
    u.Executar(q);
}
}  // namespace

// Matches the live key only, so rows staged under the negated key are not touched.
void ExcluirDoTrimestre(UnidadeTrabalho& u, TVumoIBQuery& q, std::string_view tabela, int trimestre, int ano) {
    q.Close();
    Texto(q, {"DELETE FROM " + std::string(tabela), kOndeTrimestre});
    q.Params()[0].AsInteger(trimestre);
    q.Params()[1].AsInteger(ano);
    u.Executar(q);
}

void InserirLinhas(UnidadeTrabalho& u, TVumoIBQuery& q, const LinhasDoTrimestre& l, int trimestre, int ano) {
    // Without rows there is nothing to insert, and the table keeps what the caller left in it.
    if (l.linhas.empty()) return;
    // Staged under the quarter negated when they do not fit the final statement.
    const bool encenar = !u.Cabe(l.linhas.size() * BytesDaInsercao(l.colunas.size()));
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
        for (size_t i = 0; i < l.colunas.size(); ++i)
            AtribuirExato(q.ParamByName("x" + l.colunas[i]), linha[i], u.ValoresNoTexto());
        // Replaces the quarter and year that the loop above bound from the source row, so it must
        // come after that loop.
        q.ParamByName("xTrimestre").AsInteger(encenar ? -trimestre : trimestre);
        q.ParamByName("xAno").AsInteger(encenar ? -ano : ano);
        Executar(u, q, encenar, l.tabela, trimestre, ano);
    }
    if (encenar) MoverEncenadas(u, q, l.tabela, trimestre, ano);
}

std::array<double, kColunasModificador> ModificadoresGravados(const TParametrosTrimestre& p, size_t k) {
    // Starts as zeros, which is what a key without modifiers returns: IndiceModificadores gives it
    // a negative index and the copy is skipped. InserirLimites and LinhasGravadas both call this,
    // so the rows written and the rows reported agree.
    std::array<double, kColunasModificador> r{};
    if (const int m = IndiceModificadores(kChavesLimites[k]); m >= 0) {
        const auto& guardados = p.modificadores[static_cast<size_t>(m)];
        std::copy(guardados.begin(), guardados.end(), r.begin());
    }
    return r;
}

namespace {
void InserirLimites(UnidadeTrabalho& u, TVumoIBQuery& q, int trimestre, int ano, size_t k,
                    const TParametrosTrimestre& p, bool encenar) {
    q.Close();
    Texto(q, LinhasInserirLimites());
    auto& par = q.Params();
    par[0].AsInteger(encenar ? -trimestre : trimestre);
    par[1].AsInteger(encenar ? -ano : ano);
    par[2].AsString(std::string(kChavesLimites[k]));
    // Positions 0 to 2 hold the quarter, year and key. The threshold columns follow in
    // kColunasLimites order, then the modifiers, and LinhasInserirLimites must name its parameters
    // in that same order.
    size_t i = 3;
    for (const ColunaLimite& c : kColunasLimites) par[i++].AsFloat(p.limites[k].*c.membro);
    for (const double m : ModificadoresGravados(p, k)) par[i++].AsFloat(m);
    Executar(u, q, encenar, kTabelaLimites, trimestre, ano);
}

void InserirPesos(UnidadeTrabalho& u, TVumoIBQuery& q, int trimestre, int ano, const TParametrosTrimestre& p,
                  bool encenar) {
    q.Close();
    Texto(q, LinhasInserirPesos());
    auto& par = q.Params();
    par[0].AsInteger(encenar ? -trimestre : trimestre);
    par[1].AsInteger(encenar ? -ano : ano);
    // After the quarter and year come all weights, then all variations, then all salaries.
    // LinhasInserirPesos has to list them in that order, as nothing here checks names.
    size_t i = 2;
    for (const double v : p.peso) par[i++].AsFloat(v);
    for (const double v : p.variacao) par[i++].AsFloat(v);
    for (const double v : p.salario) par[i++].AsFloat(v);
    Executar(u, q, encenar, kTabelaPesos, trimestre, ano);
}

// The rows a save of p writes, as they will read back.
ParametrosDoTrimestre LinhasGravadas(int q, int y, const TParametrosTrimestre& p) {
    // Built from p without a query. The quarter and year are the real ones even when the rows were
    // staged, because the move restores them. Names and values are pushed in the same order, and a
    // column added to the inserts has to be added here too, or Diferencas would see null for it.
    ParametrosDoTrimestre r{{std::string(kTabelaLimites), {"TRIMESTRE", "ANO", "CAMPO"}, {}},
                            {std::string(kTabelaPesos), {"TRIMESTRE", "ANO"}, {}}};
    for (const ColunaLimite& c : kColunasLimites) r.limites.colunas.emplace_back(c.coluna);
    for (size_t i = 0; i < kColunasModificador; ++i) r.limites.colunas.push_back(ColunaNumerada("MODIFICADOR", i));
    for (size_t k = 0; k < kChavesLimites.size(); ++k) {
        auto& l = r.limites.linhas.emplace_back(
            std::vector<Valor>{Valor(q), Valor(y), Valor(std::string(kChavesLimites[k]))});
        for (const ColunaLimite& c : kColunasLimites) l.emplace_back(p.limites[k].*c.membro);
        for (const double m : ModificadoresGravados(p, k)) l.emplace_back(m);
    }
    auto& l = r.pesos.linhas.emplace_back(std::vector<Valor>{Valor(q), Valor(y)});
    for (size_t i = 0; i < p.peso.size(); ++i) r.pesos.colunas.push_back(ColunaNumerada("PESO", i));
    for (size_t i = 0; i < p.variacao.size(); ++i) r.pesos.colunas.push_back(ColunaNumerada("VARIACAO", i));
    for (size_t i = 0; i < p.salario.size(); ++i) r.pesos.colunas.push_back(ColunaNumerada("SALARIO", i));
    for (const double v : p.peso) l.emplace_back(v);
    for (const double v : p.variacao) l.emplace_back(v);
    for (const double v : p.salario) l.emplace_back(v);
    return r;
}

// What changed in one table (porChave: the thresholds, keyed by CAMPO).
void AnotarDiferencas(std::vector<MudancaHistorico>& r, std::string_view acao, int q, int y,
                      const LinhasDoTrimestre& antes, const LinhasDoTrimestre& depois, bool porChave) {
    // The weights table has no key column, so all its rows share the fixed key PESOS.
    auto chave = [&](const LinhasDoTrimestre& l, size_t i) { return porChave ? l.Em(i, "CAMPO").ComoTexto() : "PESOS"; };
    std::vector<std::string> chaves, colunas;
    // Keeps the first occurrence only, so keys and columns come out once each, in the order first
    // seen, those of antes before those of depois. The linear search suits such short lists.
    auto incluir = [](std::vector<std::string>& v, const std::string& s) {
        if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
    };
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
        // Holds what the changes of one key have in common; each change copies it and fills in its
        // column.
        const MudancaHistorico base{std::string(acao), q, y, k, "", std::nullopt, std::nullopt};
        // A key with two rows before and one after is noted as LINHAS going from 2 to 1, and its
        // first rows are then still compared value by value.
        if (a.size() != d.size()) {
            MudancaHistorico m = base;
            m.coluna = "LINHAS";
            AnotarSeMudou(r, m, Valor(static_cast<int64_t>(a.size())), Valor(static_cast<int64_t>(d.size())));
        }
        // A key that had no row had no values to lose: its count says it came.
        if (a.empty()) continue;
        for (const std::string& c : colunas) {
            MudancaHistorico m = base;
            m.coluna = c;
            // A key that is gone afterwards gives null as the new value of each column, so the
            // history keeps what was lost.
            AnotarSeMudou(r, m, a.empty() ? nulo : antes.Em(a[0], c), d.empty() ? nulo : depois.Em(d[0], c));
        }
    }
}
}  // namespace

ParametrosDoTrimestre EscreverParametros(UnidadeTrabalho& u, TVumoIBQuery& q, int trimestre, int ano,
                                         const TParametrosTrimestre& p) {
    // The deletes are issued before any insert or move because they match on quarter and year
    // alone: issued later, they would take the new rows as well.
    ExcluirDoTrimestre(u, q, kTabelaLimites, trimestre, ano);
    ExcluirDoTrimestre(u, q, kTabelaPesos, trimestre, ano);
    // One decision for both tables, from the summed estimate: the thresholds have 3 columns
    // besides their values (quarter, year, key), the weights row 2. InserirLinhas, in contrast,
    // decides table by table.
    const bool encenar =
        !u.Cabe(kChavesLimites.size() * BytesDaInsercao(3 + kColunasLimites.size() + kColunasModificador) +
                BytesDaInsercao(2 + kNumPesos + kNumVariacoes + kNumSalarios));
    for (size_t k = 0; k < kChavesLimites.size(); ++k) InserirLimites(u, q, trimestre, ano, k, p, encenar);
    InserirPesos(u, q, trimestre, ano, p, encenar);
    // Both moves wait until the rows of both tables are staged.
    if (encenar)
        for (const std::string_view t : {kTabelaLimites, kTabelaPesos}) MoverEncenadas(u, q, t, trimestre, ano);
    return LinhasGravadas(trimestre, ano, p);
}

std::vector<MudancaHistorico> Diferencas(std::string_view acao, int q, int y, const ParametrosDoTrimestre& antes,
                                         const ParametrosDoTrimestre& depois) {
    std::vector<MudancaHistorico> r;
    // Thresholds are noted first, then weights, so the history lists them in that order.
    AnotarDiferencas(r, acao, q, y, antes.limites, depois.limites, true);
    AnotarDiferencas(r, acao, q, y, antes.pesos, depois.pesos, false);
    return r;
}

}  // namespace quodrel::central
