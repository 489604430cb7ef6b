// Command-line access to the module's work, for schedulers and for checking
// the scoring from outside. The commands, their options and their usage
// lines are the table in cli/Comandos.cpp, each command in a file of its own.
// Credentials: --user, or ISC_USER; the password from --password-file (its
// first line), --password, or ISC_PASSWORD.
#include <exception>
#include <iostream>
#include <string>

#include "CodigoSaida.h"
#include "cli/Comandos.h"
#include "data/Erros.h"

namespace {

// The database server's status lines, or the web server's error page, on one
// line as every other message is: one line per failure for a scheduler's log.
std::string UmaLinha(const std::exception& e) {
    std::string r;
    const auto* q = dynamic_cast<const quodrel::EErroQuodrel*>(&e);
    const bool doServidor =
        q && (q->Tipo() == quodrel::TipoErro::BancoDados || q->Tipo() == quodrel::TipoErro::ServidorWeb);
    bool quebra = false;
    for (const char* c = e.what(); *c; ++c) {
        if (doServidor && (*c == '\r' || *c == '\n')) {
            quebra = true;
            continue;
        }
        if (quebra && !r.empty()) r += "; ";
        quebra = false;
        r += *c;
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quodrel;
    try {
        return cli::Executar(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "quodrel-cli: " << UmaLinha(e) << "\n";
        // A command that words the refusal of its command line in one line
        // raises it as a request error instead (cli::Rodar).
        if (dynamic_cast<const EErroUso*>(&e)) std::cerr << cli::TextoDeUso();
        return CodigoDeSaida(e);
    }
}
