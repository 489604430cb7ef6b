#include "ServidorWeb.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>

#include "EscritaPacote.h"
#include "data/Erros.h"
#include "data/Isc.h"
#include "data/Compactacao.h"
#include "data/PacoteXml.h"
#include "data/Texto.h"

namespace quodrel {

std::string PaginaErroKiv(const std::string& mensagem) {
    std::string m;
    for (char c : mensagem) {
        if (c == '<') m += "&lt;";
        else if (c == '>') m += "&gt;";
        else if (c == '&') m += "&amp;";
        else m += c;
    }
    return "<HTML><HEAD><TITLE>KIV.Net</TITLE></HEAD><BODY>\r\n"
           "<p align=center><strong><font face=Arial color=#990000 size=6>" +
           Utf8ParaWin1252(m) + "</font></strong></p>\r\n</BODY></HTML>";
}

namespace {

int ValorHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string DecodificarUrl(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            r += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && ValorHex(s[i + 1]) >= 0 && ValorHex(s[i + 2]) >= 0) {
            r += static_cast<char>(ValorHex(s[i + 1]) * 16 + ValorHex(s[i + 2]));
            i += 2;
        } else {
            r += s[i];
        }
    }
    return r;
}

// The whole body is read by the handler: the library's own form parsing
// refuses bodies above a few kilobytes, and a statement with a long
// observation is longer than that. Past the cap nothing more is kept: false.
// The rest is still read and dropped, up to as much again, so that the
// client, still sending, gets to read the refusal; a body longer than that
// has its connection cut.
bool LerCorpo(const httplib::ContentReader& leitor, uint64_t maximo, std::string& corpo) {
    bool cabe = true;
    uint64_t descartado = 0;
    const bool lido = leitor([&](const char* dados, size_t n) {
        if (cabe && n <= maximo - corpo.size()) {
            corpo.append(dados, n);
            return true;
        }
        cabe = false;
        corpo.clear();
        descartado += n;
        return descartado <= maximo;
    });
    return lido && cabe;
}

// A zlib stream of tamanho zero bytes, made piece by piece: a few kilobytes
// that inflate to as much as asked.
std::string BombaZlib(uint64_t tamanho) {
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    static const char zeros[65536] = {};
    std::string saida;
    char buf[65536];
    uint64_t restante = tamanho;
    int flush;
    do {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(restante, sizeof zeros));
        restante -= n;
        flush = restante == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros));
        z.avail_in = static_cast<uInt>(n);
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            deflate(&z, flush);
            saida.append(buf, sizeof buf - z.avail_out);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return saida;
}

// The start of a packet whose rows never end.
constexpr std::string_view kInicioPacoteSemFim =
    "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"X\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA>";

// One accepted connection as the library reads and writes it, buffered (the
// library reads a request line byte by byte) and bounded in time.
class FluxoSocket final : public httplib::Stream {
public:
    FluxoSocket(socket_t s, int esperaLeituraMs, int esperaEscritaMs)
        : sock_(s), esperaLeitura_(esperaLeituraMs), esperaEscrita_(esperaEscritaMs) {}

    bool is_readable() const override { return lido_ < cheio_ || Aguardar(POLLIN, esperaLeitura_); }
    bool is_writable() const override { return Aguardar(POLLOUT, esperaEscrita_); }

    ssize_t read(char* ptr, size_t size) override {
        if (lido_ == cheio_) {
            if (!Aguardar(POLLIN, esperaLeitura_)) return -1;
            ssize_t n;
            do n = ::recv(sock_, buf_, sizeof buf_, 0);
            while (n < 0 && errno == EINTR);
            if (n <= 0) return n;
            lido_ = 0;
            cheio_ = static_cast<size_t>(n);
        }
        const size_t k = std::min(size, cheio_ - lido_);
        std::memcpy(ptr, buf_ + lido_, k);
        lido_ += k;
        return static_cast<ssize_t>(k);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!Aguardar(POLLOUT, esperaEscrita_)) return -1;
        ssize_t n;
        do n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { Endereco(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Endereco(::getsockname, ip, port); }
    socket_t socket() const override { return sock_; }

    // Whether the next request begins within ms (false: the connection ended or stayed idle).
    bool AguardarRequisicao(int ms) const { return lido_ < cheio_ || Aguardar(POLLIN, ms); }

private:
    bool Aguardar(short evento, int ms) const {
        const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            pollfd p{sock_, evento, 0};
            const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now());
            const int r = ::poll(&p, 1, static_cast<int>(std::max<int64_t>(resta.count(), 0)));
            if (r < 0 && errno == EINTR) continue;
            return r > 0;
        }
    }

    template <typename F>
    void Endereco(F f, std::string& ip, int& port) const {
        sockaddr_storage a{};
        socklen_t n = sizeof a;
        ip.clear();
        port = -1;
        if (f(sock_, reinterpret_cast<sockaddr*>(&a), &n) != 0 || a.ss_family != AF_INET) return;
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
        char texto[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &v4.sin_addr, texto, sizeof texto);
        ip = texto;
        port = ntohs(v4.sin_port);
    }

    socket_t sock_;
    int esperaLeitura_, esperaEscrita_;
    char buf_[4096];
    size_t lido_ = 0, cheio_ = 0;
};

