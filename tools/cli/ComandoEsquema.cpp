// esquema atualizar: a central database made by an earlier version brought
// up to date, in one transaction, through the web server when the host's ini
// says so; running it again changes nothing.
#include <iostream>

#include "Argumentos.h"
#include "session/SessaoTrimestre.h"

namespace quodrel::cli {

int AtualizarEsquema(const Argumentos& a) {
    Texto(a, "database", nullptr, nullptr);
    SessaoTrimestre sessao;
    Conectar(sessao, a);
    const auto avisos = sessao.AtualizarEsquema();
    if (avisos.empty()) std::cerr << "O banco já está atualizado.\n";
    for (const auto& aviso : avisos) std::cerr << aviso << "\n";
    return 0;
}

}  // namespace quodrel::cli
