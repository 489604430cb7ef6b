#pragma once
// What an attribute's text of a data packet means: numeric entities made
// right first (128..159 as Windows-1252, UTF-16 surrogate halves paired),
// then the XML escapes exactly as pugixml undoes them (its writer of code
// points, its way of leaving a malformed escape as it stands, a NUL cutting
// the value short).
#include <cstdint>
#include <string>
#include <string_view>

namespace quodrel {

// The whole text with every numeric entity rewritten in decimal as the
// packet means it; what the parser then reads.
std::string AjustarEntidades(std::string s);

// The value of an attribute from its text between the quotes (UTF-8).
void DecodificarValorXml(std::string_view bruto, std::string& saida);

// An attribute's value read as pugixml's as_int reads it.
int InteiroComoPugixml(std::string_view valor);

}  // namespace quodrel