// The library's server with every connection kept alive between requests for
// as long as the client keeps it, as the host's own server does, so that a
// client far away pays the TCP handshake once. The library alone would end a
// connection after five requests, and on stop wait for each idle one to time
// out; here a stop ends them at once.
class ServidorMantido final : public httplib::Server {
public:
    ServidorMantido() {
        // Every kept connection holds a worker while it waits.
        new_task_queue = [] { return new httplib::ThreadPool(kTrabalhadores); };
    }

    // Ends every connection, idle or not; nothing new is answered after it.
    void EncerrarConexoes() {
        encerrando_ = true;
        std::lock_guard<std::mutex> l(m_);
        for (const socket_t s : abertas_) ::shutdown(s, SHUT_RDWR);
    }
    size_t ConexoesAceitas() const { return aceitas_.load(); }

private:
    static constexpr size_t kTrabalhadores = 64;
    static constexpr size_t kRequisicoesPorConexao = 100000;
    static constexpr int kOciosaMs = 60000;

    bool process_and_close_socket(socket_t sock) override {
        ++aceitas_;
        // A reply's head and body go out in two writes: on a connection kept
        // open, Nagle's wait for the client's delayed ACK would hold the body
        // back some 40 ms.
        const int sim = 1;
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
        {
            std::lock_guard<std::mutex> l(m_);
            abertas_.insert(sock);
        }
        bool ok = false;
        {
            auto ms = [](time_t s, time_t us) { return static_cast<int>(s * 1000 + us / 1000); };
            FluxoSocket fluxo(sock, ms(read_timeout_sec_, read_timeout_usec_), ms(write_timeout_sec_, write_timeout_usec_));
            for (size_t n = 1; n <= kRequisicoesPorConexao && !encerrando_; ++n) {
                if (!fluxo.AguardarRequisicao(kOciosaMs) || encerrando_) break;
                bool fechada = false;
                ok = process_request(fluxo, n == kRequisicoesPorConexao, fechada, nullptr);
                if (!ok || fechada) break;
            }
        }
        {
            // Out of the set before the descriptor can be reused.
            std::lock_guard<std::mutex> l(m_);
            abertas_.erase(sock);
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return ok;
    }

    std::atomic<bool> encerrando_{false};
    std::atomic<size_t> aceitas_{0};
    std::mutex m_;
    std::set<socket_t> abertas_;
};

}  // namespace

std::vector<std::pair<std::string, std::string>> DecodificarFormulario(std::string_view corpo) {
    std::vector<std::pair<std::string, std::string>> campos;
    size_t i = 0;
    while (i <= corpo.size()) {
        size_t fim = corpo.find('&', i);
        if (fim == std::string_view::npos) fim = corpo.size();
        const std::string_view par = corpo.substr(i, fim - i);
        if (!par.empty()) {
            const size_t igual = par.find('=');
            if (igual == std::string_view::npos) campos.emplace_back(DecodificarUrl(par), "");
            else campos.emplace_back(DecodificarUrl(par.substr(0, igual)), DecodificarUrl(par.substr(igual + 1)));
        }
        i = fim + 1;
    }
    return campos;
}

struct ServidorWebKiv::Impl {
    std::unique_ptr<httplib::Server> servidor;
    ServidorMantido* mantido = nullptr;  // the plain http one
    Opcoes opcoes;
    std::atomic<bool> parando{false};
    // False once the listening thread has ended, however it ended.
    mutable std::mutex estadoMutex;
    bool rodando = false;
    mutable std::mutex mutex;
    std::vector<std::map<std::string, std::string>> requisicoes;
    // One attachment per database and credentials, as a pooled server keeps
    // them; statements on different databases run side by side.
    struct ConexaoServida {
        isc::Conexao cx;
        std::mutex uso;
    };
    std::map<std::string, std::unique_ptr<ConexaoServida>> conexoes;

