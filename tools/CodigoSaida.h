#pragma once
// quodrel-cli's exit code for the error that ended a command, by its kind.
#include <exception>

namespace quodrel {

// 2  the command line (EErroUso) or what the user handed in (EErroEntrada):
//    a parameters or password file that cannot be read or is malformed, a
//    branch the quarter does not have;
// 130 a cancellation (the collection answers 128 + the signal it got);
// 1  everything else: the database or the web server refused or could not be
//    reached, a file could not be written, a fault of the calculation.
int CodigoDeSaida(const std::exception& e);

}  // namespace quodrel
