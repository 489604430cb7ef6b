#pragma once
// A quarter session on a test database, as BancoTeste's Configurar leaves a
// connection: the embedded engine's credentials, ordinary mode unless an
// ini says otherwise, not yet connected.
#include <string>

#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"

namespace quodrel::teste {

inline void Configurar(SessaoTrimestre& s, const std::string& banco) {
    const isc::Credenciais c = CredenciaisEmbarcado();
    s.DefinirBanco(banco, c.usuario, c.senha);
    s.DefinirIni(IniAusente());
}

}  // namespace quodrel::teste
