/*
 * Runs programs for the tests, either through the shell, blocking until the output ends, or as a
 * direct child that goes on while the test does other work. The child writes to a file and not a
 * pipe, so Saida can read it at any time and a long output never stalls the child. Once esperado_
 * is set the child has been reaped and its pid may belong to another process, so it is neither
 * signalled nor waited for again.
 */
#include "Processo.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "BancoTeste.h"

extern char** environ;

#include "BancoTeste.h"

namespace quodrel::teste {

int RodarComando(const std::string& linha, std::string& saida, std::string* erros) {
    const std::string arquivoErros = erros ? NovoCaminho("erros") : std::string();
    // The redirection lands at the end of the line, so with several commands joined by semicolons
    // it covers only the last.
    const std::string cmd = linha + (erros ? " 2>" + arquivoErros : std::string(" 2>&1"));
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) saida.append(buf, n);
    const int st = pclose(p);
    // Read after pclose, which waits for the command to end, so that the file is complete.
    if (erros) *erros = LerArquivo(arquivoErros);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

SaidaProcesso Rodar(const std::string& programa, const std::string& argumentos) {
    SaidaProcesso s{0, {}};
    s.codigo = RodarComando(programa + " " + argumentos, s.texto);
    return s;
}

ProcessoFilho::ProcessoFilho(const std::string& programa, const std::vector<std::string>& argumentos,
                             const std::vector<std::string>& ambiente)
    : arquivo_(NovoCaminho("saida-processo") + ".txt") {
    std::vector<std::string> args = {programa};
    args.insert(args.end(), argumentos.begin(), argumentos.end());
    // These pointers lead into the strings of args, which must not change or go away before
    // posix_spawn returns.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), ambiente.begin(), ambiente.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, arquivo_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the open: it copies descriptor 1 as it then stands, already the file.
    posix_spawn_file_actions_adddup2(&acoes, 1, 2);
    const int r = posix_spawn(&pid_, programa.c_str(), &acoes, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    if (r != 0) throw std::runtime_error("não foi possível iniciar " + programa);
}

ProcessoFilho::~ProcessoFilho() {
    if (!esperado_) {
        Matar();
        Esperar();
    }
}

void ProcessoFilho::Matar() {
    if (!esperado_) ::kill(pid_, SIGKILL);
}

int ProcessoFilho::Esperar() {
    if (esperado_) return codigo_;
    int st = 0;
    while (::waitpid(pid_, &st, 0) < 0) {
    }
    esperado_ = true;
    codigo_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return codigo_;
}

std::string ProcessoFilho::Saida() const {
    std::ifstream f(arquivo_);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace quodrel::teste
