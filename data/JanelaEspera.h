#pragma once
// The "Conectando ao WebServer" window shown during web requests. The data
// layer only asks for one; the user interface installs what makes it.
#include <functional>
#include <memory>

namespace quodrel {

class IJanelaEspera {
public:
    virtual ~IJanelaEspera() = default;  // closing it is destroying it
};

using FabricaJanelaEspera = std::function<std::unique_ptr<IJanelaEspera>()>;
void DefinirFabricaJanelaEspera(FabricaJanelaEspera fabrica);
// Null when no user interface installed a factory.
std::unique_ptr<IJanelaEspera> AbrirJanelaEspera();

}  // namespace quodrel
