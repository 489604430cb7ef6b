// Command-line access to the module's work, for schedulers and for checking
// the scoring from outside:
//   quodrel-cli ranking --database DB --quarter Q --year Y [--view V] [--expectativas B,M,V,G]
//   quodrel-cli collect --database DB --quarter Q --year Y [--paralelo N]
//   quodrel-cli historico --database DB [--quarter Q --year Y] [--filial NOME] [--acao ACAO]
//   quodrel-cli esquema atualizar --database DB
//   quodrel-cli explicar --database DB --quarter Q --year Y --filial NOME [--expectativas B,M,V,G]
//   quodrel-cli export --database DB --quarter Q --year Y --formato xlsx|csv|pdf --saida ARQUIVO [--view V]
//                      [--expectativas B,M,V,G]
//   quodrel-cli parametros exportar --database DB --quarter Q --year Y [--saida FILE]
//   quodrel-cli parametros importar --database DB --quarter Q --year Y --entrada FILE
//   quodrel-cli parametros copiar --database DB --quarter Q --year Y --para anterior|posterior
// Credentials: --user, or ISC_USER; the password from --password-file (its
// first line), --password, or ISC_PASSWORD.
// A collection stops on SIGINT or SIGTERM, leaving the quarter as it was
// (exit 130 or 143), unless its rows were already written.
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <pthread.h>
#include <time.h>

#include "Csv.h"
#include "RastroJson.h"
#include "host/ExportarRanking.h"
#include "ParametrosJson.h"
#include "data/Erros.h"
#include "data/TVumoIBDatabase.h"
#include "schema/Colunas.h"
#include "schema/CriarBanco.h"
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
    "                         [--expectativas B,M,V,G] [--user USUARIO] [--password SENHA | --password-file ARQUIVO]\n"
    "       quodrel-cli collect --database BANCO --quarter 1..4 --year ANO [--paralelo N] [--user USUARIO]\n"
    "                         [--password SENHA | --password-file ARQUIVO]\n"
    "       quodrel-cli historico --database BANCO [--quarter 1..4 --year ANO] [--filial NOME] [--acao ACAO]\n"
    "                         [--user USUARIO] [--password SENHA | --password-file ARQUIVO]\n"
    "       quodrel-cli esquema atualizar --database BANCO [--user USUARIO]\n"
    "                         [--password SENHA | --password-file ARQUIVO]\n"
    "       quodrel-cli explicar --database BANCO --quarter 1..4 --year ANO --filial NOME [--expectativas B,M,V,G]\n"
    "                         [--user USUARIO] [--password SENHA | --password-file ARQUIVO]\n"
    "       quodrel-cli export --database BANCO --quarter 1..4 --year ANO --formato xlsx|csv|pdf --saida ARQUIVO\n"
    "                         [--view Normal|Índices|Pontos] [--expectativas B,M,V,G] [--user USUARIO]\n"
    "                         [--password SENHA | --password-file ARQUIVO]\n"
    "       quodrel-cli parametros exportar --database BANCO --quarter 1..4 --year ANO [--saida ARQUIVO]\n"
    "       quodrel-cli parametros importar --database BANCO --quarter 1..4 --year ANO --entrada ARQUIVO\n"
    "       quodrel-cli parametros copiar --database BANCO --quarter 1..4 --year ANO --para anterior|posterior\n"
    "                         [--user USUARIO] [--password SENHA | --password-file ARQUIVO]\n"
    "     (usuário e senha também por ISC_USER e ISC_PASSWORD; ANO de 1900 a 9999)\n";

struct Argumentos {
    std::string comando;
    std::map<std::string, std::string> opcoes;
};

// A number written as plain digits (no blank, no sign) within the bounds.
bool NumeroEntre(const std::string& v, int min, int max, int& n) {
    if (v.empty() || v.size() > 9) return false;
    for (char c : v)
        if (c < '0' || c > '9') return false;
    const long x = std::strtol(v.c_str(), nullptr, 10);
    if (x < min || x > max) return false;
    n = static_cast<int>(x);
    return true;
}

