#pragma once
// The locale the module writes numbers and dates in. The module plays its
// part in a Brazilian ERP: where the system names no locale (C or POSIX, as a
// service or a scheduler often runs), it writes as a Brazilian desk does.
#include <string>

namespace quodrel::plataforma {

// Makes Qt's default locale the one named, or the system's when no name is
// given, or pt_BR when the system has none. False, and nothing changed, for a
// name that names no locale.
bool DefinirLocaleDoModulo(const std::string& nome);

}  // namespace quodrel::plataforma
