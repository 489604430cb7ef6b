/*
 * Turns the command line into a map of option texts, and that map into the values the commands
 * work with. Ler builds the Argumentos once, refusing unknown names; the other functions look
 * options up in it and throw ErroUso for what is missing or malformed. A command is meant to call
 * LerPedido before Abrir, so that a bad option is reported before any connection is tried.
 * Credentials fall back from option to environment variable to default.
 */
#include "Argumentos.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "data/TVumoIBDatabase.h"
#include "platform/LocaleModulo.h"
#include "session/SessaoTrimestre.h"

namespace quodrel::cli {

namespace {

// The options whose values are numbers, with their bounds: a bad one is a
// bad argument before any database is opened.
const struct {
    const char* nome;
    int min, max;
} kNumeros[] = {{"quarter", 1, 4}, {"year", kAnoMinimo, kAnoMaximo}};

// The password from --password-file: the file's first line, without its
// line end. Unlike --password, it is not shown to the machine's other users.
std::string SenhaDoArquivo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    if (!f) throw ErroUso("não foi possível ler o arquivo de senha " + caminho);
    std::string senha;
    // Binary mode keeps the '\r' of a CRLF line end, which getline leaves in place, so it is
    // dropped below. An empty file gives an empty password, not an error.
    std::getline(f, senha);
    if (!senha.empty() && senha.back() == '\r') senha.pop_back();
    return senha;
}

}  // namespace

bool NumeroEntre(const std::string& v, int min, int max, int& n) {
    // At most nine digits, so strtol cannot overflow even where long has 32 bits. Leading zeros
    // pass: "0004" reads as 4.
    if (v.empty() || v.size() > 9) return false;
    for (char c : v)
        if (c < '0' || c > '9') return false;
    const long x = std::strtol(v.c_str(), nullptr, 10);
    if (x < min || x > max) return false;
    // Written only on success; after a false return n still holds the caller's value.
    n = static_cast<int>(x);
    return true;
}

// Takes permitidas by value because it may append "password-file" to it. An option given twice
// keeps its last value.
Argumentos Ler(int argc, char** argv, std::vector<std::string> permitidas, int inicio,
               const std::vector<std::string>& bandeiras) {
    if (argc < 2) throw ErroUso("falta o comando");
    // Wherever a password may be given, it may come from a file instead.
    for (size_t i = 0, n = permitidas.size(); i < n; ++i)
        if (permitidas[i] == "password") permitidas.push_back("password-file");
    Argumentos a;
    a.comando = argv[1];
    a.argv = argv;
    for (int i = inicio; i < argc; ++i) {
        std::string o = argv[i];
        if (o.rfind("--", 0) != 0) throw ErroUso("argumento inesperado: " + o);
        o = o.substr(2);
        std::string valor;
        bool bandeira = false;
        for (const auto& b : bandeiras) bandeira = bandeira || b == o;
        // Flags are matched on the whole text before any '=' is looked for, so they never consume
        // the next argument.
        if (bandeira) {
            a.opcoes[o] = "SIM";
            continue;
        }
        // "--year=2025" splits at the first '=' into "year" and "2025"; later '=' signs stay in
        // the value.
        if (const auto eq = o.find('='); eq != std::string::npos) {
            valor = o.substr(eq + 1);
            o = o.substr(0, eq);
        } else {
            if (i + 1 >= argc) throw ErroUso("falta o valor de --" + o);
            // The next argument is taken as the value whatever it looks like, even when it starts
            // with "--".
            valor = argv[++i];
        }
        bool conhecida = false;
        for (const auto& p : permitidas) conhecida = conhecida || p == o;
        if (!conhecida) throw ErroUso("opção desconhecida: --" + o);
        for (const auto& n : kNumeros) {
            int x = 0;
            if (o == n.nome && !NumeroEntre(valor, n.min, n.max, x))
                throw ErroUso("valor inválido para --" + o + ": \"" + valor + "\" (de " + std::to_string(n.min) +
                              " a " + std::to_string(n.max) + ")");
        }
        a.opcoes[o] = valor;
    }
    // Senha looks at the file first, so accepting both would silently ignore --password.
    if (a.opcoes.count("password") && a.opcoes.count("password-file"))
        throw ErroUso("use --password ou --password-file, não os dois");
    return a;
}