// The options whose values are numbers, with their bounds: a bad one is a
// bad argument before any database is opened (a year before 1900 has no
// dates of the host's in it).
const struct {
    const char* nome;
    int min, max;
} kNumeros[] = {{"quarter", 1, 4}, {"year", 1900, 9999}};

Argumentos Ler(int argc, char** argv, std::vector<std::string> permitidas, int inicio = 2) {
    if (argc < 2) throw ErroUso("falta o comando");
    // Wherever a password may be given, it may come from a file instead.
    for (size_t i = 0, n = permitidas.size(); i < n; ++i)
        if (permitidas[i] == "password") permitidas.push_back("password-file");
    Argumentos a;
    a.comando = argv[1];
    for (int i = inicio; i < argc; ++i) {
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
        for (const auto& n : kNumeros) {
            int x = 0;
            if (o == n.nome && !NumeroEntre(valor, n.min, n.max, x))
                throw ErroUso("valor inválido para --" + o + ": \"" + valor + "\" (de " + std::to_string(n.min) +
                              " a " + std::to_string(n.max) + ")");
        }
        a.opcoes[o] = valor;
    }
    if (a.opcoes.count("password") && a.opcoes.count("password-file"))
        throw ErroUso("use --password ou --password-file, não os dois");
    return a;
}

int Inteiro(const Argumentos& a, const std::string& nome, int min, int max) {
    const auto it = a.opcoes.find(nome);
    if (it == a.opcoes.end()) throw ErroUso("falta --" + nome);
    int v = 0;
    if (!NumeroEntre(it->second, min, max, v)) throw ErroUso("valor inválido para --" + nome);
    return v;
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

std::string Usuario(const Argumentos& a) { return Texto(a, "user", "ISC_USER", "SYSDBA"); }

// The password from --password-file: the file's first line, without its
// line end. Unlike --password, it is not shown to the machine's other users.
std::string SenhaDoArquivo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    if (!f) throw ErroUso("não foi possível ler o arquivo de senha " + caminho);
    std::string senha;
    std::getline(f, senha);
    if (!senha.empty() && senha.back() == '\r') senha.pop_back();
    return senha;
}

std::string Senha(const Argumentos& a) {
    if (const auto it = a.opcoes.find("password-file"); it != a.opcoes.end()) return SenhaDoArquivo(it->second);
    return Texto(a, "password", "ISC_PASSWORD", "");
}

void Conectar(SessaoTrimestre& sessao, const Argumentos& a) {
    sessao.Conectar(Texto(a, "database", nullptr, nullptr), Usuario(a), Senha(a));
}

