// The host's web server application played on loopback, for the demo and
// for trying the module's web-server mode by hand:
//   quodrel-webserver [--porta N] [--aplicacao ikivwebserver.dll]
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "ServidorWeb.h"

namespace {
quodrel::ServidorWebKiv* gServidor = nullptr;
void Parar(int) {
    if (gServidor) gServidor->Parar();
}
}  // namespace

int main(int argc, char** argv) {
    quodrel::ServidorWebKiv::Opcoes o;
    o.porta = 8090;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--porta") o.porta = std::atoi(argv[i + 1]);
        else if (a == "--aplicacao") o.aplicacao = argv[i + 1];
        else {
            std::cerr << "uso: quodrel-webserver [--porta N] [--aplicacao NOME]\n";
            return 2;
        }
    }
    try {
        quodrel::ServidorWebKiv s(o);
        gServidor = &s;
        std::signal(SIGINT, Parar);
        std::signal(SIGTERM, Parar);
        std::cerr << "quodrel-webserver: " << s.Url() << "/" << o.aplicacao << "\n";
        s.Aguardar();
    } catch (const std::exception& e) {
        std::cerr << "quodrel-webserver: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