bool Bandeira(const Argumentos& a, const std::string& nome) { return a.opcoes.count(nome) > 0; }

int Inteiro(const Argumentos& a, const std::string& nome, int min, int max) {
    const auto it = a.opcoes.find(nome);
    if (it == a.opcoes.end()) throw ErroUso("falta --" + nome);
    int v = 0;
    if (!NumeroEntre(it->second, min, max, v)) throw ErroUso("valor inválido para --" + nome);
    return v;
}

TrimestreAno LerTrimestre(const Argumentos& a) {
    const int q = Inteiro(a, "quarter", 1, 4);
    return {q, Inteiro(a, "year", kAnoMinimo, kAnoMaximo)};
}

std::string Texto(const Argumentos& a, const std::string& nome, const char* ambiente, const char* padrao) {
    if (const auto it = a.opcoes.find(nome); it != a.opcoes.end()) return it->second;
    // A variable that is set but empty still counts as given and hides the default.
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
        // The first three numbers must be followed by a comma and the fourth must not: "1,2,3"
        // fails at i = 2, "1,2,3,4,5" at i = 3.
        if ((i < 3) != (fim != std::string::npos)) throw ErroUso("--expectativas pede quatro números: B,M,V,G");
        const std::string parte = s.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
        char* p = nullptr;
        e[i] = std::strtod(parte.c_str(), &p);
        // strtod stops at the first character it cannot use, so *p must be the terminator; it also
        // accepts "inf" and "nan", hence isfinite. An empty part would pass the *p test and needs
        // its own.
        if (parte.empty() || *p || !std::isfinite(e[i])) throw ErroUso("--expectativas pede quatro números: B,M,V,G");
        ini = fim + 1;
    }
    return e;
}

void AplicarLocale(const Argumentos& a) {
    const std::string nome = Texto(a, "locale", nullptr, "");
    if (!plataforma::DefinirLocaleDoModulo(nome)) throw ErroUso("locale desconhecido: " + nome);
}

std::string Usuario(const Argumentos& a) { return Texto(a, "user", "ISC_USER", "SYSDBA"); }

std::string Senha(const Argumentos& a) {
    if (const auto it = a.opcoes.find("password-file"); it != a.opcoes.end()) return SenhaDoArquivo(it->second);
    return Texto(a, "password", "ISC_PASSWORD", "");
}

void Conectar(SessaoTrimestre& sessao, const Argumentos& a) {
    const std::string banco = Texto(a, "database", nullptr, nullptr);
    const std::string usuario = Usuario(a), senha = Senha(a);
    try {
        sessao.Conectar(banco, usuario, senha);
    } catch (const EErroBancoDados& e) {
        // The client's status lines end with the cause: no such file, no
        // answer from the host, the login refused.
        std::string causa = e.what();
        while (!causa.empty() && (causa.back() == '\n' || causa.back() == '\r')) causa.pop_back();
        // Keeps the last line only: "a\nb" becomes "b". With a single line find_last_of gives
        // npos, npos + 1 wraps to 0 and nothing is erased.
        causa.erase(0, causa.find_last_of("\r\n") + 1);
        throw EErroBancoDados(e, "não foi possível abrir o banco de dados \"" + banco + "\": " + causa);
    }
}

PedidoTrimestre LerPedido(const Argumentos& a) {
    const TrimestreAno t = LerTrimestre(a);
    PedidoTrimestre p{t.trimestre, t.ano, Texto(a, "view", nullptr, "Normal"), {}};
    if (p.vista != "Normal" && p.vista != "Índices" && p.vista != "Pontos")
        throw ErroUso("--view deve ser Normal, Índices ou Pontos");
    if (const auto it = a.opcoes.find("expectativas"); it != a.opcoes.end()) p.dadas = LerExpectativas(it->second);
    // Called for its exception alone: a missing --database is reported here, before a session
    // exists.
    Texto(a, "database", nullptr, nullptr);
    return p;
}

void Abrir(SessaoTrimestre& sessao, const Argumentos& a, const PedidoTrimestre& p) {
    Conectar(sessao, a);
    sessao.DefinirModo(ModoDaLegenda(p.vista));
    // Without given expectations, the window's: those of the first row by branch name.
    sessao.AbrirTrimestre(p.q, p.y, p.dadas);
}

}  // namespace quodrel::cli
