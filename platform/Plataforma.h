#pragma once
// The few operating-system services the module relies on, written for this
// platform: length-prefixed wide strings that host and module allocate and
// free alike, calls into the host executable by exported name, and the
// executable's folder.
#include <cstdint>
#include <string>
#include <string_view>

namespace quodrel::plataforma {

// A UTF-16 string with its length in bytes stored in the 4 bytes before the
// first character and a terminating zero after the last. A null pointer is
// the empty string.
char16_t* AlocarTextoLargo(std::u16string_view texto);
void LiberarTextoLargo(char16_t* texto) noexcept;
uint32_t ComprimentoTextoLargo(const char16_t* texto) noexcept;  // in characters
std::u16string_view VerTextoLargo(const char16_t* texto) noexcept;

// Looks the function up by name in the running executable and calls it; a
// missing function, or a call that fails, is skipped silently.
void ChamarHospedeiro(const char* nome, int32_t valor) noexcept;
void ChamarHospedeiroBooleano(const char* nome, bool valor) noexcept;

// The folder of the running program (the host's), with a trailing separator.
std::string PastaDoExecutavel();

}  // namespace quodrel::plataforma
