#pragma once
// Data packets rewritten as other writers leave them.
#include <string>

namespace quodrel::teste {

// Every ROW's attributes in reverse order; the rest as it is.
std::string InverterAtributos(const std::string& pacote);

}  // namespace quodrel::teste
