// A real quodrel-cli in the web-server mode killed with SIGKILL at each of
// its writes, once before the write reaches the server and once after it ran
// there (its answer never read): parametros importar, parametros copiar,
// collect and esquema atualizar. The database is then whole-old or
// whole-new to every reader, history included (what the dead run staged no
// reader selects); while the dead run's lease stands a run again is refused
// saying whose it is, and once the lease is past its expiry a run again
// finishes the job and clears what was staged.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>

#include "data/OcupacaoTrimestre.h"
#include "schema/CriarBanco.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/EstadoTrimestre.h"
#include "tests/support/ParametrosTeste.h"
#include "tests/support/Processo.h"
#include "tests/support/ServidorFixo.h"
#include "tests/support/SessaoTeste.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

// Between quodrel-cli and the web server: the writes on the central database
// counted from 1; the alvo-th is held (after running it on the server when
// depois), until the test has killed the process.
class Assassino {
public:
    Assassino(int porta, std::string central, int alvo, bool depois)
        : porta_(porta), central_(std::move(central)), alvo_(alvo), depois_(depois),
          s_([this](const httplib::Request& req, httplib::Response& res) { Receber(req, res); }) {}
    ~Assassino() { Soltar(); }

    std::string Url() const { return s_.Url(); }
    int Escritas() const { return escritas_; }
    // True once the process reached the held write.
    bool EsperarAlvo() {
        std::unique_lock<std::mutex> l(m_);
        return cv_.wait_for(l, std::chrono::seconds(120), [this] { return parado_; });
    }
    void Soltar() {
        std::lock_guard<std::mutex> l(m_);
        solto_ = true;
        cv_.notify_all();
    }

private:
    bool Repassar(const httplib::Request& req, httplib::Response* res) {
        httplib::Client c("127.0.0.1", porta_);
        c.set_read_timeout(300, 0);
        const auto r = c.Post(req.path, req.body, "application/x-www-form-urlencoded");
        if (!r) return false;
        if (res) {
            res->status = r->status;
            res->set_content(r->body, "text/html");
        }
        return true;
    }
    void Receber(const httplib::Request& req, httplib::Response& res) {
        const std::string q = req.get_param_value("q");
        const bool escrita = req.get_param_value("db") == central_ &&
                             (q.rfind("EXECUTE BLOCK", 0) == 0 || q.rfind("INSERT", 0) == 0 ||
                              q.rfind("UPDATE", 0) == 0 || q.rfind("DELETE", 0) == 0);
        if (escrita && ++escritas_ == alvo_) {
            if (depois_) Repassar(req, nullptr);
            std::unique_lock<std::mutex> l(m_);
            parado_ = true;
            cv_.notify_all();
            cv_.wait(l, [this] { return solto_; });
            res.status = 502;
            return;
        }
        if (!Repassar(req, &res)) res.status = 504;
    }

    int porta_;
    std::string central_;
    int alvo_;
    bool depois_;
    std::atomic<int> escritas_{0};
    std::mutex m_;
    std::condition_variable cv_;
    bool parado_ = false, solto_ = false;
    teste::ServidorFixo s_;
};


// The quarter 4/2026 with rows, what was typed for them and parameters; the
// quarter before with other parameters (a copy's source, and the file an
// import reads, written by parametros exportar).
struct Modelo {
    std::string banco, arquivo;
};
const Modelo& ModeloTrimestre() {
    static const Modelo m = [] {
        Modelo r{teste::NovoBancoCentral(), teste::NovoCaminho("parametros") + ".json"};
        teste::ExecutarTodos(r.banco, {
            "INSERT INTO FILIAIS_PF (NOME, DB, RENT_CUSTO) VALUES ('A', '" + teste::NovoBancoFilial() + "', 'SIM')",
            "INSERT INTO FILIAIS_PF (NOME, DB, RENT_CUSTO) VALUES ('B', '" + teste::NovoBancoFilial() + "', 'SIM')",
            "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, META_VENDA_BIKE, META_VENDA, OBS, EXPECTATIVA_GERAL) "
            "VALUES ('A', 4, 2026, 5000, 9000, 'observação', 7.5)",
            "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, META_VENDA_BIKE) VALUES ('B', 4, 2026, 300)",
        });
        {
            SessaoTrimestre s;
            teste::Configurar(s, r.banco);
            s.GravarParametros(4, 2026, teste::ParametrosDeExemplo(0));
            s.GravarParametros(3, 2026, teste::ParametrosDeExemplo(500));
        }
        teste::Executar(r.banco, "DELETE FROM QUODREL_HISTORICO");
        const auto saida = teste::Rodar(QUODREL_CLI, "parametros exportar --database " + r.banco +
                                                         " --quarter 3 --year 2026 --password x --saida " + r.arquivo);
        if (saida.codigo != 0) throw std::runtime_error(saida.texto);
        return r;
    }();
    return m;
}

