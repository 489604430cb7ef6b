#pragma once
// HTTP POST of URL-encoded forms through libcurl, with an optional proxy.
// Every request is bounded in time, in transfer rate and in reply size, so
// that no server can hang the caller or fill its memory; https is checked
// against the certificate authorities. The requests of one thread, whichever
// client sends them, go through that thread's libcurl handle, whose
// connections stay open between requests (keep-alive): a server far away
// costs its TCP (and TLS) handshake once per thread, not once per request.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quodrel {

struct ConfiguracaoProxy {
    std::string host;
    int porta = 0;
    std::string usuario;  // not empty: basic authentication
    std::string senha;
};

class ClienteHttp {
public:
    ClienteHttp();
    ~ClienteHttp();
    ClienteHttp(ClienteHttp&& o) noexcept;
    ClienteHttp& operator=(ClienteHttp&& o) noexcept;
    ClienteHttp(const ClienteHttp&) = delete;
    ClienteHttp& operator=(const ClienteHttp&) = delete;

    // Empty host: no proxy.
    void DefinirProxy(const ConfiguracaoProxy& p) { proxy_ = p; }
    const ConfiguracaoProxy& Proxy() const { return proxy_; }

    // Seconds to reach the server, and how long a transfer may go without a
    // single byte before it is abandoned; the same span is the window over
    // which the transfer must keep velocidadeMinima.
    int tempoConexao = 15;
    int tempoSemDados = 120;
    // Seconds for the whole request, however the bytes come.
    int tempoTotal = 300;
    // Bytes per second, below which a transfer that lasts tempoSemDados is abandoned.
    long velocidadeMinima = 1024;
    // Largest reply body, in bytes.
    uint64_t respostaMaxima = uint64_t{256} << 20;
    // A file of certificate authorities (PEM) to trust instead of the system's.
    std::string certificados;

    using Campos = std::vector<std::pair<std::string, std::string>>;
    // The reply body, whatever its bytes. Errors of the transfer, a bound
    // passed and replies other than 2xx (but the web server's error page)
    // raise EErroTransporte with a Portuguese message of its own for each;
    // a URL with credentials appears in it masked.
    std::string PostarFormulario(const std::string& url, const Campos& campos);

    // Fields percent-encoded and joined by "&", as the request body carries them.
    static std::string CodificarFormulario(const Campos& campos);

private:
    ConfiguracaoProxy proxy_;
};

}  // namespace quodrel
