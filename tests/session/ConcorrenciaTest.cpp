// Two managers at once, in both database modes: one writer is paused before
// each of its statements in turn (the unit of work's test hook) while the
// other runs whole, then let go. Whatever the point, the quarter ends as one
// of the two serial orders leaves it (a refused writer counting as one that
// did nothing), history included, and each side was told the truth: done
// and its change there, or refused (EErroOcupado, saying why) and its change
// absent.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "data/Erros.h"
#include "data/UnidadeTrabalho.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/EstadoTrimestre.h"
#include "tests/support/ParametrosTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

constexpr int kQ = 4, kY = 2026;


// Two branches (their databases empty), the quarter's rows with what was
// typed for them, the quarter's parameters and those of the quarter before.
std::string Modelo() {
    const std::string b = teste::NovoBancoCentral();
    teste::ExecutarTodos(b, teste::FiliaisVaziasAeB());
    teste::ExecutarTodos(b, {
        "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, META_VENDA_BIKE, META_VENDA, OBS, EXPECTATIVA_GERAL) "
        "VALUES ('A', 4, 2026, 5000, 9000, 'observação', 7.5)",
        "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, META_VENDA_BIKE) VALUES ('B', 4, 2026, 300)",
    });
    SessaoTrimestre s;
    teste::Configurar(s, b);
    s.GravarParametros(kQ, kY, teste::ParametrosDeExemplo(0));
    s.GravarParametros(kQ - 1, kY, teste::ParametrosDeExemplo(500));
    teste::Executar(b, "DELETE FROM QUODREL_HISTORICO");
    return b;
}

// A copy of the model, made once (nobody attached to it) and copied per case.
std::string NovoBanco() {
    static const std::string modelo = Modelo();
    return teste::CopiaDoBanco(modelo);
}

std::string Estado(const std::string& banco) { return teste::EstadoTrimestre(banco, kQ, kY); }

// A writer of the table below: what it does to a session on the quarter.
struct Escritor {
    const char* nome;
    std::function<void(SessaoTrimestre&)> preparar;  // before its statements are counted
    std::function<void(SessaoTrimestre&)> escrever;
};

OpcoesColeta OpcoesColetaTeste() {
    OpcoesColeta o;
    o.hoje = [] { return DataDe(2026, 11, 20); };
    return o;
}

const std::map<std::string, Escritor>& Escritores() {
    static const std::map<std::string, Escritor> e = {
        {"coleta", {"coleta", {}, [](SessaoTrimestre& s) { s.Coletar(kQ, kY, OpcoesColetaTeste()); }}},
        {"metas",
         {"metas", [](SessaoTrimestre& s) { s.AbrirResultados(kQ, kY); },
          [](SessaoTrimestre& s) { s.GravarMetas("A", {111, 222, 333, 444}); }}},
        {"metas2",
         {"metas2", [](SessaoTrimestre& s) { s.AbrirResultados(kQ, kY); },
          [](SessaoTrimestre& s) { s.GravarMetas("A", {555, 222, 666, 777}); }}},
        {"importacao1", {"importacao1", {}, [](SessaoTrimestre& s) { s.GravarParametros(kQ, kY, teste::ParametrosDeExemplo(100)); }}},
        {"importacao2", {"importacao2", {}, [](SessaoTrimestre& s) { s.GravarParametros(kQ, kY, teste::ParametrosDeExemplo(200)); }}},
        {"copia", {"copia", {}, [](SessaoTrimestre& s) { s.CopiarIndices(kQ - 1, kY, Sentido::Posterior); }}},
        {"fechamento", {"fechamento", {}, [](SessaoTrimestre& s) { s.FecharTrimestre(kQ, kY); }}},
    };
    return e;
}

// How a writer's attempt ended.
struct Desfecho {
    bool feito = false;
    std::string recusa;  // EErroOcupado's message, or EErroFechado's (closed first)
    std::string erro;    // anything else
};

template <typename F>
Desfecho Rodar(F f) {
    Desfecho d;
    try {
        f();
        d.feito = true;
    } catch (const EErroOcupado& e) {
        d.recusa = e.what();
    } catch (const EErroFechado& e) {
        d.recusa = e.what();
    } catch (const std::exception& e) {
        d.erro = e.what();
    }
    return d;
}

// A session of its own on the database, in the mode of the case.
struct Sessao {
    Sessao(const std::string& banco, const ServidorWebKiv* servidor, const char* usuario) {
        teste::Configurar(s, banco);
        if (servidor) s.DefinirIni(teste::IniServidorWeb(servidor->Url()));
        s.DefinirUsuario(usuario);
    }
    SessaoTrimestre s;
};

// Waits on a writer's thread, paused before its n-th statement, without
// sleeping: the hook says when it stops, and waits to be let go.
class Pausa {
public:
    explicit Pausa(int n) : n_(n) {}
    void Instalar() {
        UnidadeTrabalho::DefinirGancho([this](int k, const std::string&) {
            if (k != n_) return;
            std::unique_lock<std::mutex> l(m_);
            parado_ = true;
            cv_.notify_all();
            cv_.wait(l, [this] { return solto_; });
        });
    }
    // True when the writer stopped, false when it ended before statement n.
    bool Esperar(const bool& acabou) {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait_for(l, std::chrono::seconds(120), [&] { return parado_ || acabou; });
        return parado_;
    }
    void Soltar() {
        std::lock_guard<std::mutex> l(m_);
        solto_ = true;
        cv_.notify_all();
    }
    void Acabou(bool& acabou) {
        std::lock_guard<std::mutex> l(m_);
        acabou = true;
        cv_.notify_all();
    }

private:
    int n_;
    std::mutex m_;
    std::condition_variable cv_;
    bool parado_ = false, solto_ = false;
};

