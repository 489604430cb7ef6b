#include "IndicesFiliais.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <utility>

#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/Texto.h"

namespace quodrel {

std::string IndiceFilial::Expressao() const {
    const std::string c(coluna);
    return trimestre ? "((EXTRACT(MONTH FROM " + c + ")-1)/3+1)" : "EXTRACT(YEAR FROM " + c + ")";
}

const std::vector<IndiceFilial>& IndicesDasConsultas() {
    static const std::vector<IndiceFilial> indices = {
        {"PEDIDOS_MESTRE", "DATA", "QUODREL_PEDIDOS_MESTRE_ANO", false},
        {"PEDIDOS_MESTRE", "DATA", "QUODREL_PEDIDOS_MESTRE_TRI", true},
        {"CUSTO", "REFERENCIA", "QUODREL_CUSTO_ANO", false},
        {"CUSTO", "REFERENCIA", "QUODREL_CUSTO_TRI", true},
        {"CAIXAEMPRESARIAL", "DATA", "QUODREL_CAIXAEMPRESARIAL_ANO", false},
        {"CAIXAEMPRESARIAL", "DATA", "QUODREL_CAIXAEMPRESARIAL_TRI", true},
        {"LOTES_DEVOLUCOES", "DATA_HORA", "QUODREL_LOTES_DEVOLUCOES_ANO", false},
        {"LOTES_DEVOLUCOES", "DATA_HORA", "QUODREL_LOTES_DEVOLUCOES_TRI", true},
    };
    return indices;
}

std::string ExpressaoNormalizada(std::string_view expressao, std::string_view tabela) {
    std::string s;
    for (const char c : Maiusculas(expressao))
        if (!std::isspace(static_cast<unsigned char>(c)) && c != '"') s += c;
    const std::string qualificador = Maiusculas(tabela) + ".";
    for (size_t p; (p = s.find(qualificador)) != std::string::npos;) s.erase(p, qualificador.size());
    // Parentheses around the whole, as many as there are.
    for (;;) {
        if (s.size() < 2 || s.front() != '(' || s.back() != ')') break;
        int nivel = 0;
        size_t fecha = 0;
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
    TVumoIBQuery& Abrir(const std::string& sql) {
        Reiniciar();
        q.Close();
        q.SetSQL(sql);
        q.Open();
        return q;
    }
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
    TVumoIBTransaction tr;
    TVumoIBQuery q;
};

std::string TabelasDosIndices() {
    std::set<std::string_view> vistas;
    std::string lista;
    for (const auto& i : IndicesDasConsultas())
        if (vistas.insert(i.tabela).second) lista += (lista.empty() ? "" : ", ") + LiteralSQL(i.tabela);
    return lista;
}

// A name read from the database, as an identifier in a statement.
std::string Identificador(const std::string& nome) {
    std::string r = "\"";
    for (const char c : nome) {
        r += c;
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
    for (q.First(); !q.Eof(); q.Next()) colunas.emplace(Aparar(q.Fields(0).AsString()), Aparar(q.Fields(1).AsString()));
    struct Existente {
        std::string nome, tabela, expressao;
        bool ativo;
    };
    std::vector<Existente> existentes;
    c.Abrir("SELECT RDB$INDEX_NAME, RDB$RELATION_NAME, RDB$EXPRESSION_SOURCE, RDB$INDEX_INACTIVE FROM RDB$INDICES "
            "WHERE RDB$EXPRESSION_SOURCE IS NOT NULL AND RDB$RELATION_NAME IN (" + tabelas + ")");
    for (q.First(); !q.Eof(); q.Next()) {
        const std::string tabela = Aparar(q.Fields(1).AsString());
        existentes.push_back({Aparar(q.Fields(0).AsString()), tabela,
                              ExpressaoNormalizada(q.Fields(2).AsString(), tabela), q.Fields(3).AsInteger() != 1});
    }
    q.Close();

    std::vector<SituacaoIndice> r;
    for (const auto& i : IndicesDasConsultas()) {
        SituacaoIndice s{&i, EstadoIndice::Falta, {}};
        if (!colunas.count({std::string(i.tabela), std::string(i.coluna)})) {
            s.estado = EstadoIndice::SemColuna;
        } else {
            const std::string esperada = ExpressaoNormalizada(i.Expressao(), i.tabela);
            // An active one wins over an inactive one of the same expression.
            for (const auto& e : existentes)
                if (e.tabela == i.tabela && e.expressao == esperada &&
                    (s.estado == EstadoIndice::Falta || (s.estado == EstadoIndice::Inativo && e.ativo))) {
                    s.estado = e.ativo ? EstadoIndice::Existe : EstadoIndice::Inativo;
                    s.nome = e.nome;
                }
        }
        r.push_back(std::move(s));
    }
    return r;
}

std::vector<SituacaoIndice> AplicarIndices(TVumoIBDatabase& filial, std::vector<SituacaoIndice> situacoes) {
    Comando c(filial);
    for (auto& s : situacoes) {
        if (s.estado == EstadoIndice::Falta) {
            c.Executar("CREATE INDEX " + std::string(s.indice->nome) + " ON " + std::string(s.indice->tabela) +
                       " COMPUTED BY (" + s.indice->Expressao() + ")");
            s.nome = s.indice->nome;
            s.estado = EstadoIndice::Existe;
        } else if (s.estado == EstadoIndice::Inativo) {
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
    for (q.First(); !q.Eof(); q.Next()) nomes.push_back(Aparar(q.Fields(0).AsString()));
    q.Close();
    for (const auto& n : nomes) c.Executar("SET STATISTICS INDEX " + Identificador(n));
    return static_cast<int>(nomes.size());
}

}  // namespace quodrel
