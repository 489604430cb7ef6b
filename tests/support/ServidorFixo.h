#pragma once
// A loopback HTTP server whose every POST is answered by one handler, for
// tests that need a peer which misbehaves in a chosen way. The body is read
// whole, whatever its size (the library's own form parsing refuses bodies of
// more than 8 KiB, which a branch's statements pass), and a form's fields
// are in the request's params as usual.
#include <httplib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace quodrel::teste {

struct ServidorFixo {
    explicit ServidorFixo(std::function<void(const httplib::Request&, httplib::Response&)> f) {
        s.Post(".*", [f = std::move(f)](const httplib::Request& req, httplib::Response& res,
                                        const httplib::ContentReader& leitor) {
            httplib::Request r = req;
            leitor([&r](const char* dados, size_t n) {
                r.body.append(dados, n);
                return true;
            });
            if (r.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
                httplib::detail::parse_query_text(r.body, r.params);
            f(r, res);
        });
        // Connection: close on every reply. A client keeps its connections
        // open, and the library would wait for each idle one on stop.
        s.set_keep_alive_max_count(1);
        porta = s.bind_to_any_port("127.0.0.1");
        t = std::thread([this] { s.listen_after_bind(); });
        while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ServidorFixo() {
        s.stop();
        t.join();
    }
    ServidorFixo(const ServidorFixo&) = delete;
    ServidorFixo& operator=(const ServidorFixo&) = delete;
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(porta); }

    httplib::Server s;
    int porta = 0;
    std::thread t;
};

}  // namespace quodrel::teste
