/*
 * Copies a connection's request limits onto an HTTP client.
 */
#include "TVumoMultiTierProps.h"

#include "ClienteHttp.h"

namespace quodrel {

void AplicarLimites(const TVumoMultiTierProps& p, ClienteHttp& cliente) {
    cliente.tempoTotal = p.TempoMaximo;
    cliente.velocidadeMinima = p.VelocidadeMinima;
    // Widened before the shift, as 2048 MiB would overflow 32 signed bits; 256 gives 268435456
    // bytes.
    cliente.respostaMaxima = static_cast<uint64_t>(p.RespostaMaxima) << 20;
    cliente.certificados = p.Certificados;
}

}  // namespace quodrel
