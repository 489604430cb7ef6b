#pragma once
// Plays the host's web server application on loopback: "/<app>/login"
// answers "true" or "false", "/<app>/sql" runs the statement against Firebird
// and answers a data packet (compressed for z=true), or the error page.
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
    struct Opcoes {
        std::string aplicacao = "ikivwebserver.dll";
        int porta = 0;  // 0: any free port
    };
    explicit ServidorWebKiv(Opcoes o);
    ~ServidorWebKiv();
    ServidorWebKiv(const ServidorWebKiv&) = delete;
    ServidorWebKiv& operator=(const ServidorWebKiv&) = delete;

    int Porta() const { return porta_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(porta_); }
    void Parar();
    // Blocks until Parar (for the command-line tool).
    void Aguardar();

    // The form fields of every request received, in order.
    std::vector<std::map<std::string, std::string>> Requisicoes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int porta_ = 0;
    std::thread thread_;
};

// The fields of an URL-encoded form body, in order, decoded.
std::vector<std::pair<std::string, std::string>> DecodificarFormulario(std::string_view corpo);

// The error page of the host's application for a message.
std::string PaginaErroKiv(const std::string& mensagem);

}  // namespace quodrel
