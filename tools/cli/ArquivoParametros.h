#pragma once
// A parameters file handed in on the command line (--entrada), read whole
// before any database is touched, for every command that takes one.
#include <string>

#include "scoring/TParametrosTrimestre.h"

namespace quodrel::cli {

// The file's values (ParametrosDeJson); ErroPedido naming the file when it
// cannot be read or is refused.
TParametrosTrimestre LerArquivoParametros(const std::string& arquivo);

}  // namespace quodrel::cli
