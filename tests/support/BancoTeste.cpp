/*
 * Creates throwaway databases and ini files under one temporary folder, runs SQL on them and reads
 * the results back. Writes go through a direct attachment and count once their transaction
 * commits, while reads go through the module's own connection and query classes. The two sides
 * meet only in the database file, so a reader opened after a write works on committed data. Fill a
 * database before calling RecusarEscritas on it, because later writes to its tables raise an
 * exception.
 */
#include "BancoTeste.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "data/Utilitarios.h"
#include "schema/CriarBanco.h"

namespace quodrel::teste {

const std::string& PastaTemporaria() {
    // The static initialiser runs once, even with several threads, so later calls return the same
    // folder.
    static const std::string pasta = [] {
        const char* base = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp overwrites the six X's in this string, so
        // modelo holds the real name afterwards.
        std::string modelo = std::string(base && *base ? base : "/tmp") + "/quodrel-teste-XXXXXX";
        if (!mkdtemp(modelo.data())) std::abort();
        return modelo;
    }();
    return pasta;
}

std::string NovoCaminho(const std::string& prefixo) {
    // One counter serves all prefixes: a first call for central gives central1, and a following
    // one for filial gives filial2. Being atomic, it gives no number twice in a process.
    static std::atomic<int> n{0};
    return PastaTemporaria() + "/" + prefixo + std::to_string(++n);
}

isc::Credenciais CredenciaisEmbarcado() { return {"SYSDBA", "masterkey"}; }

std::string NovoBancoCentral() {
    const auto p = NovoCaminho("central") + ".fdb";
    schema::CriarBancoCentral(p, CredenciaisEmbarcado());
    return p;
}

std::string NovoBancoCentralDezMilLinhas() {
    const std::string b = NovoBancoCentral();
    Executar(b, "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 10000) DO BEGIN "
                "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, TRIMESTRE_ATUAL_GERAL, TRIMESTRE_ATUAL_BIKE, "
                "TRIMESTRE_ATUAL_MOTO, RENTABILIDADE, VARIEDADE, LINHAS, ATUALIZADO, META_VENDA, "
                "ENDIV_QUELVA, VENDA_TOTAL, OBS) VALUES ('FILIAL ' || :I, 1, 2024, 100000.25 + :I, 60000, "
                "40000, 12000, 300, 900, CURRENT_DATE, 100000, 140000, 800000, 'nota ' || :I); "
                "I = I + 1; END END");
    return b;
}

std::string NovoBancoFilial() {
    const auto p = NovoCaminho("filial") + ".fdb";
    schema::CriarBancoFilial(p, CredenciaisEmbarcado());
    return p;
}

std::string NovoIni(const std::string& linhasGeneral) {
    const auto p = NovoCaminho("KIV") + ".ini";
    // Binary mode keeps the CRLF line ends as written. The stream closes when the function
    // returns, so the caller finds the file complete.
    std::ofstream f(p, std::ios::binary);
    f << "[General]\r\n" << linhasGeneral;
    return p;
}

// NovoIni puts a number before the extension, so it can't create this name.
std::string IniAusente() { return PastaTemporaria() + "/sem-ini.ini"; }

std::string IniServidorWeb(const std::string& url) { return NovoIni("WebServerActive=1\r\nURLBase=" + url + "\r\n"); }

void Configurar(TVumoIBDatabase& db, const std::string& caminho) {
    const isc::Credenciais c = CredenciaisEmbarcado();
    db.DatabaseName = caminho;
    // Clearing first lets a connection be configured again without piling up old parameters.
    db.Params.Clear();
    db.Params.Add("user_name=" + c.usuario);
    db.Params.Add("password=" + c.senha);
    db.CaminhoIni = IniAusente();
}

double ConsultarFloat(const std::string& banco, const std::string& sql) {
    TVumoIBDatabase db;
    Configurar(db, banco);
    // The qualifier selects the module's function, not this one of the same name.
    return quodrel::ConsultarFloat(db, sql);
}

void Executar(const std::string& banco, const std::string& sql) {
    auto cx = isc::Conexao::Anexar(banco, CredenciaisEmbarcado());
    auto tr = isc::Transacao::Iniciar(cx);
    auto cmd = isc::Comando::Preparar(cx, tr, sql);
    cmd.Executar(tr, {});
    // A statement that throws leaves before this commit.
    tr.Confirmar();
}

}  // namespace quodrel::teste

