#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/Isc.h"

namespace quodrel::schema {

// A fresh database at the path (on the embedded engine a plain file path),
// with the central database's tables (the four of the module, the change
// history and who writes each quarter) or a branch database's tables.
void CriarBancoCentral(const std::string& caminho, const isc::Credenciais& c);
void CriarBancoFilial(const std::string& caminho, const isc::Credenciais& c);

// A script's statements, separated by ";" (comments and literals respected;
// "SET TERM x ;" makes x the separator until the next SET TERM, for the
// statements whose bodies hold ";").
std::vector<std::string> ComandosDoScript(std::string_view script);
// Runs a script's statements, committing after each one.
void ExecutarScript(isc::Conexao& conexao, std::string_view script);

std::string_view ScriptCentral();
std::string_view ScriptHistorico();
std::string_view ScriptOcupacao();
std::string_view ScriptFilial();

}  // namespace quodrel::schema
