// The host's web server application played on loopback, for the demo and
// for trying the module's web-server mode by hand.
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string>

#include "ServidorWeb.h"

namespace {

// The defaults quoted here are held elsewhere: 8090 is set at the start of main, while the
// application name and the body limit come from Opcoes as constructed, so a change there needs
// this text changed too.
constexpr const char* kUso =
    "uso: quodrel-webserver [--porta N] [--aplicacao NOME] [--corpo-maximo MIB]\n"
    "                         [--certificado ARQUIVO.pem --chave ARQUIVO.pem]\n"
    "  --porta N            porta em 127.0.0.1, de 1 a 65535 (padrão 8090)\n"
    "  --aplicacao NOME     nome da aplicação no caminho (padrão ikivwebserver.dll)\n"
    "  --corpo-maximo MIB   maior corpo de requisição aceito, em MiB (padrão 16)\n"
    "  --certificado, --chave  atende por https com esse certificado e chave\n"
    "  --help               mostra este texto\n"
    "Termina com SIGINT (Ctrl+C) ou SIGTERM.\n";

// A type of its own, so that main answers a bad command line with the usage text and code 2, apart
// from failures of the server.
struct ErroUso : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Digits only, within the bounds; anything else is a bad argument.
long Numero(const std::string& opcao, const std::string& v, long min, long max) {
    // At most nine digits, so the value fits even a 32-bit long and strtol cannot overflow; an
    // empty text, a sign or a blank is refused.
    bool digitos = !v.empty() && v.size() <= 9;
    for (char c : v) digitos = digitos && c >= '0' && c <= '9';
    const long n = digitos ? std::strtol(v.c_str(), nullptr, 10) : -1;
    if (!digitos || n < min || n > max)
        throw ErroUso("valor inválido para " + opcao + ": \"" + v + "\" (de " + std::to_string(min) + " a " +
                      std::to_string(max) + ")");
    return n;
}

}  // namespace

// Returns 0 after the help text or a stop by signal, 2 for a bad command line, and 1 when the
// server throws or stops listening by itself.
int main(int argc, char** argv) {
    quodrel::ServidorWebKiv::Opcoes o;
    o.porta = 8090;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--help" || a == "-h") {
                std::cout << kUso;
                return 0;
            }
            if (a != "--porta" && a != "--aplicacao" && a != "--corpo-maximo" && a != "--certificado" &&
                a != "--chave")
                throw ErroUso("opção desconhecida: " + a);
            // The next argument is the value whatever it looks like: in "--porta --help" the
            // second word goes to Numero, which refuses it.
            if (i + 1 >= argc) throw ErroUso("falta o valor de " + a);
            const std::string v = argv[++i];
            // MiB become bytes by the shift of 20, so 16 gives 16777216; widening to 64 bits first
            // keeps the upper bound, 4096 MiB or 4294967296 bytes, whole.
            if (a == "--porta") o.porta = static_cast<int>(Numero(a, v, 1, 65535));
            else if (a == "--aplicacao") o.aplicacao = v;
            else if (a == "--corpo-maximo") o.corpoMaximo = static_cast<uint64_t>(Numero(a, v, 1, 4096)) << 20;
            else if (a == "--certificado") o.certificado = v;
            else o.chave = v;
        }
        // An empty string stands for "not given" in both fields, so an option passed with an empty
        // value counts as absent.
        if (o.certificado.empty() != o.chave.empty()) throw ErroUso("--certificado e --chave vão juntos");
    } catch (const ErroUso& e) {
        std::cerr << "quodrel-webserver: " << e.what() << "\n" << kUso;
        return 2;
    }

    // The stop signals are taken by this thread alone, outside any handler:
    // the server's threads start with them blocked, and the stop (which joins
    // the listening thread) runs once, here, in ordinary code.
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGINT);
    sigaddset(&sinais, SIGTERM);
    // Must come before the server is built, since a thread inherits the mask of its creator. A
    // signal that arrives before the first wait stays pending and is taken there.
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    try {
        quodrel::ServidorWebKiv s(o);
        std::cerr << "quodrel-webserver: " << s.Url() << "/" << o.aplicacao << "\n";
        // The wait ends after 200 ms without a signal and returns -1, so the loop looks at
        // Rodando() about five times a second.
        const timespec espera{0, 200 * 1000 * 1000};
        int sinal = -1;
        while (s.Rodando()) {
            sinal = sigtimedwait(&sinais, nullptr, &espera);
            if (sinal == SIGINT || sinal == SIGTERM) break;
        }
        // A stop signal wins: if one ended the loop, the exit is a normal one even when the server
        // has stopped by now as well.
        const bool caiu = !s.Rodando() && sinal != SIGINT && sinal != SIGTERM;
        s.Parar();
        if (caiu) {
            std::cerr << "quodrel-webserver: o servidor parou de escutar\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "quodrel-webserver: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