namespace quodrel::teste {

void ExecutarTodos(const std::string& banco, const std::vector<std::string>& sqls) {
    auto cx = isc::Conexao::Anexar(banco, CredenciaisEmbarcado());
    auto tr = isc::Transacao::Iniciar(cx);
    // A failure at any statement skips the commit for the whole list, including those that already
    // ran.
    for (const auto& sql : sqls) {
        auto cmd = isc::Comando::Preparar(cx, tr, sql);
        cmd.Executar(tr, {});
    }
    tr.Confirmar();
}

}  // namespace quodrel::teste

namespace quodrel::teste {

// The statement must select FILIAL. Rows that share a FILIAL fall into one entry, where the later
// row's values replace the earlier ones.
std::map<std::string, std::map<std::string, Valor>> LinhasPorFilial(TVumoIBDatabase& db, const std::string& sql) {
    ConsultaTeste c(db);
    c.q.SetSQL(sql);
    c.q.Open();
    std::map<std::string, std::map<std::string, Valor>> r;
    for (c.q.First(); !c.q.Eof(); c.q.Next())
        for (size_t i = 0; i < c.q.FieldCount(); ++i)
            r[c.q.FieldByName("FILIAL").AsString()][c.q.Fields(i).FieldName()] = c.q.Fields(i).Value();
    return r;
}

}  // namespace quodrel::teste

namespace quodrel::teste {

std::string LerArquivo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    // With a missing file nothing is inserted and the stream's text stays empty; no exception is
    // thrown.
    s << f.rdbuf();
    return s.str();
}

}  // namespace quodrel::teste

namespace quodrel::teste {

namespace {
// Lists the user tables, leaving out views and system tables. The names are collected in full
// before returning, because callers reuse the same query for their next statement.
std::vector<std::string> Tabelas(ConsultaTeste& c) {
    c.q.Close();
    c.q.SetSQL("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
               "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL");
    c.q.Open();
    std::vector<std::string> r;
    for (c.q.First(); !c.q.Eof(); c.q.Next()) r.push_back(c.q.Fields(0).AsString());
    return r;
}
}  // namespace

std::multiset<std::string> ConteudoDoBanco(const std::string& banco) {
    ConexaoTeste c(banco);
    std::multiset<std::string> r;
    // The list is built once, before the body puts new SQL into the query that produced it.
    for (const std::string& t : Tabelas(c.c)) {
        c.c.q.Close();
        c.c.q.SetSQL("SELECT * FROM " + t);
        c.c.q.Open();
        for (c.c.q.First(); !c.c.q.Eof(); c.c.q.Next()) {
            // The table name keeps equal rows of different tables apart.
            std::string linha = t + ":";
            for (size_t i = 0; i < c.c.q.FieldCount(); ++i) {
                const Valor& v = c.c.q.Fields(i).Value();
                if (v.Nulo()) {
                    linha += "<null>;";
                } else if (v.Real()) {
                    // Decimal text could round two close doubles to the same digits; the bits
                    // can't. For example, 1.0 becomes r4607182418800017408.
                    const double d = v.ComoReal();
                    uint64_t bits;
                    std::memcpy(&bits, &d, sizeof bits);
                    linha += "r" + std::to_string(bits) + ";";
                } else {
                    linha += "'" + v.ComoTexto() + "';";
                }
            }
            // A multiset keeps repeated rows, so a duplicate lost or gained shows in a comparison.
            r.insert(linha);
        }
    }
    return r;
}

std::vector<std::string> FiliaisVaziasAeB() {
    // Both databases are shared by every caller in the process, so whatever one case writes there
    // is seen by the next.
    static const std::vector<std::string> f = {NovoBancoFilial(), NovoBancoFilial()};
    return {"INSERT INTO FILIAIS_PF (NOME, DB, RENT_CUSTO) VALUES ('A', '" + f[0] + "', 'SIM')",
            "INSERT INTO FILIAIS_PF (NOME, DB, RENT_CUSTO) VALUES ('B', '" + f[1] + "', 'SIM')"};
}

void RecusarEscritas(const std::string& banco) {
    // The exception is committed first because the triggers refer to it by name.
    Executar(banco, "CREATE EXCEPTION ESCRITA_RECUSADA 'escrita recusada'");
    std::vector<std::string> gatilhos;
    {
        // This block ends the reading connection before the triggers are created on another
        // attachment.
        ConexaoTeste c(banco);
        for (const std::string& t : Tabelas(c.c))
            gatilhos.push_back("CREATE TRIGGER RECUSAR_" + std::to_string(gatilhos.size() + 1) + " FOR " + t +
                               " BEFORE INSERT OR UPDATE OR DELETE AS BEGIN EXCEPTION ESCRITA_RECUSADA; END");
    }
    ExecutarTodos(banco, gatilhos);
}

}  // namespace quodrel::teste
