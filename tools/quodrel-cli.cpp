// Command-line access to the module's work, for schedulers and for checking
// the scoring from outside:
//   quodrel-cli ranking --database DB --quarter Q --year Y [--view V] [--expectativas B,M,V,G]
//   quodrel-cli collect --database DB --quarter Q --year Y
//   quodrel-cli explicar --database DB --quarter Q --year Y --filial NOME [--expectativas B,M,V,G]
//   quodrel-cli export --database DB --quarter Q --year Y --formato xlsx|csv|pdf --saida ARQUIVO [--view V]
//                      [--expectativas B,M,V,G]
// Credentials: --user/--password, or ISC_USER/ISC_PASSWORD.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "Csv.h"
#include "host/ExportarRanking.h"
#include "RastroJson.h"
#include "data/Erros.h"
#include "data/TVumoIBDatabase.h"
#include "schema/Colunas.h"
#include "session/SessaoTrimestre.h"

namespace quodrel {
namespace {

struct ErroUso : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A request that cannot be answered as asked (a branch not in the quarter):
// the same exit as a bad argument, without the usage text.
struct ErroPedido : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr const char* kUso =
    "uso: quodrel-cli ranking --database BANCO --quarter 1..4 --year ANO [--view Normal|Índices|Pontos]\n"
    "                         [--expectativas B,M,V,G] [--user USUARIO] [--password SENHA]\n"
    "       quodrel-cli collect --database BANCO --quarter 1..4 --year ANO [--user USUARIO] [--password SENHA]\n"
    "       quodrel-cli explicar --database BANCO --quarter 1..4 --year ANO --filial NOME [--expectativas B,M,V,G]\n"
    "       quodrel-cli export --database BANCO --quarter 1..4 --year ANO --formato xlsx|csv|pdf --saida ARQUIVO\n"
    "                         [--view Normal|Índices|Pontos] [--expectativas B,M,V,G]\n"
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

// The quarter as the window opens it, in the view asked for.
struct PedidoTrimestre {
    int q, y;
    std::string vista;
    std::optional<Expectativas> dadas;
};
PedidoTrimestre LerPedido(const Argumentos& a) {
    PedidoTrimestre p{Inteiro(a, "quarter", 1, 4), Inteiro(a, "year", 1, 9999), Texto(a, "view", nullptr, "Normal"), {}};
    if (p.vista != "Normal" && p.vista != "Índices" && p.vista != "Pontos")
        throw ErroUso("--view deve ser Normal, Índices ou Pontos");
    if (const auto it = a.opcoes.find("expectativas"); it != a.opcoes.end()) p.dadas = LerExpectativas(it->second);
    Texto(a, "database", nullptr, nullptr);
    return p;
}
void Abrir(SessaoTrimestre& sessao, const Argumentos& a, const PedidoTrimestre& p) {
    Conectar(sessao.AIBKIV, a);
    sessao.DefinirModo(ModoDaLegenda(p.vista));
    // Without given expectations, the window's: those of the first row by branch name.
    sessao.AbrirTrimestre(p.q, p.y, p.dadas);
}

int Ranking(const Argumentos& a) {
    const PedidoTrimestre pedido = LerPedido(a);
    SessaoTrimestre sessao;
    Abrir(sessao, a, pedido);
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

int Explicar(const Argumentos& a) {
    const int q = Inteiro(a, "quarter", 1, 4);
    const int y = Inteiro(a, "year", 1, 9999);
    const std::string filial = Texto(a, "filial", nullptr, nullptr);
    std::optional<Expectativas> dadas;
    if (const auto it = a.opcoes.find("expectativas"); it != a.opcoes.end()) dadas = LerExpectativas(it->second);
    Texto(a, "database", nullptr, nullptr);

    SessaoTrimestre sessao;
    Conectar(sessao.AIBKIV, a);
    if (dadas) sessao.DefinirExpectativas(*dadas);
    // Reading only: an explanation ranks nothing and stores nothing.
    sessao.AbrirResultados(q, y);
    const int linha = sessao.LinhaDaFilial(filial);
    if (linha < 0)
        throw ErroPedido("a filial \"" + filial + "\" não tem resultados no " + std::to_string(q) + "º trimestre de " +
                         std::to_string(y));
    const RastroLinha r = sessao.Explicar(linha);
    std::cout << RastroComoJson(r, filial, q, y).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    std::cout.flush();
    return std::cout ? 0 : 1;
}

int Exportar(const Argumentos& a, char** argv) {
    const PedidoTrimestre pedido = LerPedido(a);
    const auto formato = FormatoDoNome(Texto(a, "formato", nullptr, nullptr));
    if (!formato) throw ErroUso("--formato deve ser xlsx, csv ou pdf");
    const std::string saida = Texto(a, "saida", nullptr, nullptr);
    // The drawing and the fonts need Qt's graphics, without any screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program's name: the options are ours.
    static int argcQt = 1;
    QGuiApplication app(argcQt, argv);
    SessaoTrimestre sessao;
    Abrir(sessao, a, pedido);
    ExportarRanking(MontarQuadro(sessao), *formato, saida);
    std::cerr << "Ranking gravado em " << saida << "\n";
    return 0;
}

int Coletar(const Argumentos& a) {
    const int q = Inteiro(a, "quarter", 1, 4);
    const int y = Inteiro(a, "year", 1, 9999);
    Texto(a, "database", nullptr, nullptr);
    SessaoTrimestre sessao;
    Conectar(sessao.AIBKIV, a);
    OpcoesColeta o;
    o.progresso = [](int n, int total, const std::string& nome) {
        if (n > 0) std::cerr << "Filial " << n << "/" << total << ": " << nome << "\n";
    };
    sessao.Coletar(q, y, o);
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
        if (comando == "explicar")
            return Explicar(Ler(argc, argv, {"database", "user", "password", "quarter", "year", "filial", "expectativas"}));
        if (comando == "export")
            return Exportar(Ler(argc, argv, {"database", "user", "password", "quarter", "year", "view", "expectativas",
                                             "formato", "saida"}),
                            argv);
        if (comando == "collect") return Coletar(Ler(argc, argv, {"database", "user", "password", "quarter", "year"}));
        throw ErroUso(comando.empty() ? "falta o comando" : "comando desconhecido: " + comando);
    } catch (const ErroUso& e) {
        std::cerr << "quodrel-cli: " << e.what() << "\n" << kUso;
        return 2;
    } catch (const ErroPedido& e) {
        std::cerr << "quodrel-cli: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "quodrel-cli: " << e.what() << "\n";
        return 1;
    }
}
