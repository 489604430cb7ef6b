/*
 * Compares a fixed list of wanted indexes with those in a connected branch's system tables, and on
 * request creates or activates them or recomputes statistics. VerificarIndices gives one situation
 * per listed index, in list order; AplicarIndices takes those situations, runs statements for the
 * Falta and Inativo ones and returns them updated. Stored and wanted expressions both go through
 * ExpressaoNormalizada before they are compared. The local Comando runs each statement in a fresh
 * transaction.
 */
#include "IndicesFiliais.h"

#include <cctype>
#include <set>
#include <utility>

#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/Texto.h"

namespace quodrel {

// With integer division, August gives (8-1)/3+1 = 2+1 = 3.
std::string IndiceFilial::Expressao() const {
    const std::string c(coluna);
    switch (tipo) {
        case Tipo::Ano: return "EXTRACT(YEAR FROM " + c + ")";
        case Tipo::Trimestre: return "((EXTRACT(MONTH FROM " + c + ")-1)/3+1)";
        case Tipo::Coluna: break;
    }
    return {};
}

std::string IndiceFilial::Definicao() const {
    return tipo == Tipo::Coluna ? "(" + std::string(coluna) + ")" : "COMPUTED BY (" + Expressao() + ")";
}

const std::vector<IndiceFilial>& IndicesDasConsultas() {
    using enum IndiceFilial::Tipo;
    // Static because each SituacaoIndice keeps a pointer to an element of this list, which must
    // outlive the call and stay unchanged.
    static const std::vector<IndiceFilial> indices = {
        {"PEDIDOS_MESTRE", "DATA", "QUODREL_PEDIDOS_MESTRE_ANO", Ano},
        {"PEDIDOS_MESTRE", "DATA", "QUODREL_PEDIDOS_MESTRE_TRI", Trimestre},
        {"CUSTO", "REFERENCIA", "QUODREL_CUSTO_ANO", Ano},
        {"CUSTO", "REFERENCIA", "QUODREL_CUSTO_TRI", Trimestre},
        {"CAIXAEMPRESARIAL", "DATA", "QUODREL_CAIXAEMPRESARIAL_ANO", Ano},
        {"CAIXAEMPRESARIAL", "DATA", "QUODREL_CAIXAEMPRESARIAL_TRI", Trimestre},
        {"LOTES_DEVOLUCOES", "DATA_HORA", "QUODREL_LOTES_DEVOLUCOES_ANO", Ano},
        {"LOTES_DEVOLUCOES", "DATA_HORA", "QUODREL_LOTES_DEVOLUCOES_TRI", Trimestre},
        {"CONTAS_RECEBER", "VENCIMENTO", "QUODREL_CONTAS_RECEBER_VENC", Coluna},
        {"CONTAS_RECEBER", "DATA_TAG1", "QUODREL_CONTAS_RECEBER_TAG1", Coluna},
        {"PEDIDOS_MESTRE", "DATA", "QUODREL_PEDIDOS_MESTRE_DATA", Coluna},
    };
    return indices;
}

// The result serves only for comparing, since without its blanks it is no longer valid SQL. For
// example, ((EXTRACT(MONTH FROM DATA)-1)/3+1) becomes (EXTRACT(MONTHFROMDATA)-1)/3+1.
std::string ExpressaoNormalizada(std::string_view expressao, std::string_view tabela) {
    std::string s;
    for (const char c : Maiusculas(expressao))
        if (!std::isspace(static_cast<unsigned char>(c)) && c != '"') s += c;
    const std::string qualificador = Maiusculas(tabela) + ".";
    // Runs after the quotes are gone, so that a quoted "TABLE"."COLUMN" matches the qualifier too.
    for (size_t p; (p = s.find(qualificador)) != std::string::npos;) s.erase(p, qualificador.size());
    // Parentheses around the whole, as many as there are.
    for (;;) {
        if (s.size() < 2 || s.front() != '(' || s.back() != ')') break;
        int nivel = 0;
        size_t fecha = 0;
        // Finds where the first parenthesis closes. (A)+(B) also starts and ends with parentheses,
        // but its first one closes at position 2, not 6, so nothing is stripped. If it never
        // closes, fecha stays 0 and the loop ends as well.
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '(') ++nivel;
            else if (s[i] == ')' && --nivel == 0) {
                fecha = i;
                break;
            }
        }
        if (fecha != s.size() - 1) break;
        s = s.substr(1, s.size() - 2);
    }
    return s;
}

namespace {

// One statement at a time on the branch connection, in either mode.
struct Comando {
    explicit Comando(TVumoIBDatabase& db) : tr(&db) {
        q.SetDatabase(&db);
        q.SetTransaction(&tr);
    }
    // The reference returned is to the one shared query, so the next Abrir or Executar replaces
    // its statement: read the rows out first.
    TVumoIBQuery& Abrir(const std::string& sql) {
        Reiniciar();
        q.Close();
        q.SetSQL(sql);
        q.Open();
        return q;
    }
    // Each statement is committed by itself, so a failure in a later one leaves the earlier ones
    // in effect.
    void Executar(const std::string& sql) {
        Reiniciar();
        q.SetSQL(sql);
        q.ExecSQL();
        if (tr.Active()) tr.Commit();
    }
    void Reiniciar() {
        tr.SetActive(false);
        tr.SetActive(true);
    }
    // Declared before q so that the query, which is tied to this transaction, is destroyed first.
    TVumoIBTransaction tr;
    TVumoIBQuery q;
};

std::string TabelasDosIndices() {
    std::set<std::string_view> vistas;
    std::string lista;
    // A table with several indexes goes in once: PEDIDOS_MESTRE has three entries in the list but
    // one in the IN clause.
    for (const auto& i : IndicesDasConsultas())
        if (vistas.insert(i.tabela).second) lista += (lista.empty() ? "" : ", ") + LiteralSQL(i.tabela);
    return lista;
}

// A name read from the database, as an identifier in a statement.
std::string Identificador(const std::string& nome) {
    std::string r = "\"";
    for (const char c : nome) {
        r += c;
        // A quote inside the name is doubled, so A"B is written "A""B".
        if (c == '"') r += '"';
    }
    return r + "\"";
}

}  // namespace

