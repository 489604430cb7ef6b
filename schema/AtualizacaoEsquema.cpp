/*
 * Brings an existing central database up to the scripts of kScriptsAtualizaveis. Each statement is
 * read just far enough to name its object and to write an EXISTS condition on the system tables.
 * That condition serves twice: in the query that lists what is missing, and in the block that
 * creates it. The list decides whether the block runs at all and which messages come back; the
 * block decides for itself what to create.
 */
#include "AtualizacaoEsquema.h"

#include <algorithm>
#include <cctype>

#include "CriarBanco.h"
#include "data/Erros.h"
#include "data/Texto.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/UnidadeTrabalho.h"
#include "schema/ScriptsSql.h"

namespace quodrel::schema {

// The order counts: statements run in it, here and in a fresh database, so a script that needs
// another's objects goes below it. ObjetoEsquema::script is an index into this list.
const std::vector<ScriptAtualizavel> kScriptsAtualizaveis = {
    {kScriptHistorico, "Histórico de alterações criado."},
    {kScriptOcupacao, "Controle de quem grava cada trimestre criado."},
    {kScriptFechamento, "Fechamento de trimestres criado."},
};

namespace {
// The statement's words up to the object's name, upper case; a quoted name
// keeps its case.
std::vector<std::string> Palavras(std::string_view s, size_t quantas) {
    std::vector<std::string> r;
    size_t i = 0;
    while (i < s.size() && r.size() < quantas) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
        if (i >= s.size()) break;
        if (s[i] == '"') {
            // The quotes are dropped and the case kept, as the system tables store such a name.
            // Without a closing quote the rest of the text is the name.
            const size_t fim = s.find('"', i + 1);
            r.emplace_back(s.substr(i + 1, fim == std::string_view::npos ? std::string_view::npos : fim - i - 1));
            i = fim == std::string_view::npos ? s.size() : fim + 1;
            continue;
        }
        size_t j = i;
        while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' || s[j] == '$')) ++j;
        // A sign such as "(" becomes a word of its own. Without this step i would not move and
        // empty words would fill the list.
        if (j == i) ++j;
        r.push_back(Maiusculas(s.substr(i, j - i)));
        i = j;
    }
    return r;
}

std::string Condicao(const char* tabela, const char* coluna, const std::string& nome) {
    return "EXISTS (SELECT 1 FROM " + std::string(tabela) + " WHERE " + coluna + " = " + LiteralSQL(nome) + ")";
}

ObjetoEsquema Objeto(const std::string& comando, size_t script) {
    const auto p = Palavras(comando, 8);
    // A word past the end reads as empty, so a short statement ends in the refusal below and not
    // in a read out of range.
    auto depois = [&](size_t i) { return i < p.size() ? p[i] : std::string(); };
    if (depois(0) == "CREATE") {
        // Steps over what may stand before the kind: in CREATE UNIQUE DESCENDING INDEX N, k stops
        // at 3, the kind is INDEX and the name N.
        size_t k = 1;
        while (depois(k) == "UNIQUE" || depois(k) == "ASC" || depois(k) == "ASCENDING" || depois(k) == "DESC" ||
               depois(k) == "DESCENDING")
            ++k;
        const std::string tipo = depois(k), nome = depois(k + 1);
        struct Onde {
            const char* tipo;
            const char* tabela;
            const char* coluna;
        };
        // Firebird keeps tables and views in one system table, and SEQUENCE and GENERATOR are two
        // words for the same object.
        static const Onde kOnde[] = {
            {"TABLE", "RDB$RELATIONS", "RDB$RELATION_NAME"},   {"VIEW", "RDB$RELATIONS", "RDB$RELATION_NAME"},
            {"SEQUENCE", "RDB$GENERATORS", "RDB$GENERATOR_NAME"}, {"GENERATOR", "RDB$GENERATORS", "RDB$GENERATOR_NAME"},
            {"INDEX", "RDB$INDICES", "RDB$INDEX_NAME"},         {"EXCEPTION", "RDB$EXCEPTIONS", "RDB$EXCEPTION_NAME"},
            {"TRIGGER", "RDB$TRIGGERS", "RDB$TRIGGER_NAME"},    {"PROCEDURE", "RDB$PROCEDURES", "RDB$PROCEDURE_NAME"},
        };
        for (const Onde& o : kOnde)
            if (tipo == o.tipo && !nome.empty()) return {nome, Condicao(o.tabela, o.coluna, nome), comando, script};
    }
    // ALTER TABLE t ADD c: a column of its own.
    if (depois(0) == "ALTER" && depois(1) == "TABLE" && depois(3) == "ADD" && !depois(4).empty())
        return {depois(2) + "." + depois(4),
                "EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = " + LiteralSQL(depois(2)) +
                    " AND RDB$FIELD_NAME = " + LiteralSQL(depois(4)) + ")",
                comando, script};
    // Refused, not skipped: without a condition the object could be neither listed as missing nor
    // created only when absent.
    throw EErroDataSet("A atualização do esquema não sabe conferir se o banco já tem o que este comando cria: " +
                       comando.substr(0, 80));
}
}  // namespace

