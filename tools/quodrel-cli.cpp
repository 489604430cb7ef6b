// Command-line access to the module's work, for schedulers and for checking
// the scoring from outside:
//   quodrel-cli ranking --database DB --quarter Q --year Y [--view V] [--expectativas B,M,V,G]
//   quodrel-cli collect --database DB --quarter Q --year Y [--paralelo N]
// Credentials: --user/--password, or ISC_USER/ISC_PASSWORD.
// A collection stops on SIGINT or SIGTERM, leaving the quarter as it was
// (exit 130 or 143), unless its rows were already written.
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <time.h>

#include "Csv.h"
#include "data/Erros.h"
#include "data/TVumoIBDatabase.h"
#include "schema/Colunas.h"
#include "session/SessaoTrimestre.h"

namespace quodrel {
namespace {

struct ErroUso : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr const char* kUso =
    "uso: quodrel-cli ranking --database BANCO --quarter 1..4 --year ANO [--view Normal|Índices|Pontos]\n"
    "                         [--expectativas B,M,V,G] [--user USUARIO] [--password SENHA]\n"
    "       quodrel-cli collect --database BANCO --quarter 1..4 --year ANO [--paralelo N]\n"
    "                         [--user USUARIO] [--password SENHA]\n"
    "     (usuário e senha também por ISC_USER e ISC_PASSWORD)\n";

struct Argumentos {
    std::string comando;
    std::map<std::string, std::string> opcoes;
};

Argumentos Ler(int argc, char** argv, const std::vector<std::string>& permitidas) {
    if (argc < 2) throw ErroUso("falta o comando");
    Argumentos a;
    a.comando = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string o = argv[i];
        if (o.rfind("--", 0) != 0) throw ErroUso("argumento inesperado: " + o);
        o = o.substr(2);
        std::string valor;
        if (const auto eq = o.find('='); eq != std::string::npos) {
            valor = o.substr(eq + 1);
            o = o.substr(0, eq);
        } else {
            if (i + 1 >= argc) throw ErroUso("falta o valor de --" + o);
            valor = argv[++i];
        }
        bool conhecida = false;
        for (const auto& p : permitidas) conhecida = conhecida || p == o;
        if (!conhecida) throw ErroUso("opção desconhecida: --" + o);
        a.opcoes[o] = valor;
    }
    return a;
}

int Inteiro(const Argumentos& a, const std::string& nome, int min, int max) {
    const auto it = a.opcoes.find(nome);
    if (it == a.opcoes.end()) throw ErroUso("falta --" + nome);
    char* fim = nullptr;
    const long v = std::strtol(it->second.c_str(), &fim, 10);
    if (it->second.empty() || *fim || v < min || v > max) throw ErroUso("valor inválido para --" + nome);
    return static_cast<int>(v);
}

std::string Texto(const Argumentos& a, const std::string& nome, const char* ambiente, const char* padrao) {
    if (const auto it = a.opcoes.find(nome); it != a.opcoes.end()) return it->second;
    if (ambiente)
        if (const char* v = std::getenv(ambiente)) return v;
    if (padrao) return padrao;
    throw ErroUso("falta --" + nome);
}

Expectativas LerExpectativas(const std::string& s) {
    Expectativas e{};
    size_t ini = 0;
    for (size_t i = 0; i < 4; ++i) {
        const size_t fim = s.find(',', ini);
        if ((i < 3) != (fim != std::string::npos)) throw ErroUso("--expectativas pede quatro números: B,M,V,G");
        const std::string parte = s.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
        char* p = nullptr;
        e[i] = std::strtod(parte.c_str(), &p);
        if (parte.empty() || *p || !std::isfinite(e[i])) throw ErroUso("--expectativas pede quatro números: B,M,V,G");
        ini = fim + 1;
    }
    return e;
}

void Conectar(TVumoIBDatabase& db, const Argumentos& a) {
    db.DatabaseName = Texto(a, "database", nullptr, nullptr);
    db.Params.Clear();
    db.Params.Add("user_name=" + Texto(a, "user", "ISC_USER", "SYSDBA"));
    db.Params.Add("password=" + Texto(a, "password", "ISC_PASSWORD", ""));
    db.SetConnected(true);
}

int Ranking(const Argumentos& a) {
    const int q = Inteiro(a, "quarter", 1, 4);
    const int y = Inteiro(a, "year", 1, 9999);
    const std::string vista = Texto(a, "view", nullptr, "Normal");
    if (vista != "Normal" && vista != "Índices" && vista != "Pontos")
        throw ErroUso("--view deve ser Normal, Índices ou Pontos");
    std::optional<Expectativas> dadas;
    if (const auto it = a.opcoes.find("expectativas"); it != a.opcoes.end()) dadas = LerExpectativas(it->second);
    Texto(a, "database", nullptr, nullptr);

    SessaoTrimestre sessao;
    Conectar(sessao.AIBKIV, a);
    sessao.DefinirModo(ModoDaLegenda(vista));
    // Without given expectations, the window's: those of the first row by branch name.
    sessao.AbrirTrimestre(q, y, dadas);
    auto& ds = sessao.Resultados();

    std::vector<const TCampo*> campos;
    std::string linha;
    for (const auto n : schema::kColunasQuodrel) campos.push_back(&ds.FieldByName(n));
    for (const auto n : schema::kCamposCalculados) campos.push_back(&ds.FieldByName(n));
    for (size_t i = 0; i < campos.size(); ++i) linha += (i ? "," : "") + CampoCsv(campos[i]->FieldName());
    std::cout << linha << "\r\n";
    for (ds.First(); !ds.Eof(); ds.Next()) {
        linha.clear();
        for (size_t i = 0; i < campos.size(); ++i) linha += (i ? "," : "") + CelulaCsv(campos[i]->Value());
        std::cout << linha << "\r\n";
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}

// SIGINT and SIGTERM, blocked in every thread of the process and taken by
// one thread of their own, which cancels the run: the first one stops it
// cleanly, a second one ends the process at once (the server then rolls back
// what was not committed).
class SinaisDeParada {
public:
    explicit SinaisDeParada(TCancelamento& c) : cancelamento_(c) {
        sigemptyset(&sinais_);
        sigaddset(&sinais_, SIGINT);
        sigaddset(&sinais_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &sinais_, &anterior_);
        vigia_ = std::thread([this] {
            const timespec espera{0, 100'000'000};
            while (!fim_.load()) {
                const int s = sigtimedwait(&sinais_, nullptr, &espera);
                if (s != SIGINT && s != SIGTERM) continue;
                if (recebido_.load() != 0) std::_Exit(128 + s);
                recebido_.store(s);
                cancelamento_.Cancelar();
            }
        });
    }
    ~SinaisDeParada() {
        fim_.store(true);
        vigia_.join();
        pthread_sigmask(SIG_SETMASK, &anterior_, nullptr);
    }
    int Recebido() const { return recebido_.load(); }

private:
    TCancelamento& cancelamento_;
    sigset_t sinais_{}, anterior_{};
    std::atomic<bool> fim_{false};
    std::atomic<int> recebido_{0};
    std::thread vigia_;
};

int Coletar(const Argumentos& a) {
    const int q = Inteiro(a, "quarter", 1, 4);
    const int y = Inteiro(a, "year", 1, 9999);
    const int paralelo = a.opcoes.count("paralelo") ? Inteiro(a, "paralelo", 1, 64) : 0;
    Texto(a, "database", nullptr, nullptr);
    TCancelamento cancelamento;
    SinaisDeParada sinais(cancelamento);
    SessaoTrimestre sessao;
    Conectar(sessao.AIBKIV, a);
    OpcoesColeta o;
    o.paralelo = paralelo;
    o.cancelamento = &cancelamento;
    std::set<std::string> iniciadas;
    o.progresso = [&iniciadas](const ProgressoColeta& p) {
        for (const auto& nome : p.emLeitura)
            if (iniciadas.insert(nome).second)
                std::cerr << "Filial " << iniciadas.size() << "/" << p.total << ": " << nome << "\n";
    };
    try {
        sessao.Coletar(q, y, o);
    } catch (const EErroCancelado&) {
        std::cerr << "quodrel-cli: Coleta cancelada. Nenhum dado foi alterado.\n";
        return 128 + (sinais.Recebido() ? sinais.Recebido() : SIGINT);
    }
    std::cerr << "Trimestre " << q << "/" << y << " atualizado.\n";
    return 0;
}

}  // namespace
}  // namespace quodrel

int main(int argc, char** argv) {
    using namespace quodrel;
    try {
        const std::string comando = argc > 1 ? argv[1] : "";
        if (comando == "ranking")
            return Ranking(Ler(argc, argv, {"database", "user", "password", "quarter", "year", "view", "expectativas"}));
        if (comando == "collect")
            return Coletar(Ler(argc, argv, {"database", "user", "password", "quarter", "year", "paralelo"}));
        throw ErroUso(comando.empty() ? "falta o comando" : "comando desconhecido: " + comando);
    } catch (const ErroUso& e) {
        std::cerr << "quodrel-cli: " << e.what() << "\n" << kUso;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "quodrel-cli: " << e.what() << "\n";
        return 1;
    }
}
