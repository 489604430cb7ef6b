/*
 * Relays TCP streams with a fixed delay per direction. One thread accepts clients and opens a
 * matching connection to the destination; each pair then gets two pump threads, one per direction,
 * each with its own queue of timed pieces. The pumps share the pair's sockets, the flag that
 * counts round trips and a count of running pumps, which tells the accepting thread when a pair
 * can be dropped. Shutdown stops the accepting thread first, then the pairs.
 */
#include "ProxyAtraso.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <stdexcept>

namespace quodrel {

namespace {

using Relogio = std::chrono::steady_clock;

void SemNagle(int s) {
    const int sim = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
}

// Returns a connected descriptor that the caller must close, or -1. Only the first address
// resolved is tried.
int Conectar(const std::string& host, int porta) {
    addrinfo dica{};
    dica.ai_family = AF_INET;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* r = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(porta).c_str(), &dica, &r) != 0 || !r) return -1;
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s >= 0 && ::connect(s, r->ai_addr, r->ai_addrlen) != 0) {
        ::close(s);
        ::freeaddrinfo(r);
        return -1;
    }
    ::freeaddrinfo(r);
    if (s >= 0) SemNagle(s);
    return s;
}

// send may take only part of the bytes, so the rest is offered again. MSG_NOSIGNAL turns a closed
// peer into a false return instead of a SIGPIPE that would end the process.
bool EnviarTudo(int s, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t k = ::send(s, p, n, MSG_NOSIGNAL);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

}  // namespace

struct TProxyAtraso::Conexao {
    int cliente = -1, servidor = -1;
    // Pumps still running; each takes one off as its last act, so at zero joining them hardly
    // waits.
    std::atomic<int> ativas{2};
    // Whether the server's side spoke since the client's last burst.
    std::atomic<bool> servidorFalou{true};
    std::thread ida, volta;

    // The sockets are closed only after both joins, so no pump can use a descriptor number the
    // system has already given to something else.
    ~Conexao() {
        Encerrar();
        if (ida.joinable()) ida.join();
        if (volta.joinable()) volta.join();
        ::close(cliente);
        ::close(servidor);
    }
    // Shuts down without closing: pumps blocked in poll or recv wake up, while the descriptors
    // stay valid. Repeated calls do no harm.
    void Encerrar() {
        ::shutdown(cliente, SHUT_RDWR);
        ::shutdown(servidor, SHUT_RDWR);
    }

    // One direction: what arrives from origem goes to destino atraso later,
    // in the order it came; the end of origem's stream too.
    void Bombear(TProxyAtraso& proxy, int origem, int destino, bool doCliente) {
        struct Pedaco {
            Relogio::time_point quando;
            std::string dados;  // empty: the end of the stream
        };
        // The delay is constant, so arrival order is also due order and only the front needs
        // checking.
        std::deque<Pedaco> fila;
        bool lendo = true, falhou = false;
        while (!falhou && (lendo || !fila.empty()) && !proxy.parando_) {
            int espera = -1;
            if (!fila.empty()) {
                // Rounded up: with 0.4 ms left, poll waits 1 ms, where truncation would give 0 and
                // spin until the piece is due.
                const auto falta = std::chrono::ceil<std::chrono::milliseconds>(fila.front().quando - Relogio::now());
                espera = static_cast<int>(std::max<int64_t>(falta.count(), 0));
            }
            pollfd p{origem, static_cast<short>(lendo ? POLLIN : 0), 0};
            const int r = ::poll(&p, 1, espera);
            if (r < 0 && errno != EINTR) break;
            if (lendo && r > 0 && p.revents) {
                char buf[65536];
                ssize_t n;
                do n = ::recv(origem, buf, sizeof buf, 0);
                while (n < 0 && errno == EINTR);
                if (n > 0) {
                    // Each piece is timed from its own arrival: with a 25 ms delay, pieces read at
                    // 0 and 3 ms leave at 25 and 28 ms, not 25 and 50.
                    fila.push_back({Relogio::now() + proxy.atraso_, std::string(buf, static_cast<size_t>(n))});
                    // Two client pieces in a row count once, as the first clears the flag; the
                    // next counts only after a server piece has been released.
                    if (doCliente && servidorFalou.exchange(false)) ++proxy.viagens_;
                } else {
                    // A receive error is treated as the end of the stream too. Queued behind the
                    // data, the end cannot overtake it.
                    fila.push_back({Relogio::now() + proxy.atraso_, {}});
                    lendo = false;
                }
            }
            while (!fila.empty() && fila.front().quando <= Relogio::now()) {
                const Pedaco& f = fila.front();
                // Closes only the sending half, so replies can still flow the other way.
                if (f.dados.empty()) ::shutdown(destino, SHUT_WR);
                else if (!EnviarTudo(destino, f.dados.data(), f.dados.size())) falhou = true;
                if (!doCliente) servidorFalou = true;
                fila.pop_front();
            }
        }
        // A side that failed ends the other direction too.
        if (falhou || proxy.parando_) Encerrar();
        --ativas;
    }
};

