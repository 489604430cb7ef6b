/*
 * Keeps each wide string in a malloc block that starts with its byte length, while callers hold a
 * pointer 4 bytes in. Reading the length and freeing both step back those 4 bytes, so they need a
 * pointer from AlocarTextoLargo or from an allocator with the same layout. Host functions are
 * looked up again at each call.
 */
#include "Plataforma.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace quodrel::plataforma {

char16_t* AlocarTextoLargo(std::u16string_view texto) {
    const uint32_t bytes = static_cast<uint32_t>(texto.size() * sizeof(char16_t));
    // Two characters take 4 + 4 + 2 = 10 bytes; the stored length is 4, as it leaves out the
    // terminator.
    auto* bloco = static_cast<unsigned char*>(std::malloc(sizeof(uint32_t) + bytes + sizeof(char16_t)));
    if (!bloco) return nullptr;
    std::memcpy(bloco, &bytes, sizeof bytes);
    auto* chars = reinterpret_cast<char16_t*>(bloco + sizeof(uint32_t));
    if (bytes) std::memcpy(chars, texto.data(), bytes);
    chars[texto.size()] = 0;
    return chars;
}

void LiberarTextoLargo(char16_t* texto) noexcept {
    if (texto) std::free(reinterpret_cast<unsigned char*>(texto) - sizeof(uint32_t));
}

uint32_t ComprimentoTextoLargo(const char16_t* texto) noexcept {
    if (!texto) return 0;
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(texto) - sizeof(uint32_t), sizeof bytes);
    return bytes / sizeof(char16_t);
}

std::u16string_view VerTextoLargo(const char16_t* texto) noexcept {
    return texto ? std::u16string_view(texto, ComprimentoTextoLargo(texto)) : std::u16string_view();
}

namespace {
void* Procurar(const char* nome) noexcept {
    // The main program's own handle: the executable is already loaded.
    void* programa = dlopen(nullptr, RTLD_NOW | RTLD_NOLOAD);
    if (!programa) return nullptr;
    void* f = dlsym(programa, nome);
    // This drops the reference dlopen took; the main program stays loaded, so f remains callable.
    dlclose(programa);
    return f;
}
}  // namespace

void ChamarHospedeiro(const char* nome, int32_t valor) noexcept {
    try {
        // dlsym checks no types: the exported function must really take one int32_t.
        if (auto* f = reinterpret_cast<void (*)(int32_t)>(Procurar(nome))) f(valor);
    } catch (...) {
    }
}

void ChamarHospedeiroBooleano(const char* nome, bool valor) noexcept {
    try {
        if (auto* f = reinterpret_cast<void (*)(uint8_t)>(Procurar(nome))) f(valor ? 1 : 0);
    } catch (...) {
    }
}

std::string PastaDoExecutavel() {
    char caminho[4096];
    const ssize_t n = readlink("/proc/self/exe", caminho, sizeof caminho - 1);
    if (n <= 0) return "./";
    // readlink writes no terminator, so the length comes from n.
    std::string s(caminho, static_cast<size_t>(n));
    const auto barra = s.rfind('/');
    return barra == std::string::npos ? "./" : s.substr(0, barra + 1);
}

}  // namespace quodrel::plataforma
