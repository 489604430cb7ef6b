/*
 * Turns the exception that ended a command into its exit code by TipoErro; exceptions outside
 * EErroQuodrel count as general failures.
 */
#include "CodigoSaida.h"

#include <csignal>

#include "data/Erros.h"

namespace quodrel {

int CodigoDeSaida(const std::exception& e) {
    const auto* q = dynamic_cast<const EErroQuodrel*>(&e);
    if (!q) return 1;
    switch (q->Tipo()) {
        case TipoErro::Uso:
        case TipoErro::Entrada: return 2;
        case TipoErro::Cancelamento: return 128 + SIGINT;
        default: return 1;
    }
}

}  // namespace quodrel
