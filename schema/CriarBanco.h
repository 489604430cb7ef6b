#pragma once
#include <string>
#include <string_view>

#include "data/Isc.h"

namespace quodrel::schema {

// A fresh database at the path (on the embedded engine a plain file path),
// with the central database's tables (the four of the module and the change
// history) or a branch database's tables.
void CriarBancoCentral(const std::string& caminho, const isc::Credenciais& c);
void CriarBancoFilial(const std::string& caminho, const isc::Credenciais& c);

// Runs a script of statements separated by ";" (comments and literals
// respected), committing after each one.
void ExecutarScript(isc::Conexao& conexao, std::string_view script);

// Brings a central database made by an earlier version up to today's: adds
// what is missing (the change history), touches no existing table or row.
// True when something was added; running it again changes nothing.
bool AtualizarBancoCentral(isc::Conexao& conexao);
// Whether the central database has the change history.
bool TemHistorico(isc::Conexao& conexao);

std::string_view ScriptCentral();
std::string_view ScriptHistorico();
std::string_view ScriptFilial();

}  // namespace quodrel::schema
