#include "JanelaEspera.h"

#include <thread>

namespace quodrel {

namespace {
FabricaJanelaEspera& Fabrica() {
    static FabricaJanelaEspera f;
    return f;
}
// Windows live on the thread of the user interface that installed the
// factory; work on other threads (branches read side by side) shows none.
std::thread::id& ThreadDaFabrica() {
    static std::thread::id t;
    return t;
}
}  // namespace

void DefinirFabricaJanelaEspera(FabricaJanelaEspera fabrica) {
    Fabrica() = std::move(fabrica);
    ThreadDaFabrica() = std::this_thread::get_id();
}

std::unique_ptr<IJanelaEspera> AbrirJanelaEspera() {
    if (std::this_thread::get_id() != ThreadDaFabrica() || !Fabrica()) return nullptr;
    return Fabrica()();
}

}  // namespace quodrel
