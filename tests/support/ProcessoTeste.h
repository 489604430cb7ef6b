#pragma once
// Runs one of the module's tools as a user's shell would, with its output.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace quodrel::teste {

struct Saida {
    int codigo;
    std::string texto;  // standard output and error together
};

inline Saida RodarPrograma(const std::string& programa, const std::string& argumentos) {
    const std::string cmd = programa + " " + argumentos + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    std::string texto;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p.get())) > 0) texto.append(buf.data(), n);
    const int st = pclose(p.release());
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, texto};
}

}  // namespace quodrel::teste
