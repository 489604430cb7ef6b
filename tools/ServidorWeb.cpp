#include "ServidorWeb.h"

#include <httplib.h>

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
// observation is longer than that.
std::string LerCorpo(const httplib::ContentReader& leitor) {
    std::string corpo;
    leitor([&corpo](const char* dados, size_t n) {
        corpo.append(dados, n);
        return true;
    });
    return corpo;
}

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
    httplib::Server servidor;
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
};

ServidorWebKiv::ServidorWebKiv(Opcoes o) : impl_(std::make_unique<Impl>()) {
    auto& s = impl_->servidor;
    const std::string base = "/" + o.aplicacao;
    s.Post(base + "/login", [this](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& leitor) {
        const auto c = impl_->Campos(LerCorpo(leitor));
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
        const auto c = impl_->Campos(LerCorpo(leitor));
        auto campo = [&c](const char* n) { return c.count(n) ? c.at(n) : std::string(); };
        try {
            std::unique_lock<std::mutex> trava(impl_->mutex);
            impl_->requisicoes.push_back(c);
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