std::vector<ObjetoEsquema> ObjetosAtualizaveis() {
    std::vector<ObjetoEsquema> r;
    for (size_t s = 0; s < kScriptsAtualizaveis.size(); ++s)
        for (const std::string& c : ComandosDoScript(kScriptsAtualizaveis[s].script)) r.push_back(Objeto(c, s));
    return r;
}

std::vector<std::string> ObjetosAusentes(TVumoIBDatabase& db) {
    // One SELECT per object, joined by UNION ALL. RDB$DATABASE holds a single row, so each part
    // gives its object's name once when it is missing and nothing when it is there.
    std::string sql;
    for (const ObjetoEsquema& o : ObjetosAtualizaveis())
        sql += (sql.empty() ? "" : " UNION ALL ") + std::string("SELECT ") + LiteralSQL(o.nome) +
               " AS NOME FROM RDB$DATABASE WHERE NOT " + o.existe;
    TVumoIBTransaction tr(&db);
    TVumoIBQuery q;
    q.SetDatabase(&db);
    q.SetTransaction(&tr);
    tr.SetActive(true);
    q.SetSQL(sql);
    q.Open();
    std::vector<std::string> ausentes;
    // The names share one column and may come padded to its width; trimmed, they equal o.nome,
    // which AtualizarBancoCentral compares them with.
    for (q.First(); !q.Eof(); q.Next()) ausentes.push_back(Aparar(q.FieldByName("NOME").AsString()));
    q.Close();
    return ausentes;
}

std::vector<std::string> AtualizarBancoCentral(TVumoIBDatabase& db) {
    const auto ausentes = ObjetosAusentes(db);
    // An up-to-date database is left without any write.
    if (ausentes.empty()) return {};
    // Every object checked again inside the statement: it creates exactly
    // what is missing when it runs, whatever ran before it.
    std::string bloco = "EXECUTE BLOCK AS\nBEGIN\n";
    std::vector<std::string> avisos;
    for (const ObjetoEsquema& o : ObjetosAtualizaveis()) {
        // Firebird's procedural SQL takes no DDL directly, so the script's statement goes in as a
        // text literal, with LiteralSQL quoting what it holds.
        bloco += "IF (NOT " + o.existe + ") THEN EXECUTE STATEMENT " + LiteralSQL(o.criar) + ";\n";
        const auto& aviso = kScriptsAtualizaveis[o.script].aviso;
        // One message for each row, however many of its objects were missing: a table and two
        // triggers absent from the same script give a single line.
        if (std::find(ausentes.begin(), ausentes.end(), o.nome) != ausentes.end() &&
            std::find(avisos.begin(), avisos.end(), aviso) == avisos.end())
            avisos.emplace_back(aviso);
    }
    bloco += "END";
    TVumoIBQuery q;
    q.SetDatabase(&db);
    q.SetSQL(bloco);
    UnidadeTrabalho u(db, 0, 0);
    u.Escrever([&] { u.Executar(q); });
    // Committed before the resets below, so that what is asked again afterwards is answered from
    // the new schema.
    u.Confirmar();
    // What this connection knew of the schema is out of date.
    db.TemOcupacao.reset();
    db.TemFechamento.reset();
    return avisos;
}

}  // namespace quodrel::schema
