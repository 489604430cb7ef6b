#pragma once
#include <string>
#include <vector>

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

// A program started with its arguments and extra environment variables
// ("NOME=valor"), its standard output and error into a file, that a test
// may kill at any moment.
class ProcessoFilho {
public:
    ProcessoFilho(const std::string& programa, const std::vector<std::string>& argumentos,
                  const std::vector<std::string>& ambiente = {});
    ~ProcessoFilho();
    ProcessoFilho(const ProcessoFilho&) = delete;
    ProcessoFilho& operator=(const ProcessoFilho&) = delete;

    // SIGKILL, at once.
    void Matar();
    // Its exit code; -1 when a signal ended it.
    int Esperar();
    // What it wrote so far.
    std::string Saida() const;

private:
    int pid_ = -1;
    bool esperado_ = false;
    int codigo_ = -1;
    std::string arquivo_;
};

}  // namespace quodrel::teste
