#pragma once
// Fresh Firebird databases for tests, on the embedded engine, in a folder
// of this test run.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/Isc.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"

namespace quodrel::teste {

// The run's own temporary folder (made on first use).
const std::string& PastaTemporaria();
// A new file name in that folder; nothing is created.
std::string NovoCaminho(const std::string& prefixo);

isc::Credenciais CredenciaisEmbarcado();
std::string NovoBancoCentral();
std::string NovoBancoFilial();
// A central database whose QUODREL holds 10,000 rows of one quarter with a
// dozen columns filled, for the benchmarks of reading.
std::string NovoBancoCentralDezMilLinhas();
// A file's bytes as they are; empty when it does not exist.
std::string LerArquivo(const std::string& caminho);
// An ini file with these lines in section General; returns its path.
std::string NovoIni(const std::string& linhasGeneral);

// An ini path where no file is (the ordinary mode).
std::string IniAusente();
// An ini that switches the web-server mode on, at url.
std::string IniServidorWeb(const std::string& url);

// A connection to a database, ini pointing to a file that does not exist
// (ordinary mode), not yet connected.
void Configurar(TVumoIBDatabase& db, const std::string& caminho);

// The first column of a statement's first row on a connection of its own
// (0 for none or NULL), as the module's one-value query reads it.
double ConsultarFloat(const std::string& banco, const std::string& sql);

// A query with a transaction of its own on a connection the caller keeps.
struct ConsultaTeste {
    explicit ConsultaTeste(TVumoIBDatabase& db) : tr(&db) {
        q.SetDatabase(&db);
        q.SetTransaction(&tr);
    }
    TVumoIBTransaction tr;
    TVumoIBQuery q;
};

// A connection of its own (as Configurar leaves it) with a query on it.
struct ConexaoTeste {
    explicit ConexaoTeste(const std::string& banco) : c((Configurar(db, banco), db)) {}
    TVumoIBDatabase db;
    ConsultaTeste c;
};

// Every row of a statement's result by FILIAL, then by column name.
std::map<std::string, std::map<std::string, Valor>> LinhasPorFilial(TVumoIBDatabase& db, const std::string& sql);

// Every row of every table of the database, each value by its exact bytes (a
// double by its bits, a null apart from an empty text), in no order: two
// equal contents are the same data.
std::multiset<std::string> ConteudoDoBanco(const std::string& banco);
// A trigger on every table that refuses any insert, update or delete with
// the exception ESCRITA_RECUSADA.
void RecusarEscritas(const std::string& banco);

// The statements that register branches A and B in FILIAIS_PF, each with an
// empty branch database of its own (made once per test program).
std::vector<std::string> FiliaisVaziasAeB();

// Runs one statement in its own transaction on a direct attachment.
void Executar(const std::string& banco, const std::string& sql);
// Runs several, in one transaction on one attachment.
void ExecutarTodos(const std::string& banco, const std::vector<std::string>& sqls);

}  // namespace quodrel::teste