struct Caso {
    const char* pausado;  // paused before each of its statements in turn
    const char* outro;    // runs whole meanwhile
    bool web;
    friend void PrintTo(const Caso& c, std::ostream* o) {
        *o << c.pausado << " paused, " << c.outro << (c.web ? " (web server)" : " (database client)");
    }
};

class ConcorrenciaTest : public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override {
        if (GetParam().web) servidor_ = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
    }
    // The state the writers leave one after the other, each as its user.
    std::string Serie(const std::vector<std::pair<std::string, const char*>>& ordem) {
        const std::string b = NovoBanco();
        for (const auto& [nome, usuario] : ordem) {
            Sessao s(b, servidor_.get(), usuario);
            const Escritor& e = Escritores().at(nome);
            if (e.preparar) e.preparar(s.s);
            try {
                e.escrever(s.s);
            } catch (const EErroFechado&) {
                // Closed by the one before: it does nothing.
            }
        }
        return Estado(b);
    }
    int Comandos(const Escritor& e) {
        const std::string b = NovoBanco();
        Sessao s(b, servidor_.get(), "CONTA");
        if (e.preparar) e.preparar(s.s);
        int n = 0;
        UnidadeTrabalho::DefinirGancho([&n](int k, const std::string&) { n = k; });
        e.escrever(s.s);
        UnidadeTrabalho::DefinirGancho({});
        return n;
    }
    std::unique_ptr<ServidorWebKiv> servidor_;
};

TEST_P(ConcorrenciaTest, FinalIgualAUmaDasOrdensEAVerdadeDitaACadaUm) {
    const Caso c = GetParam();
    const Escritor& a = Escritores().at(c.pausado);
    const Escritor& b = Escritores().at(c.outro);
    const std::pair<std::string, const char*> pa{c.pausado, "ANA"}, pb{c.outro, "RUI"};
    const std::string soA = Serie({pa}), soB = Serie({pb}), ab = Serie({pa, pb}), ba = Serie({pb, pa});
    const int n = Comandos(a);
    ASSERT_GT(n, 0);
    int recusas = 0;
    for (int k = 1; k <= n; ++k) {
        SCOPED_TRACE(std::string(c.pausado) + " paused before its statement " + std::to_string(k) + " of " +
                     std::to_string(n) + ", " + c.outro + " meanwhile");
        const std::string banco = NovoBanco();
        Sessao sa(banco, servidor_.get(), "ANA"), sb(banco, servidor_.get(), "RUI");
        if (a.preparar) a.preparar(sa.s);
        if (b.preparar) b.preparar(sb.s);
        Pausa pausa(k);
        bool acabou = false;
        Desfecho da;
        std::thread t([&] {
            pausa.Instalar();
            da = Rodar([&] { a.escrever(sa.s); });
            UnidadeTrabalho::DefinirGancho({});
            pausa.Acabou(acabou);
        });
        const bool parou = pausa.Esperar(acabou);
        const Desfecho db = Rodar([&] { b.escrever(sb.s); });
        pausa.Soltar();
        t.join();
        ASSERT_TRUE(parou) << "it ends after its statement " << n << " when alone";
        ASSERT_TRUE(da.erro.empty()) << da.erro;
        ASSERT_TRUE(db.erro.empty()) << db.erro;
        const std::string final = Estado(banco);
        if (da.feito && db.feito) {
            EXPECT_TRUE(final == ab || final == ba) << final << "\nA then B:\n" << ab << "\nB then A:\n" << ba;
        } else if (da.feito) {
            EXPECT_EQ(final, soA) << c.outro << " was refused: " << db.recusa;
            EXPECT_FALSE(db.recusa.empty());
            ++recusas;
        } else if (db.feito) {
            EXPECT_EQ(final, soB) << c.pausado << " was refused: " << da.recusa;
            EXPECT_FALSE(da.recusa.empty());
            ++recusas;
        } else {
            ADD_FAILURE() << "both refused: " << da.recusa << " | " << db.recusa;
        }
        EXPECT_EQ(teste::Encenados(banco), 0) << "a refused writer removed what it staged";
        // Nobody's hold outlives them: the quarter is free for the next writer.
        Sessao depois(banco, servidor_.get(), "DEPOIS");
        if (depois.s.LerFechamento(kQ, kY)) EXPECT_NO_THROW(depois.s.ReabrirTrimestre(kQ, kY, "livre"));
        EXPECT_NO_THROW(depois.s.GravarParametros(kQ, kY, teste::ParametrosDeExemplo(900)));
    }
    RecordProperty("recusas", recusas);
}

std::vector<Caso> Casos() {
    std::vector<Caso> r;
    for (const bool web : {false, true})
        for (const auto& [a, b] : std::vector<std::pair<const char*, const char*>>{
                 {"coleta", "coleta"},
                 {"coleta", "metas"},
                 {"metas", "metas2"},
                 {"metas", "coleta"},
                 {"importacao1", "importacao2"},
                 {"importacao1", "copia"},
                 {"copia", "importacao1"},
                 {"fechamento", "metas"},
                 {"metas", "fechamento"},
                 {"coleta", "fechamento"},
                 {"fechamento", "importacao1"},
             })
            r.push_back({a, b, web});
    return r;
}

INSTANTIATE_TEST_SUITE_P(Intercalacoes, ConcorrenciaTest, ::testing::ValuesIn(Casos()), [](const auto& i) {
    return std::string(i.param.pausado) + "_e_" + i.param.outro + (i.param.web ? "_servidor_web" : "_comum");
});

}  // namespace
}  // namespace quodrel
