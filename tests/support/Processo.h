#pragma once
#include <string>

namespace quodrel::teste {

// Runs a command line through the shell; its standard output and error
// into saida, or its standard error apart into *erros when given. The exit
// code, or -1 when it did not exit normally.
int RodarComando(const std::string& linha, std::string& saida, std::string* erros = nullptr);

struct SaidaProcesso {
    int codigo;
    std::string texto;
};
// A program with its arguments (as the shell reads them).
SaidaProcesso Rodar(const std::string& programa, const std::string& argumentos);

}  // namespace quodrel::teste
