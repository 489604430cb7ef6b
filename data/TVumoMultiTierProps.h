#pragma once
#include <cstdint>
#include <string>

namespace quodrel {

class ClienteHttp;

// The web-server settings of a connection (read from the host's ini file).
struct TVumoMultiTierProps {
    bool Active = false;
    std::string URL;
    std::string WebServer = "ikivwebserver.dll";
    std::string AltWebServer = "kivwebserver.exe";
    bool Compressed = false;
    std::string ProxyHost;
    std::string ProxyPass;
    int32_t ProxyPort = 0;
    std::string ProxyUser;
    bool UseProxy = false;
    bool ShowWait = false;
    // Bounds of every request: seconds for the whole exchange, the slowest
    // transfer rate kept up (bytes per second), the largest reply (MiB, the
    // same cap on a compressed reply once inflated), and a file of certificate
    // authorities for https (empty: the system's).
    int32_t TempoMaximo = 300;
    int32_t VelocidadeMinima = 1024;
    int32_t RespostaMaxima = 256;
    std::string Certificados;
};

// The settings' bounds on a client.
void AplicarLimites(const TVumoMultiTierProps& p, ClienteHttp& cliente);

}  // namespace quodrel