    std::map<std::string, std::string> Campos(const std::string& corpo) {
        std::map<std::string, std::string> c;
        for (const auto& [k, v] : DecodificarFormulario(corpo))
            c[k] = Win1252ParaUtf8(Utf8Valido(v) ? Utf8ParaWin1252(v) : v);
        return c;
    }

    // Called with mutex held.
    ConexaoServida& Conexao(const std::string& db, const std::string& u, const std::string& p) {
        const std::string chave = db + '\n' + u + '\n' + p;
        auto it = conexoes.find(chave);
        if (it == conexoes.end()) {
            auto nova = std::make_unique<ConexaoServida>();
            nova->cx = isc::Conexao::Anexar(db, {u, p});
            it = conexoes.emplace(chave, std::move(nova)).first;
        }
        return *it->second;
    }

    // Sleeps up to ms, less when the server stops meanwhile.
    void Dormir(int ms) const {
        for (int i = 0; i < ms && !parando; i += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // The misbehaving replies of Opcoes::resposta.
    void ResponderDeMau(httplib::Response& res) {
        const Opcoes& o = opcoes;
        switch (o.resposta) {
            case Resposta::Normal: return;
            case Resposta::Gotejando:
            case Resposta::SemFim:
                res.set_chunked_content_provider("text/xml", [this, enviado = size_t{0}](size_t, httplib::DataSink& sink) mutable {
                    if (parando) return false;
                    if (enviado < kInicioPacoteSemFim.size()) {
                        const size_t n = opcoes.resposta == Resposta::Gotejando
                                             ? std::min<size_t>(static_cast<size_t>(opcoes.bytesPorIntervalo),
                                                                kInicioPacoteSemFim.size() - enviado)
                                             : kInicioPacoteSemFim.size();
                        if (!sink.write(kInicioPacoteSemFim.data() + enviado, n)) return false;
                        enviado += n;
                    } else if (opcoes.resposta == Resposta::Gotejando) {
                        const std::string linhas(static_cast<size_t>(opcoes.bytesPorIntervalo), ' ');
                        if (!sink.write(linhas.data(), linhas.size())) return false;
                    } else {
                        static const std::string linhas = [] {
                            std::string l;
                            while (l.size() < 65536) l += "<ROW X=\"1\"/>";
                            return l;
                        }();
                        if (!sink.write(linhas.data(), linhas.size())) return false;
                    }
                    if (opcoes.resposta == Resposta::Gotejando) Dormir(opcoes.intervaloMs);
                    return true;
                });
                return;
            case Resposta::TamanhoDeclarado:
                res.set_content_provider(static_cast<size_t>(o.tamanho), "text/xml",
                                         [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                             static const std::string espacos(65536, ' ');
                                             if (parando) return false;
                                             (void)offset;
                                             return sink.write(espacos.data(), std::min(length, espacos.size()));
                                         });
                return;
            case Resposta::BombaZlib: res.set_content(BombaZlib(o.tamanho), "application/octet-stream"); return;
        }
    }
};

namespace {
bool RecusarCorpoGrande(const httplib::ContentReader& leitor, uint64_t maximo, std::string& corpo,
                        httplib::Response& res) {
    if (LerCorpo(leitor, maximo, corpo)) return false;
    res.status = 413;
    res.set_header("Connection", "close");
    res.set_content(PaginaErroKiv("A requisição passa do limite de " + FormatarTamanho(maximo) + " do servidor web"),
                    "text/html");
    return true;
}
}  // namespace

ServidorWebKiv::ServidorWebKiv(Opcoes o) : impl_(std::make_unique<Impl>()) {
    impl_->opcoes = o;
    https_ = !o.certificado.empty() && !o.chave.empty();
    if (https_) {
        impl_->servidor = std::make_unique<httplib::SSLServer>(o.certificado.c_str(), o.chave.c_str());
        if (!impl_->servidor->is_valid())
            throw std::runtime_error("Não foi possível ler o certificado " + o.certificado + " e a chave " + o.chave);
        // The library's TLS server ends idle connections only by timing
        // out; each request on a connection of its own stops at once.
        impl_->servidor->set_keep_alive_max_count(1);
    } else {
        auto mantido = std::make_unique<ServidorMantido>();
        impl_->mantido = mantido.get();
        impl_->servidor = std::move(mantido);
    }
    auto& s = *impl_->servidor;
    // A body that declares a size past what LerCorpo reads is refused by the
    // library before it is read.
    s.set_payload_max_length(static_cast<size_t>(std::min<uint64_t>(o.corpoMaximo * 2, SIZE_MAX / 2)));
    const std::string base = "/" + o.aplicacao;
    s.Post(base + "/login", [this](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& leitor) {
        std::string corpo;
        if (RecusarCorpoGrande(leitor, impl_->opcoes.corpoMaximo, corpo, res)) return;
        const auto c = impl_->Campos(corpo);
        std::lock_guard<std::mutex> trava(impl_->mutex);
        impl_->requisicoes.push_back(c);
        try {
            auto cx = isc::Conexao::Anexar(c.count("db") ? c.at("db") : "", {c.count("u") ? c.at("u") : "",
                                                                             c.count("p") ? c.at("p") : ""});
            res.set_content("true", "text/html");
        } catch (const std::exception&) {
            res.set_content("false", "text/html");
        }
    });
    s.Post(base + "/sql", [this](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& leitor) {
        std::string corpo;
        if (RecusarCorpoGrande(leitor, impl_->opcoes.corpoMaximo, corpo, res)) return;
        const auto c = impl_->Campos(corpo);
        {
            std::lock_guard<std::mutex> trava(impl_->mutex);
            impl_->requisicoes.push_back(c);
        }
        if (impl_->opcoes.resposta != Resposta::Normal) return impl_->ResponderDeMau(res);
        auto campo = [&c](const char* n) { return c.count(n) ? c.at(n) : std::string(); };
        try {
            std::unique_lock<std::mutex> trava(impl_->mutex);
            auto& servida = impl_->Conexao(campo("db"), campo("u"), campo("p"));
            trava.unlock();
            std::lock_guard<std::mutex> uso(servida.uso);
            auto& cx = servida.cx;
            auto tr = isc::Transacao::Iniciar(cx);
            auto cmd = isc::Comando::Preparar(cx, tr, campo("q"));
            cmd.Executar(tr, {});
            if (cmd.RetornaLinhas()) {
                std::vector<std::vector<Valor>> linhas;
                std::vector<Valor> linha;
                while (cmd.Buscar(linha)) linhas.push_back(linha);
                tr.Confirmar();
                const std::string pacote = EscreverPacoteXml(cmd.Colunas(), linhas);
                if (campo("z") == "true") res.set_content(Compactar(pacote), "application/octet-stream");
                else res.set_content(pacote, "text/xml");
            } else {
                tr.Confirmar();
                res.set_content("OK", "text/html");
            }
        } catch (const std::exception& e) {
            res.status = 500;
            res.set_content(PaginaErroKiv(e.what()), "text/html");
        }
    });
    porta_ = o.porta > 0 ? (s.bind_to_port("127.0.0.1", o.porta) ? o.porta : -1) : s.bind_to_any_port("127.0.0.1");
    if (porta_ <= 0) throw std::runtime_error("Não foi possível escutar em 127.0.0.1");
    impl_->rodando = true;
    thread_ = std::thread([this] {
        impl_->servidor->listen_after_bind();
        std::lock_guard<std::mutex> trava(impl_->estadoMutex);
        impl_->rodando = false;
    });
    while (!impl_->servidor->is_running() && Rodando()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ServidorWebKiv::~ServidorWebKiv() { Parar(); }

std::string ServidorWebKiv::Url() const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(porta_);
}

void ServidorWebKiv::Parar() {
    // One thread joins; the others wait here until it has.
    std::lock_guard<std::mutex> parada(paradaMutex_);
    impl_->parando = true;
    impl_->servidor->stop();
    if (impl_->mantido) impl_->mantido->EncerrarConexoes();
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> trava(impl_->mutex);
    impl_->conexoes.clear();
}

size_t ServidorWebKiv::ConexoesAceitas() const { return impl_->mantido ? impl_->mantido->ConexoesAceitas() : 0; }

bool ServidorWebKiv::Rodando() const {
    std::lock_guard<std::mutex> trava(impl_->estadoMutex);
    return impl_->rodando;
}

std::vector<std::map<std::string, std::string>> ServidorWebKiv::Requisicoes() const {
    std::lock_guard<std::mutex> trava(impl_->mutex);
    return impl_->requisicoes;
}

}  // namespace quodrel
