#include "Processo.h"

#include <sys/wait.h>

#include <cstdio>

#include "BancoTeste.h"

namespace quodrel::teste {

int RodarComando(const std::string& linha, std::string& saida, std::string* erros) {
    const std::string arquivoErros = erros ? NovoCaminho("erros") : std::string();
    const std::string cmd = linha + (erros ? " 2>" + arquivoErros : std::string(" 2>&1"));
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) saida.append(buf, n);
    const int st = pclose(p);
    if (erros) *erros = LerArquivo(arquivoErros);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

SaidaProcesso Rodar(const std::string& programa, const std::string& argumentos) {
    SaidaProcesso s{0, {}};
    s.codigo = RodarComando(programa + " " + argumentos, s.texto);
    return s;
}

}  // namespace quodrel::teste
