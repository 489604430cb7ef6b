#pragma once
#include <string>
#include <string_view>

#include "data/Isc.h"

namespace quodrel::schema {

// A fresh database at the path (on the embedded engine a plain file path),
// with the central database's four tables or a branch database's tables.
void CriarBancoCentral(const std::string& caminho, const isc::Credenciais& c);
void CriarBancoFilial(const std::string& caminho, const isc::Credenciais& c);

// Runs a script of statements separated by ";" (comments and literals
// respected), committing after each one.
void ExecutarScript(isc::Conexao& conexao, std::string_view script);

std::string_view ScriptCentral();
std::string_view ScriptFilial();

}  // namespace quodrel::schema