std::vector<SituacaoIndice> VerificarIndices(TVumoIBDatabase& filial) {
    Comando c(filial);
    const std::string tabelas = TabelasDosIndices();
    std::set<std::pair<std::string, std::string>> colunas;
    auto& q = c.Abrir("SELECT RDB$RELATION_NAME, RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME IN (" +
                      tabelas + ")");
    // The system tables pad names with blanks, which would defeat the comparisons below unless
    // trimmed.
    for (q.First(); !q.Eof(); q.Next()) colunas.emplace(Aparar(q.Fields(0).AsString()), Aparar(q.Fields(1).AsString()));
    // Each index with its expression, or its first column.
    struct Existente {
        std::string nome, tabela, expressao, primeiraColuna;
        bool ativo;
    };
    std::vector<Existente> existentes;
    // The LEFT JOIN keeps expression indexes, which have no segments, and position 0 limits a
    // compound index to one row, with its leading column.
    c.Abrir("SELECT I.RDB$INDEX_NAME, I.RDB$RELATION_NAME, I.RDB$EXPRESSION_SOURCE, I.RDB$INDEX_INACTIVE, "
            "S.RDB$FIELD_NAME FROM RDB$INDICES I LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = "
            "I.RDB$INDEX_NAME AND S.RDB$FIELD_POSITION = 0 WHERE I.RDB$RELATION_NAME IN (" + tabelas + ")");
    for (q.First(); !q.Eof(); q.Next()) {
        const std::string tabela = Aparar(q.Fields(1).AsString());
        const bool expressao = !q.Fields(2).Value().Nulo();
        existentes.push_back({Aparar(q.Fields(0).AsString()), tabela,
                              expressao ? ExpressaoNormalizada(q.Fields(2).AsString(), tabela) : std::string(),
                              expressao ? std::string() : Aparar(q.Fields(4).AsString()), q.Fields(3).AsInteger() != 1});
    }
    q.Close();

    std::vector<SituacaoIndice> r;
    for (const auto& i : IndicesDasConsultas()) {
        SituacaoIndice s{&i, EstadoIndice::Falta, {}};
        // A missing table has no columns in the set, so it ends as SemColuna too.
        if (!colunas.count({std::string(i.tabela), std::string(i.coluna)})) {
            s.estado = EstadoIndice::SemColuna;
        } else {
            const bool coluna = i.tipo == IndiceFilial::Tipo::Coluna;
            const std::string esperada = coluna ? std::string() : ExpressaoNormalizada(i.Expressao(), i.tabela);
            // A plain index must have no expression but may have further columns after the first;
            // an expression index must match the whole normalized text.
            auto serve = [&](const Existente& e) {
                return e.tabela == i.tabela &&
                       (coluna ? e.expressao.empty() && e.primeiraColuna == i.coluna : e.expressao == esperada);
            };
            // An active one wins over an inactive one.
            for (const auto& e : existentes)
                if (serve(e) && (s.estado == EstadoIndice::Falta || (s.estado == EstadoIndice::Inativo && e.ativo))) {
                    // With an inactive match read first and an active one later, the state and
                    // name end as the active one's. Once the state is Existe, later matches change
                    // nothing.
                    s.estado = e.ativo ? EstadoIndice::Existe : EstadoIndice::Inativo;
                    s.nome = e.nome;
                }
        }
        r.push_back(std::move(s));
    }
    return r;
}

// Works on its own copy of the situations. If a statement raises, the indexes already made stay in
// the database but the updated situations are lost, so VerificarIndices has to be run again to
// learn the state.
std::vector<SituacaoIndice> AplicarIndices(TVumoIBDatabase& filial, std::vector<SituacaoIndice> situacoes) {
    Comando c(filial);
    for (auto& s : situacoes) {
        if (s.estado == EstadoIndice::Falta) {
            c.Executar("CREATE INDEX " + std::string(s.indice->nome) + " ON " + std::string(s.indice->tabela) + " " +
                       s.indice->Definicao());
            s.nome = s.indice->nome;
            s.estado = EstadoIndice::Existe;
        } else if (s.estado == EstadoIndice::Inativo) {
            // This is the name found in the database, which may differ from the listed one, hence
            // the quoting.
            c.Executar("ALTER INDEX " + Identificador(s.nome) + " ACTIVE");
            s.estado = EstadoIndice::Existe;
        }
    }
    return situacoes;
}

int RecalcularEstatisticas(TVumoIBDatabase& filial) {
    Comando c(filial);
    std::vector<std::string> nomes;
    auto& q = c.Abrir("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND "
                      "COALESCE(RDB$INDEX_INACTIVE, 0) = 0 ORDER BY RDB$INDEX_NAME");
    // All names are collected before the first Executar, because that reuses the query being read
    // here.
    for (q.First(); !q.Eof(); q.Next()) nomes.push_back(Aparar(q.Fields(0).AsString()));
    q.Close();
    for (const auto& n : nomes) c.Executar("SET STATISTICS INDEX " + Identificador(n));
    return static_cast<int>(nomes.size());
}

}  // namespace quodrel
