#pragma once
// A TCP relay on loopback that holds every byte back for a fixed time in each
// direction, as a link to a far branch does (its latency, not its bandwidth),
// so that what a collection costs over such a link can be measured on one
// machine: a round trip costs twice the delay, whatever carries it (the
// database client's protocol, HTTP).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace quodrel {

class TProxyAtraso {
public:
    // Listens on 127.0.0.1 (porta 0: any free port) and forwards every
    // connection to destino:portaDestino. Raises std::runtime_error when it
    // cannot listen.
    TProxyAtraso(std::string destino, int portaDestino, std::chrono::milliseconds atraso, int porta = 0);
    // Ends every connection and waits for its threads.
    ~TProxyAtraso();
    TProxyAtraso(const TProxyAtraso&) = delete;
    TProxyAtraso& operator=(const TProxyAtraso&) = delete;

    int Porta() const { return porta_; }
    std::chrono::milliseconds Atraso() const { return atraso_; }

    // Connections accepted so far.
    int Conexoes() const { return conexoes_.load(); }
    // Bursts sent from the client's side after the server's side had spoken
    // (or at the connection's start): the round trips the client waited for.
    int64_t Viagens() const { return viagens_.load(); }

private:
    struct Conexao;
    void Aceitar();

    std::string destino_;
    int portaDestino_;
    std::chrono::milliseconds atraso_;
    int escuta_ = -1;
    int porta_ = 0;
    int despertar_[2] = {-1, -1};
    std::atomic<bool> parando_{false};
    std::atomic<int> conexoes_{0};
    std::atomic<int64_t> viagens_{0};
    std::mutex m_;
    std::list<std::unique_ptr<Conexao>> abertas_;
    std::thread aceitacao_;
};

}  // namespace quodrel
