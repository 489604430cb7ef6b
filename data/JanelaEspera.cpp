#include "JanelaEspera.h"

namespace quodrel {

namespace {
FabricaJanelaEspera& Fabrica() {
    static FabricaJanelaEspera f;
    return f;
}
}  // namespace

void DefinirFabricaJanelaEspera(FabricaJanelaEspera fabrica) { Fabrica() = std::move(fabrica); }

std::unique_ptr<IJanelaEspera> AbrirJanelaEspera() { return Fabrica() ? Fabrica()() : nullptr; }

}  // namespace quodrel
