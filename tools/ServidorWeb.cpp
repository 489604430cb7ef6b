#include "ServidorWeb.h"

#include <httplib.h>

#include "EscritaPacote.h"
#include "data/ErroBancoDados.h"
#include "data/Isc.h"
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

struct ServidorWebKiv::Impl {
    httplib::Server servidor;
    mutable std::mutex mutex;
    std::vector<std::map<std::string, std::string>> requisicoes;
    // One attachment per database and credentials, as a pooled server keeps them.
    std::map<std::string, isc::Conexao> conexoes;

    std::map<std::string, std::string> Campos(const httplib::Request& r) {
        std::map<std::string, std::string> c;
        for (const auto& [k, v] : r.params) c[k] = Win1252ParaUtf8(Utf8Valido(v) ? Utf8ParaWin1252(v) : v);
        return c;
    }

    isc::Conexao& Conexao(const std::string& db, const std::string& u, const std::string& p) {
        const std::string chave = db + '\n' + u + '\n' + p;
        auto it = conexoes.find(chave);
        if (it == conexoes.end()) it = conexoes.emplace(chave, isc::Conexao::Anexar(db, {u, p})).first;
        return it->second;
    }
};

ServidorWebKiv::ServidorWebKiv(Opcoes o) : impl_(std::make_unique<Impl>()) {
    auto& s = impl_->servidor;
    const std::string base = "/" + o.aplicacao;
    s.Post(base + "/login", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> trava(impl_->mutex);
        const auto c = impl_->Campos(req);
        impl_->requisicoes.push_back(c);
        try {
            auto cx = isc::Conexao::Anexar(c.count("db") ? c.at("db") : "", {c.count("u") ? c.at("u") : "",
                                                                             c.count("p") ? c.at("p") : ""});
            res.set_content("true", "text/html");
        } catch (const std::exception&) {
            res.set_content("false", "text/html");
        }
    });
    s.Post(base + "/sql", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> trava(impl_->mutex);
        const auto c = impl_->Campos(req);
        impl_->requisicoes.push_back(c);
        auto campo = [&c](const char* n) { return c.count(n) ? c.at(n) : std::string(); };
        try {
            auto& cx = impl_->Conexao(campo("db"), campo("u"), campo("p"));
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
    thread_ = std::thread([this] { impl_->servidor.listen_after_bind(); });
    while (!impl_->servidor.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ServidorWebKiv::~ServidorWebKiv() { Parar(); }

void ServidorWebKiv::Parar() {
    impl_->servidor.stop();
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> trava(impl_->mutex);
    impl_->conexoes.clear();
}

void ServidorWebKiv::Aguardar() {
    if (thread_.joinable()) thread_.join();
}

std::vector<std::map<std::string, std::string>> ServidorWebKiv::Requisicoes() const {
    std::lock_guard<std::mutex> trava(impl_->mutex);
    return impl_->requisicoes;
}

}  // namespace quodrel
