#pragma once
// Plays the host's web server application on loopback: "/<app>/login"
// answers "true" or "false", "/<app>/sql" runs the statement against Firebird
// and answers a data packet (compressed for z=true), or the error page.
// Connections are kept alive between requests (plain http).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace quodrel {

class ServidorWebKiv {
public:
    // How "/sql" answers, for tests of a client that must not hang: the
    // statement is recorded but not run, and the reply misbehaves.
    enum class Resposta {
        Normal,
        Gotejando,         // a packet that never ends, bytesPorIntervalo every intervaloMs
        SemFim,            // a packet that never ends, as fast as the client reads
        TamanhoDeclarado,  // a reply that declares tamanho bytes (and sends them)
        BombaZlib          // a zlib stream that inflates to tamanho bytes
    };

    struct Opcoes {
        std::string aplicacao = "ikivwebserver.dll";
        int porta = 0;  // 0: any free port
        // Larger request bodies are refused with 413 and the error page.
        uint64_t corpoMaximo = uint64_t{16} << 20;
        // Both set: https with this certificate and private key (PEM files).
        std::string certificado, chave;
        Resposta resposta = Resposta::Normal;
        int intervaloMs = 100;
        int bytesPorIntervalo = 1;
        uint64_t tamanho = uint64_t{64} << 20;
    };
    explicit ServidorWebKiv(Opcoes o);
    ~ServidorWebKiv();
    ServidorWebKiv(const ServidorWebKiv&) = delete;
    ServidorWebKiv& operator=(const ServidorWebKiv&) = delete;

    int Porta() const { return porta_; }
    std::string Url() const;
    // Stops listening and waits for the server's thread; any thread may call
    // it, any number of times.
    void Parar();
    // Whether the server still listens (false after Parar or a failure).
    bool Rodando() const;

    // TCP connections accepted so far (plain http keeps each alive between
    // requests; https answers each request on a connection of its own).
    size_t ConexoesAceitas() const;

    // The form fields of every request received, in order.
    std::vector<std::map<std::string, std::string>> Requisicoes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int porta_ = 0;
    bool https_ = false;
    std::mutex paradaMutex_;
    std::thread thread_;
};

// The fields of an URL-encoded form body, in order, decoded.
std::vector<std::pair<std::string, std::string>> DecodificarFormulario(std::string_view corpo);

// The error page of the host's application for a message.
std::string PaginaErroKiv(const std::string& mensagem);

}  // namespace quodrel
