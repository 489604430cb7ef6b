#pragma once
// What a quarter of a test database holds, in a form two databases can be
// compared by, and the copies of a model database that the cases start from.
#include <string>

namespace quodrel::teste {

// What a reader sees of the quarter: its results (what was typed, a figure,
// the date), its parameters, the change history (its text, not when nor its
// id; a collection's duration left out).
std::string EstadoTrimestre(const std::string& banco, int trimestre, int ano);
// The rows staged where no reader selects them (quarter negated, history
// ids negated) that somebody left.
int Encenados(const std::string& banco);

// The objects of the central database's schema that esquema atualizar adds,
// those present, by name.
std::string EstadoEsquema(const std::string& banco);

// A copy of a database file under a new name (nobody may be attached to it).
std::string CopiaDoBanco(const std::string& modelo);

}  // namespace quodrel::teste
