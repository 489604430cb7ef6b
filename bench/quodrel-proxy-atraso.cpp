// The delaying relay on its own, to measure anything against a far branch by
// hand: the collection, the window, isql.
//   quodrel-proxy-atraso --destino HOST:PORTA --atraso MS [--porta N]
// Prints the port it listens on (127.0.0.1) and relays until SIGINT or SIGTERM.
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "ProxyAtraso.h"

namespace {

constexpr const char* kUso =
    "uso: quodrel-proxy-atraso --destino HOST:PORTA --atraso MS [--porta N]\n"
    "  --destino HOST:PORTA  para onde cada conexão é repassada\n"
    "  --atraso MS           atraso em cada sentido, em milissegundos (de 0 a 10000)\n"
    "  --porta N             porta em 127.0.0.1 (padrão: uma livre, mostrada na saída)\n"
    "Termina com SIGINT (Ctrl+C) ou SIGTERM.\n";

// Only digits pass, so a sign or a space is refused, and at most nine digits always fit a long.
// The range is tested after n is assigned: "65536" against a maximum of 65535 returns false but
// leaves 65536 in n.
bool Numero(const std::string& v, long min, long max, long& n) {
    if (v.empty() || v.size() > 9) return false;
    for (char c : v)
        if (c < '0' || c > '9') return false;
    n = std::strtol(v.c_str(), nullptr, 10);
    return n >= min && n <= max;
}

}  // namespace

int main(int argc, char** argv) {
    std::string host;
    // A delay of 0 is valid, so -1 marks one that was not given.
    long portaDestino = -1, atraso = -1, porta = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUso;
            return 0;
        }
        const std::string v = i + 1 < argc ? argv[i + 1] : "";
        bool ok = i + 1 < argc;
        if (a == "--destino") {
            // The last colon splits the value, so the host may contain colons itself: "::1:3050"
            // gives "::1" and 3050. A value that begins with its only colon has no host and is
            // refused.
            const auto p = v.rfind(':');
            ok = ok && p != std::string::npos && p > 0 && Numero(v.substr(p + 1), 1, 65535, portaDestino);
            if (ok) host = v.substr(0, p);
        } else if (a == "--atraso") {
            ok = ok && Numero(v, 0, 10000, atraso);
        } else if (a == "--porta") {
            ok = ok && Numero(v, 1, 65535, porta);
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << "quodrel-proxy-atraso: argumento inválido: " << a << (i + 1 < argc ? " " + v : "") << "\n"
                      << kUso;
            return 2;
        }
        ++i;
    }
    // host is assigned only after its port was accepted, so testing host covers portaDestino too.
    if (host.empty() || atraso < 0) {
        std::cerr << "quodrel-proxy-atraso: faltam --destino e --atraso\n" << kUso;
        return 2;
    }
    // Both signals are blocked before the proxy exists, because threads inherit the mask of their
    // creator. Unblocked, a signal would end the process by its default action instead of waking
    // sigwait, and the totals would not be printed.
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGINT);
    sigaddset(&sinais, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    try {
        quodrel::TProxyAtraso proxy(host, static_cast<int>(portaDestino), std::chrono::milliseconds(atraso),
                                    static_cast<int>(porta));
        // std::endl flushes, so a script reading through a pipe gets the port before the wait
        // begins.
        std::cout << "127.0.0.1:" << proxy.Porta() << std::endl;
        int s = 0;
        sigwait(&sinais, &s);
        std::cerr << "quodrel-proxy-atraso: " << proxy.Conexoes() << " conexões, " << proxy.Viagens()
                  << " viagens de ida e volta\n";
    } catch (const std::exception& e) {
        std::cerr << "quodrel-proxy-atraso: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