// A central database as a version before this one left it: the module's
// tables and, for the second, the change history without the leases.
const std::string& ModeloEsquema(bool comHistorico) {
    static const std::string semNada = [] {
        const std::string b = teste::NovoCaminho("antigo") + ".fdb";
        auto cx = isc::Conexao::Criar(b, teste::CredenciaisEmbarcado());
        schema::ExecutarScript(cx, schema::ScriptCentral());
        return b;
    }();
    static const std::string comHist = [] {
        const std::string b = teste::NovoCaminho("antigo") + ".fdb";
        auto cx = isc::Conexao::Criar(b, teste::CredenciaisEmbarcado());
        schema::ExecutarScript(cx, schema::ScriptCentral());
        schema::ExecutarScript(cx, schema::ScriptHistorico());
        return b;
    }();
    return comHistorico ? comHist : semNada;
}

struct Comando {
    const char* nome;
    std::function<const std::string&()> modelo;
    std::function<std::vector<std::string>(const std::string& banco)> argumentos;
    std::function<std::string(const std::string& banco)> estado;
};

std::vector<std::string> Base(const std::string& banco) {
    return {"--database", banco, "--user", "SYSDBA", "--password", "x"};
}
std::vector<std::string> Mais(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::string EstadoDoTrimestre(const std::string& banco) { return teste::EstadoTrimestre(banco, 4, 2026); }

const std::vector<Comando>& Comandos() {
    static const std::vector<Comando> c = {
        {"importar", [] () -> const std::string& { return ModeloTrimestre().banco; },
         [](const std::string& b) {
             return Mais({"parametros", "importar"},
                         Mais(Base(b), {"--quarter", "4", "--year", "2026", "--entrada", ModeloTrimestre().arquivo}));
         },
         EstadoDoTrimestre},
        {"copiar", [] () -> const std::string& { return ModeloTrimestre().banco; },
         [](const std::string& b) {
             return Mais({"parametros", "copiar"}, Mais(Base(b), {"--quarter", "3", "--year", "2026", "--para", "posterior"}));
         },
         EstadoDoTrimestre},
        {"collect", [] () -> const std::string& { return ModeloTrimestre().banco; },
         [](const std::string& b) { return Mais({"collect"}, Mais(Base(b), {"--quarter", "4", "--year", "2026"})); },
         EstadoDoTrimestre},
        {"esquema_sem_historico", [] () -> const std::string& { return ModeloEsquema(false); },
         [](const std::string& b) { return Mais({"esquema", "atualizar"}, Base(b)); }, teste::EstadoEsquema},
        {"esquema_com_historico", [] () -> const std::string& { return ModeloEsquema(true); },
         [](const std::string& b) { return Mais({"esquema", "atualizar"}, Base(b)); }, teste::EstadoEsquema},
    };
    return c;
}

class MorteDaEscritaTest : public ::testing::TestWithParam<size_t> {
protected:
    const Comando& C() const { return Comandos()[GetParam()]; }
    // The command run whole through the web server (or through a, when given).
    int Rodar(const std::string& banco, const std::string& url, std::string* saida = nullptr) {
        teste::ProcessoFilho p(QUODREL_CLI, C().argumentos(banco),
                               {"QUODREL_KIV_INI=" + teste::IniServidorWeb(url)});
        const int codigo = p.Esperar();
        if (saida) *saida = p.Saida();
        return codigo;
    }
    double Ocupacoes(const std::string& banco) {
        return teste::ConsultarFloat(banco, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                                            "'QUODREL_OCUPACAO'") > 0
                   ? teste::ConsultarFloat(banco, "SELECT COUNT(*) FROM QUODREL_OCUPACAO WHERE MODO <> 'ANONIMA'")
                   : 0;
    }
    ServidorWebKiv servidor_{ServidorWebKiv::Opcoes{}};
};

TEST_P(MorteDaEscritaTest, VelhoOuNovoEORetomarConclui) {
    // Once and twice whole: what the run leaves, and what a second run adds.
    std::string r0, r1, r2;
    int escritas = 0;
    {
        const std::string b = teste::CopiaDoBanco(C().modelo());
        r0 = C().estado(b);
        Assassino contar(servidor_.Porta(), b, -1, false);
        std::string saida;
        ASSERT_EQ(Rodar(b, contar.Url(), &saida), 0) << saida;
        escritas = contar.Escritas();
        r1 = C().estado(b);
        ASSERT_EQ(Rodar(b, servidor_.Url(), &saida), 0) << saida;
        r2 = C().estado(b);
    }
    ASSERT_NE(r0, r1);
    ASSERT_GT(escritas, 0);
    int velhos = 0, novos = 0;
    for (int n = 1; n <= escritas; ++n)
        for (const bool depois : {false, true}) {
            SCOPED_TRACE(std::string(C().nome) + " killed " + (depois ? "after" : "before") + " its write " +
                         std::to_string(n) + " of " + std::to_string(escritas));
            const std::string banco = teste::CopiaDoBanco(C().modelo());
            {
                Assassino a(servidor_.Porta(), banco, n, depois);
                teste::ProcessoFilho p(QUODREL_CLI, C().argumentos(banco),
                                       {"QUODREL_KIV_INI=" + teste::IniServidorWeb(a.Url())});
                ASSERT_TRUE(a.EsperarAlvo()) << p.Saida();
                p.Matar();
                EXPECT_EQ(p.Esperar(), -1);
            }
            const std::string morto = C().estado(banco);
            ASSERT_TRUE(morto == r0 || morto == r1) << "half done:\n" << morto << "\nold:\n" << r0 << "\nnew:\n" << r1;
            (morto == r0 ? velhos : novos)++;
            if (Ocupacoes(banco) > 0) {
                // The dead run's lease stands until its expiry, and says whose it is.
                std::string saida;
                EXPECT_EQ(Rodar(banco, servidor_.Url(), &saida), 1) << saida;
                EXPECT_NE(saida.find("(SYSDBA, estação "), std::string::npos) << saida;
                EXPECT_NE(saida.find("Se ela foi interrompida, o trimestre fica livre às"), std::string::npos)
                    << saida;
                EXPECT_EQ(C().estado(banco), morto);
                // Time passes.
                teste::Executar(banco, "UPDATE QUODREL_OCUPACAO SET RENOVADA = DATEADD(-" +
                                           std::to_string(kSegundosPrazoOcupacao + 1) +
                                           " SECOND TO RENOVADA)");
            }
            std::string saida;
            ASSERT_EQ(Rodar(banco, servidor_.Url(), &saida), 0) << saida;
            EXPECT_EQ(C().estado(banco), morto == r0 ? r1 : r2) << "the run again finishes the job";
            EXPECT_EQ(Ocupacoes(banco), 0) << "and lets the quarter go";
            if (std::string_view(C().nome).rfind("esquema", 0) != 0)
                EXPECT_EQ(teste::Encenados(banco), 0) << "what the dead run staged is gone";
        }
    RecordProperty("velhos", velhos);
    RecordProperty("novos", novos);
    EXPECT_GT(velhos, 0);
    EXPECT_GT(novos, 0);
}

INSTANTIATE_TEST_SUITE_P(Comandos, MorteDaEscritaTest, ::testing::Range<size_t>(0, Comandos().size()),
                         [](const auto& i) { return std::string(Comandos()[i.param].nome); });

}  // namespace
}  // namespace quodrel
