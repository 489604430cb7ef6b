#pragma once
// The module's entry points as the host calls them, in their declaration
// order. Strings are the host's 8-bit ANSI (Windows-1252) texts, or null for
// empty; the wide-string variables hold strings of the shared allocator
// (platform/Plataforma.h). No exception leaves any of them.
#include <cstdint>

#if defined(_WIN32)
#define QUODREL_EXPORTA extern "C" __declspec(dllexport)
#else
#define QUODREL_EXPORTA extern "C" __attribute__((visibility("default")))
#endif

// Opens the module: arguments caption, parent window, host value, ignored,
// database name, user name, password, ignored.
QUODREL_EXPORTA void CallProc(const char* legenda, uint64_t janelaPai, int32_t valorHospedeiro, uint32_t reservado4,
                              const char* banco, const char* usuario, const char* senha,
                              const char* reservado8) noexcept;
QUODREL_EXPORTA void Description(char16_t** variavel) noexcept;
QUODREL_EXPORTA void Category(char16_t** variavel) noexcept;
QUODREL_EXPORTA int32_t SelectIcon() noexcept;
QUODREL_EXPORTA int32_t CategoryIcon() noexcept;
QUODREL_EXPORTA void NewPosition() noexcept;

// What the host exports for the module to call back.
extern "C" {
typedef void (*TSetLibOpen)(int32_t valorHospedeiro);
typedef void (*TResetLibOpen)(int32_t valorHospedeiro);
typedef void (*TEnabledL1)(uint8_t habilitar);
}
