// Command-line access to the module's work, for schedulers and for checking
// the scoring from outside. The commands, their options and their usage
// lines are the table in cli/Comandos.cpp, each command in a file of its own.
// Credentials: --user, or ISC_USER; the password from --password-file (its
// first line), --password, or ISC_PASSWORD.
#include <exception>
#include <iostream>

#include "CodigoSaida.h"
#include "cli/Comandos.h"
#include "data/Erros.h"

int main(int argc, char** argv) {
    using namespace quodrel;
    try {
        return cli::Executar(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "quodrel-cli: " << e.what() << "\n";
        // A command that words the refusal of its command line in one line
        // raises it as a request error instead (cli::Rodar).
        if (dynamic_cast<const EErroUso*>(&e)) std::cerr << cli::TextoDeUso();
        return CodigoDeSaida(e);
    }
}
