/*
 * The console messenger writes each text to the standard error and declines questions, while the
 * recorder logs a question before answering it from its queue.
 */
#include "Mensageiro.h"

#include <cstdio>

namespace quodrel {

void MensageiroConsole::Informacao(const std::string& texto) { std::fprintf(stderr, "%s\n", texto.c_str()); }

void MensageiroConsole::Erro(const std::string& texto) { std::fprintf(stderr, "%s\n", texto.c_str()); }

bool MensageiroConsole::Confirmacao(const std::string& texto) {
    std::fprintf(stderr, "%s (não)\n", texto.c_str());
    return false;
}

IMensageiro& MensageiroPadrao() {
    static MensageiroConsole console;
    return console;
}

bool MensageiroGravador::Confirmacao(const std::string& texto) {
    registros.push_back({Tipo::Confirmacao, texto});
    // Tested before front(), which must not be called on an empty deque.
    if (respostas.empty()) return respostaPadrao;
    const bool r = respostas.front();
    respostas.pop_front();
    return r;
}

}  // namespace quodrel
