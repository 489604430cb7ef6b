// quodrel-webserver as a process: its arguments, and a clean stop on the
// signals that end a service.
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Runs the webserver binary as a child process and judges it from outside, by exit code and output
// or by its answers over HTTP. The argument cases go through Rodar, which gives code and text
// together; the signal test spawns the child itself because it needs the pid to signal it and wait
// for it. There the order matters: pick a port, spawn, poll until a login is answered, signal,
// then collect the exit code.
extern char** environ;

#include "tests/support/Processo.h"

namespace quodrel {
namespace {

using Saida = teste::SaidaProcesso;
Saida Rodar(const std::string& argumentos) { return teste::Rodar(QUODREL_WEBSERVER, argumentos); }

TEST(QuodrelWebserver, ArgumentosValidados) {
    const struct {
        const char* argumentos;
        int codigo;
        const char* texto;
    } casos[] = {
        {"--help", 0, "uso: quodrel-webserver"},
        {"-h", 0, "Termina com SIGINT"},
        {"--porta 99999", 2, "valor inválido para --porta: \"99999\" (de 1 a 65535)"},
        {"--porta 0", 2, "valor inválido para --porta"},
        {"--porta 80x", 2, "valor inválido para --porta"},
        {"--porta ' 8080'", 2, "valor inválido para --porta"},
        {"--porta -1", 2, "valor inválido para --porta"},
        {"--porta", 2, "falta o valor de --porta"},
        {"--outra 1", 2, "opção desconhecida: --outra"},
        {"--certificado c.pem", 2, "--certificado e --chave vão juntos"},
        {"--corpo-maximo 0", 2, "valor inválido para --corpo-maximo"},
    };
    for (const auto& c : casos) {
        const auto s = Rodar(c.argumentos);
        EXPECT_EQ(s.codigo, c.codigo) << c.argumentos << "\n" << s.texto;
        EXPECT_NE(s.texto.find(c.texto), std::string::npos) << c.argumentos << "\n" << s.texto;
        // A refusal must print the usage as well as its reason.
        if (c.codigo == 2) EXPECT_NE(s.texto.find("uso:"), std::string::npos) << c.argumentos;
    }
}

int PortaLivre() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves sin_port at 0, so bind takes a port the kernel picks; getsockname
    // reads it back, and close frees it for the child.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t t = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &t);
    close(s);
    return ntohs(a.sin_port);
}

// Waits for the child to end, up to a limit; -1 if it is still running.
int EsperarFim(pid_t pid, std::chrono::seconds limite) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    while (std::chrono::steady_clock::now() < fim) {
        int st = 0;
        // WNOHANG returns 0 while the child runs. A death by signal becomes 128 plus its number,
        // so SIGTERM (15) gives 143 and can't pass for the clean 0.
        if (waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

TEST(QuodrelWebserver, ParaLimpoComSigtermESigint) {
    for (const int sinal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sinal == SIGTERM ? "SIGTERM" : "SIGINT");
        const int porta = PortaLivre();
        const std::string p = std::to_string(porta);
        std::vector<char*> argv = {const_cast<char*>(QUODREL_WEBSERVER), const_cast<char*>("--porta"),
                                   const_cast<char*>(p.c_str()), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, QUODREL_WEBSERVER, nullptr, nullptr, argv.data(), environ), 0);
        // Answering, with a connection of a client still open when the signal comes.
        httplib::Client cliente("127.0.0.1", porta);
        cliente.set_keep_alive(true);
        bool respondeu = false;
        // The child needs time to start listening, so failed requests are retried: up to 250
        // pauses of 20 ms, about 5 seconds.
        for (int i = 0; i < 250 && !respondeu; ++i) {
            const auto r = cliente.Post("/ikivwebserver.dll/login", "db=%2Fnao%2Fha.fdb&u=a&p=b",
                                        "application/x-www-form-urlencoded");
            respondeu = r && r->body == "false";
            if (!respondeu) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // EXPECT and not ASSERT, since returning here would leave the child running.
        EXPECT_TRUE(respondeu);
        kill(pid, sinal);
        const int codigo = EsperarFim(pid, std::chrono::seconds(20));
        // -1 means the child outlived the limit: it is killed and reaped, and codigo stays -1 so
        // the check below fails.
        if (codigo < 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        EXPECT_EQ(codigo, 0) << "stopped and ended normally";
    }
}

}  // namespace
}  // namespace quodrel