TProxyAtraso::TProxyAtraso(std::string destino, int portaDestino, std::chrono::milliseconds atraso, int porta)
    : destino_(std::move(destino)), portaDestino_(portaDestino), atraso_(atraso) {
    escuta_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int sim = 1;
    ::setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(porta));
    socklen_t n = sizeof a;
    if (escuta_ < 0 || ::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escuta_, 128) != 0 ||
        ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n) != 0 || ::pipe2(despertar_, O_CLOEXEC) != 0) {
        if (escuta_ >= 0) ::close(escuta_);
        throw std::runtime_error("O proxy não conseguiu escutar em 127.0.0.1:" + std::to_string(porta));
    }
    // getsockname has replaced the requested port with the bound one, which matters when porta is
    // 0.
    porta_ = ntohs(a.sin_port);
    // Started last, once everything it reads is set and nothing more can throw.
    aceitacao_ = std::thread([this] { Aceitar(); });
}

TProxyAtraso::~TProxyAtraso() {
    parando_ = true;
    const char c = 0;
    // The byte wakes the accepting thread from a poll that has no timeout; the flag is already set
    // by then.
    [[maybe_unused]] const ssize_t w = ::write(despertar_[1], &c, 1);
    aceitacao_.join();
    {
        std::lock_guard<std::mutex> l(m_);
        // All pairs are shut down before any is destroyed, so they wind down together instead of
        // one join at a time.
        for (auto& c2 : abertas_) c2->Encerrar();
        abertas_.clear();
    }
    ::close(escuta_);
    ::close(despertar_[0]);
    ::close(despertar_[1]);
}

void TProxyAtraso::Aceitar() {
    while (!parando_) {
        pollfd p[2] = {{escuta_, POLLIN, 0}, {despertar_[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno != EINTR) return;
        if (parando_ || p[1].revents) return;
        if (!(p[0].revents & POLLIN)) continue;
        const int cliente = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
        if (cliente < 0) continue;
        SemNagle(cliente);
        const int servidor = Conectar(destino_, portaDestino_);
        if (servidor < 0) {
            ::close(cliente);
            continue;
        }
        ++conexoes_;
        auto c = std::make_unique<Conexao>();
        c->cliente = cliente;
        c->servidor = servidor;
        // The pair lives on the heap, so this reference survives the move of its owner into the
        // list.
        Conexao& ref = *c;
        c->ida = std::thread([this, &ref] { ref.Bombear(*this, ref.cliente, ref.servidor, true); });
        c->volta = std::thread([this, &ref] { ref.Bombear(*this, ref.servidor, ref.cliente, false); });
        std::lock_guard<std::mutex> l(m_);
        // The connections that have ended are let go here.
        abertas_.remove_if([](const std::unique_ptr<Conexao>& x) { return x->ativas.load() == 0; });
        abertas_.push_back(std::move(c));
    }
}

}  // namespace quodrel
