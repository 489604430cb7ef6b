// esquema atualizar: a central database made by an earlier version brought
// up to date; running it again changes nothing.
#include <iostream>

#include "Argumentos.h"
#include "data/Isc.h"
#include "schema/CriarBanco.h"

namespace quodrel::cli {

int AtualizarEsquema(const Argumentos& a) {
    auto cx = isc::Conexao::Anexar(Texto(a, "database", nullptr, nullptr), {Usuario(a), Senha(a)});
    const bool mudou = schema::AtualizarBancoCentral(cx);
    std::cerr << (mudou ? "Histórico de alterações criado.\n" : "O banco já está atualizado.\n");
    return 0;
}

}  // namespace quodrel::cli
