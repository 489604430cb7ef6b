// Command-line access to the module's work, for schedulers and for checking
// the scoring from outside. The commands, their options and their usage
// lines are the table in cli/Comandos.cpp, each command in a file of its own.
// Credentials: --user, or ISC_USER; the password from --password-file (its
// first line), --password, or ISC_PASSWORD.
#include <exception>
#include <iostream>

#include "cli/Comandos.h"

int main(int argc, char** argv) {
    using namespace quodrel::cli;
    try {
        return Executar(argc, argv);
    } catch (const ErroUso& e) {
        std::cerr << "quodrel-cli: " << e.what() << "\n" << TextoDeUso();
        return 2;
    } catch (const ErroPedido& e) {
        std::cerr << "quodrel-cli: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "quodrel-cli: " << e.what() << "\n";
        return 1;
    }
}
