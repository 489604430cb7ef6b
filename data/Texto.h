#pragma once
// Small text helpers shared by the data layer.
#include <cstdint>
#include <string>
#include <string_view>

namespace quodrel {

// ASCII case folding: the names compared this way (fields, parameters, ini
// keys) are plain ASCII.
std::string Maiusculas(std::string_view s);
std::string Minusculas(std::string_view s);
bool IguaisSemCaixa(std::string_view a, std::string_view b);
std::string Aparar(std::string_view s);
bool ComecaCom(std::string_view s, std::string_view prefixo);
bool Contem(std::string_view s, std::string_view parte);
// Single-quoted SQL literal with inner quotes doubled.
std::string LiteralSQL(std::string_view s);
// A size for messages: "256 MiB" when it is a whole number of MiB, else in bytes.
std::string FormatarTamanho(uint64_t bytes);

// Windows-1252 at the 8-bit edges; UTF-8 inside.
std::string Win1252ParaUtf8(std::string_view s);
// Characters without a Windows-1252 form become '?'.
std::string Utf8ParaWin1252(std::string_view s);
bool Utf8Valido(std::string_view s);
// The code point that starts at s[i], i moved past it; false (i unchanged)
// where no valid UTF-8 sequence starts.
bool LerCodigoUtf8(std::string_view s, size_t& i, uint32_t& codigo);
// Whether Windows-1252 has a form for the code point.
bool ExisteEmWin1252(uint32_t codigo);
std::u16string Utf8ParaUtf16(std::string_view s);
std::string Utf16ParaUtf8(std::u16string_view s);

}  // namespace quodrel