// The quarter as the window opens it, in the view asked for.
struct PedidoTrimestre {
    int q, y;
    std::string vista;
    std::optional<Expectativas> dadas;
};
PedidoTrimestre LerPedido(const Argumentos& a) {
    PedidoTrimestre p{Inteiro(a, "quarter", 1, 4), Inteiro(a, "year", 1900, 9999), Texto(a, "view", nullptr, "Normal"),
                      {}};
    if (p.vista != "Normal" && p.vista != "Índices" && p.vista != "Pontos")
        throw ErroUso("--view deve ser Normal, Índices ou Pontos");
    if (const auto it = a.opcoes.find("expectativas"); it != a.opcoes.end()) p.dadas = LerExpectativas(it->second);
    Texto(a, "database", nullptr, nullptr);
    return p;
}
void Abrir(SessaoTrimestre& sessao, const Argumentos& a, const PedidoTrimestre& p) {
    Conectar(sessao, a);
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
    const int y = Inteiro(a, "year", 1900, 9999);
    const std::string filial = Texto(a, "filial", nullptr, nullptr);
    std::optional<Expectativas> dadas;
    if (const auto it = a.opcoes.find("expectativas"); it != a.opcoes.end()) dadas = LerExpectativas(it->second);
    Texto(a, "database", nullptr, nullptr);

    SessaoTrimestre sessao;
    Conectar(sessao, a);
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
    const int y = Inteiro(a, "year", 1900, 9999);
    const int paralelo = a.opcoes.count("paralelo") ? Inteiro(a, "paralelo", 1, 64) : 0;
    Texto(a, "database", nullptr, nullptr);
    TCancelamento cancelamento;
    SinaisDeParada sinais(cancelamento);
    SessaoTrimestre sessao;
    sessao.DefinirUsuario(Usuario(a));
    Conectar(sessao, a);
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

int Historico(const Argumentos& a) {
    FiltroHistorico f;
    const bool comTrimestre = a.opcoes.count("quarter"), comAno = a.opcoes.count("year");
    if (comTrimestre != comAno) throw ErroUso("--quarter e --year vão juntos");
    if (comTrimestre) {
        f.trimestre = Inteiro(a, "quarter", 1, 4);
        f.ano = Inteiro(a, "year", 1900, 9999);
    }
    if (const auto it = a.opcoes.find("filial"); it != a.opcoes.end()) f.filial = it->second;
    if (const auto it = a.opcoes.find("acao"); it != a.opcoes.end()) {
        bool conhecida = false;
        for (const auto acao : kAcoesHistorico) conhecida = conhecida || acao == it->second;
        if (!conhecida) throw ErroUso("--acao deve ser METAS, OBS, EXPECTATIVAS, PARAMETROS, COPIA ou COLETA");
        f.acao = it->second;
    }
    Texto(a, "database", nullptr, nullptr);
    SessaoTrimestre sessao;
    Conectar(sessao, a);
    if (!sessao.HistoricoAtivo()) {
        std::cerr << "quodrel-cli: " << kHistoricoDesativado << "\n";
        return 1;
    }
    std::cout << "ID,MOMENTO,USUARIO,ESTACAO,ACAO,TRIMESTRE,ANO,CHAVE,COLUNA,VALOR_ANTERIOR,VALOR_NOVO\r\n";
    auto opcional = [](const auto& v) { return v ? CelulaCsv(Valor(*v)) : std::string(); };
    for (const LinhaHistorico& l : sessao.LerHistorico(f))
        std::cout << l.id << "," << FormatarMomento(l.momento) << "," << CampoCsv(l.usuario) << ","
                  << CampoCsv(l.estacao) << "," << CampoCsv(l.acao) << "," << opcional(l.trimestre) << ","
                  << opcional(l.ano) << "," << CampoCsv(l.chave) << "," << CampoCsv(l.coluna) << ","
                  << opcional(l.anterior) << "," << opcional(l.novo) << "\r\n";
    std::cout.flush();
    return std::cout ? 0 : 1;
}

int AtualizarEsquema(const Argumentos& a) {
    auto cx = isc::Conexao::Anexar(Texto(a, "database", nullptr, nullptr), {Usuario(a), Senha(a)});
    const bool mudou = schema::AtualizarBancoCentral(cx);
    std::cerr << (mudou ? "Histórico de alterações criado.\n" : "O banco já está atualizado.\n");
    return 0;
}

// ---- parametros ----------------------------------------------------------------------

int ExportarParametros(const Argumentos& a) {
    const int q = Inteiro(a, "quarter", 1, 4);
    const int y = Inteiro(a, "year", 1900, 9999);
    Texto(a, "database", nullptr, nullptr);
    SessaoTrimestre sessao;
    Conectar(sessao, a);
    const std::string json = ParametrosParaJson(q, y, sessao.LerParametrosArmazenados(q, y));
    const auto saida = a.opcoes.find("saida");
    if (saida == a.opcoes.end()) {
        std::cout << json;
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    // Written beside and moved in: a failed write leaves the old file whole.
    const std::string temporario = saida->second + ".tmp";
    {
        std::ofstream f(temporario, std::ios::binary | std::ios::trunc);
        f << json;
        f.close();
        if (!f) throw std::runtime_error("não foi possível gravar " + temporario);
    }
    std::error_code erro;
    std::filesystem::rename(temporario, saida->second, erro);
    if (erro) {
        std::filesystem::remove(temporario);
        throw std::runtime_error("não foi possível gravar " + saida->second + ": " + erro.message());
    }
    return 0;
}

int ImportarParametros(const Argumentos& a) {
    const int q = Inteiro(a, "quarter", 1, 4);
    const int y = Inteiro(a, "year", 1900, 9999);
    Texto(a, "database", nullptr, nullptr);
    const std::string arquivo = Texto(a, "entrada", nullptr, nullptr);
    std::ifstream f(arquivo, std::ios::binary);
    if (!f) throw ErroPedido(arquivo + ": não foi possível ler o arquivo");
    std::stringstream conteudo;
    conteudo << f.rdbuf();
    TParametrosTrimestre p;
    try {
        p = ParametrosDeJson(conteudo.str());
    } catch (const ErroArquivoParametros& e) {
        throw ErroPedido(arquivo + ": " + e.what());
    }
    // The file is whole before the database is touched.
    SessaoTrimestre sessao;
    Conectar(sessao, a);
    sessao.GravarParametros(q, y, p);
    std::cerr << "Parâmetros do trimestre " << q << "/" << y << " gravados.\n";
    return 0;
}

int CopiarParametros(const Argumentos& a) {
    const int q = Inteiro(a, "quarter", 1, 4);
    const int y = Inteiro(a, "year", 1900, 9999);
    Texto(a, "database", nullptr, nullptr);
    const std::string para = Texto(a, "para", nullptr, nullptr);
    if (para != "anterior" && para != "posterior") throw ErroUso("--para deve ser anterior ou posterior");
    const Sentido s = para == "anterior" ? Sentido::Anterior : Sentido::Posterior;
    SessaoTrimestre sessao;
    Conectar(sessao, a);
    sessao.CopiarIndices(q, y, s);
    const TrimestreAno destino = TrimestreVizinho(q, y, s);
    std::cerr << "Parâmetros de " << q << "/" << y << " copiados para " << destino.trimestre << "/" << destino.ano
              << ".\n";
    return 0;
}

int Parametros(int argc, char** argv) {
    std::string sub = argc > 2 ? argv[2] : "";
    if (sub.rfind("--", 0) == 0) sub.clear();
    try {
        const std::vector<std::string> comuns = {"database", "user", "password", "quarter", "year"};
        auto com = [&](std::initializer_list<const char*> mais) {
            std::vector<std::string> v = comuns;
            v.insert(v.end(), mais.begin(), mais.end());
            return v;
        };
        if (sub.empty()) throw ErroUso("parametros: falta a ação (exportar, importar ou copiar)");
        if (sub == "exportar") return ExportarParametros(Ler(argc, argv, com({"saida"}), 3));
        if (sub == "importar") return ImportarParametros(Ler(argc, argv, com({"entrada"}), 3));
        if (sub == "copiar") return CopiarParametros(Ler(argc, argv, com({"para"}), 3));
        throw ErroUso("parametros: ação desconhecida: " + sub);
    } catch (const ErroUso& e) {
        throw ErroPedido(e.what());
    }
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
        if (comando == "collect")
            return Coletar(Ler(argc, argv, {"database", "user", "password", "quarter", "year", "paralelo"}));
        if (comando == "historico")
            return Historico(Ler(argc, argv, {"database", "user", "password", "quarter", "year", "filial", "acao"}));
        if (comando == "esquema") {
            if (argc < 3 || std::string(argv[2]) != "atualizar") throw ErroUso("esquema pede: atualizar");
            return AtualizarEsquema(Ler(argc, argv, {"database", "user", "password"}, 3));
        }
        if (comando == "parametros") return Parametros(argc, argv);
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
