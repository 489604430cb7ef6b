#pragma once
// Fresh Firebird databases for tests, on the embedded engine, in a folder
// of this test run.
#include <string>
#include <vector>

#include "data/Isc.h"
#include "data/TVumoIBDatabase.h"

namespace quodrel::teste {

// The run's own temporary folder (made on first use).
const std::string& PastaTemporaria();
// A new file name in that folder; nothing is created.
std::string NovoCaminho(const std::string& prefixo);

isc::Credenciais CredenciaisEmbarcado();
std::string NovoBancoCentral();
std::string NovoBancoFilial();
// An ini file with these lines in section General; returns its path.
std::string NovoIni(const std::string& linhasGeneral);

// A connection to a database, ini pointing to a file that does not exist
// (ordinary mode), not yet connected.
void Configurar(TVumoIBDatabase& db, const std::string& caminho);

// Runs one statement in its own transaction on a direct attachment.
void Executar(const std::string& banco, const std::string& sql);
// Runs several, in one transaction on one attachment.
void ExecutarTodos(const std::string& banco, const std::vector<std::string>& sqls);

}  // namespace quodrel::teste
