// Branches read side by side: the same rows as one branch at a time, a
// failing branch that stops the others, and the cancel (during a long branch
// statement, during the writing, after the end), in both modes; the command
// line's signals.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "collection/ColetarTrimestre.h"
#include "data/Erros.h"
#include "data/TVumoIBDatabase.h"
#include "data/Utilitarios.h"
#include "session/SessaoTrimestre.h"
#include "tests/collection/DemoPequena.h"
#include "tests/collection/FilialExemplo.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ServidorIntermediario.h"
#include "tests/support/SessaoTeste.h"
#include "tools/DadosDemo.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

enum class Modo { Comum, ServidorWeb };
using Linhas = std::map<std::string, std::map<std::string, Valor>>;

std::string Nome(const ::testing::TestParamInfo<Modo>& i) {
    return i.param == Modo::Comum ? "Comum" : "ServidorWeb";
}

// The web server application, behind a relay that holds back the accounts
// payable statements of the branches marked slow until the test ends: a
// branch statement that does not come back.
class Servidor {
public:
    ~Servidor() { Liberar(); }
    void Liberar() {
        {
            std::lock_guard<std::mutex> l(m_);
            liberado_ = true;
        }
        liberar_.notify_all();
    }
    void Lenta(const std::string& banco) {
        std::lock_guard<std::mutex> l(m_);
        lentas_.insert(banco);
    }
    int Seguradas() const { return seguradas_.load(); }
    std::string Url() const { return relay_.Url(); }

private:
    int Filtrar(const httplib::Request& req) {
        const auto campos = DecodificarFormulario(req.body);
        std::string db, q;
        for (const auto& [k, v] : campos) {
            if (k == "db") db = v;
            if (k == "q") q = v;
        }
        std::unique_lock<std::mutex> l(m_);
        if (!lentas_.count(db) || q.find("CONTAS_PAGAR") == std::string::npos) return 0;
        ++seguradas_;
        liberar_.wait(l, [this] { return liberado_; });
        return 504;
    }

    ServidorWebKiv real_{{}};
    std::mutex m_;
    std::condition_variable liberar_;
    bool liberado_ = false;
    std::set<std::string> lentas_;
    std::atomic<int> seguradas_{0};
    teste::ServidorIntermediario relay_{real_.Porta(), [this](const httplib::Request& req) { return Filtrar(req); }};
};

class ColetaParalelaTest : public ::testing::TestWithParam<Modo> {
protected:
    void SetUp() override {
        central_ = teste::NovoBancoCentral();
        if (Web()) servidor_ = std::make_unique<Servidor>();
        // What users typed for the quarter, and a branch that no longer exists.
        teste::ExecutarTodos(central_, {
            "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, TRIMESTRE_ATUAL_BIKE, META_VENDA_BIKE, META_VENDA, OBS, "
            "EXPECTATIVA_GERAL) VALUES ('A', 2, 2024, 1, 5000, 9000, 'observação', 7.5)",
            "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, META_VENDA_BIKE) VALUES ('REMOVIDA', 2, 2024, 1)",
        });
    }
    void TearDown() override {
        if (servidor_) servidor_->Liberar();
    }

    bool Web() const { return GetParam() == Modo::ServidorWeb; }

    std::string Filial(const std::string& nome, bool preenchida = true) {
        const auto banco = teste::NovoBancoFilial();
        if (preenchida) teste::PreencherFilialA(banco);
        Cadastrar(nome, banco);
        return banco;
    }
    void Cadastrar(const std::string& nome, const std::string& banco) {
        teste::Executar(central_, "INSERT INTO FILIAIS_PF (NOME, DB, RENT_CUSTO) VALUES ('" + nome + "', '" + banco +
                                      "', 'SIM')");
    }
    // A branch whose accounts payable statement does not end by itself.
    std::string FilialLenta(const std::string& nome) {
        const auto banco = Filial(nome);
        if (Web()) servidor_->Lenta(banco);
        else teste::TornarFilialLenta(banco);
        lentas_.push_back(banco);
        return banco;
    }
    int LentasIniciadas() const {
        if (Web()) return servidor_->Seguradas();
        int n = 0;
        for (const auto& b : lentas_) n += teste::MarcasDeLentidao(b);
        return n;
    }

    std::unique_ptr<SessaoTrimestre> Sessao(const std::string& central = "", const std::string& maisIni = "") {
        auto s = std::make_unique<SessaoTrimestre>([] { return DataDe(2024, 6, 15); });
        teste::Configurar(*s, central.empty() ? central_ : central);
        s->DefinirIni(teste::NovoIni(
            (Web() ? "WebServerActive=1\r\nURLBase=" + servidor_->Url() + "\r\n" : std::string()) + maisIni));
        return s;
    }

    // The quarter's rows, and the holding columns of FILIAIS_PF, as stored.
    Linhas Trimestre(const std::string& central = "", int q = 2, int y = 2024) {
        TVumoIBDatabase db;
        teste::Configurar(db, central.empty() ? central_ : central);
        return teste::LinhasPorFilial(
            db, "SELECT * FROM QUODREL WHERE TRIMESTRE = " + std::to_string(q) + " AND ANO = " + std::to_string(y));
    }
    Linhas Cadastro() {
        TVumoIBDatabase db;
        teste::Configurar(db, central_);
        return teste::LinhasPorFilial(db, "SELECT F.*, F.NOME AS FILIAL FROM FILIAIS_PF F");
    }
    int Provisorias() {
        TVumoIBDatabase db;
        teste::Configurar(db, central_);
        return ConsultarInteiro(db, "SELECT COUNT(*) FROM QUODREL WHERE ANO < 0");
    }

    std::string central_;
    std::unique_ptr<Servidor> servidor_;
    std::vector<std::string> lentas_;
};

INSTANTIATE_TEST_SUITE_P(AmbosOsModos, ColetaParalelaTest, ::testing::Values(Modo::Comum, Modo::ServidorWeb), Nome);

// Demo branches of different sizes: every row, figure for figure, whatever
// the number of readers.
TEST_P(ColetaParalelaTest, DemoIgualAUmaFilialPorVez) {
    static const std::string demo = teste::NovaDemo(250, 2, 1);
    auto s = Sessao(demo);
    Linhas primeira;
    for (const int n : {1, 5, 3, 0}) {
        OpcoesColeta o;
        o.paralelo = n;
        s->Coletar(2, 2024, o);
        const auto linhas = Trimestre(demo);
        ASSERT_EQ(linhas.size(), demo::NomesFiliais().size());
        if (n == 1) primeira = linhas;
        else EXPECT_EQ(linhas, primeira) << n << " readers";
    }
    EXPECT_GT(primeira.at("QUELVA").at("TRIMESTRE_ATUAL_GERAL").ComoReal(), 0);
}

// The hand-made branch twice and an empty one: the same rows, goals kept.
TEST_P(ColetaParalelaTest, FixturasIguaisAUmaFilialPorVez) {
    Filial("A");
    Filial("B", false);
    Filial("C");
    auto s = Sessao();
    Linhas primeira;
    for (const int n : {1, 3, 2}) {
        OpcoesColeta o;
        o.paralelo = n;
        s->Coletar(2, 2024, o);
        const auto linhas = Trimestre();
        ASSERT_EQ(linhas.size(), 3u);
        if (n == 1) primeira = linhas;
        else EXPECT_EQ(linhas, primeira) << n << " readers";
    }
    EXPECT_EQ(primeira.at("A").at("OBS").ComoTexto(), "observação");
    EXPECT_EQ(primeira.at("C").at("TRIMESTRE_ATUAL_MOTO").ComoReal(), 2000);
    EXPECT_EQ(primeira.at("B").at("TRIMESTRE_ATUAL_MOTO").ComoReal(), 0);
}

// A branch that cannot be opened, among others and before a branch whose
// statement would never end: the run stops (the slow one too), names the
// failing branch and writes nothing.
TEST_P(ColetaParalelaTest, FilialComFalhaNoMeioParaAsOutras) {
    Filial("A");
    Filial("B", false);
    const std::string inexistente = teste::PastaTemporaria() + "/nao-ha.fdb";
    Cadastrar("C", inexistente);
    FilialLenta("D");
    const auto antes = Trimestre();
    const auto cadastro = Cadastro();
    for (const int n : {1, 4}) {
        auto s = Sessao();
        OpcoesColeta o;
        o.paralelo = n;
        try {
            s->Coletar(2, 2024, o);
            FAIL() << "the run went on without branch C";
        } catch (const EErroCancelado&) {
            FAIL() << "a failure is no cancel";
        } catch (const EErroQuodrel& e) {
            EXPECT_NE(std::string(e.what()).find("Filial C (" + inexistente + ")"), std::string::npos) << e.what();
        }
        EXPECT_EQ(Trimestre(), antes) << n;
        EXPECT_EQ(Cadastro(), cadastro) << n;
        EXPECT_EQ(Provisorias(), 0);
        if (n == 1) EXPECT_EQ(LentasIniciadas(), 0) << "one at a time, D never started";
    }
}

// A cancel while a branch statement runs interrupts it: the quarter and the
// holding columns as they were.
TEST_P(ColetaParalelaTest, CancelarDuranteUmComandoLongo) {
    Filial("A");
    FilialLenta("S");
    Filial("B", false);
    const auto antes = Trimestre();
    const auto cadastro = Cadastro();
    auto s = Sessao();
    TCancelamento cancelamento;
    OpcoesColeta o;
    o.cancelamento = &cancelamento;
    o.processarMensagens = [&] {
        if (!cancelamento.Cancelado() && LentasIniciadas() > 0) cancelamento.Cancelar();
    };
    EXPECT_THROW(s->Coletar(2, 2024, o), EErroCancelado);
    EXPECT_TRUE(cancelamento.Cancelado());
    EXPECT_EQ(Trimestre(), antes);
    EXPECT_EQ(Cadastro(), cadastro);
    EXPECT_EQ(Provisorias(), 0);
}

// A cancel during the writing rolls it back (ordinary mode) or drops the rows
// staged so far (web-server mode).
TEST_P(ColetaParalelaTest, CancelarDuranteAGravacao) {
    Filial("A");
    Filial("B", false);
    Filial("C");
    const auto antes = Trimestre();
    const auto cadastro = Cadastro();
    auto s = Sessao();
    TCancelamento cancelamento;
    OpcoesColeta o;
    o.cancelamento = &cancelamento;
    bool gravando = false;
    int chamadas = 0;
    o.progresso = [&](const ProgressoColeta& p) { gravando = gravando || p.gravando; };
    // At the fourth statement of the writing the save, the deletion (or the
    // staging) and one insert are done.
    o.processarMensagens = [&] {
        if (gravando && ++chamadas == 4) cancelamento.Cancelar();
    };
    EXPECT_THROW(s->Coletar(2, 2024, o), EErroCancelado);
    EXPECT_EQ(chamadas, 4);
    EXPECT_EQ(Trimestre(), antes);
    EXPECT_EQ(Cadastro(), cadastro);
    EXPECT_EQ(Provisorias(), 0);
    // Nothing was left behind: the next run works.
    s->Coletar(2, 2024, {});
    EXPECT_EQ(Trimestre().size(), 3u);
}

// Before the start nothing runs; once the rows are written a cancel changes
// nothing, and after the end there is nothing to cancel.
TEST_P(ColetaParalelaTest, CancelarAntesEDepoisDaGravacao) {
    Filial("A");
    Filial("B", false);
    const auto antes = Trimestre();
    auto s = Sessao();
    {
        TCancelamento cancelamento;
        cancelamento.Cancelar();
        OpcoesColeta o;
        o.cancelamento = &cancelamento;
        EXPECT_THROW(s->Coletar(2, 2024, o), EErroCancelado);
        EXPECT_EQ(Trimestre(), antes);
    }
    TCancelamento cancelamento;
    OpcoesColeta o;
    o.cancelamento = &cancelamento;
    o.progresso = [&](const ProgressoColeta& p) {
        if (p.encerrada) cancelamento.Cancelar();
    };
    EXPECT_NO_THROW(s->Coletar(2, 2024, o));
    EXPECT_TRUE(cancelamento.Cancelado());
    const auto depois = Trimestre();
    EXPECT_EQ(depois.size(), 2u);
    EXPECT_EQ(depois.at("A").at("OBS").ComoTexto(), "observação");
    cancelamento.Cancelar();
    EXPECT_EQ(Trimestre(), depois);
}

// How many branches are read at once: the run's option, else the session's
// setting, else the host ini's; never more.
TEST_P(ColetaParalelaTest, QuantasAoMesmoTempoPelaOpcaoOuPeloIni) {
    for (const char* n : {"A", "B", "C", "D"}) Filial(n);
    auto s = Sessao("", "[Quodrel]\r\nColetaParalela=1\r\n");
    size_t maximo = 0;
    OpcoesColeta o;
    o.progresso = [&](const ProgressoColeta& p) { maximo = std::max(maximo, p.emLeitura.size()); };
    s->Coletar(2, 2024, o);
    EXPECT_EQ(maximo, 1u) << "the ini's 1";
    s->ColetaParalela = 2;
    maximo = 0;
    s->Coletar(2, 2024, o);
    EXPECT_LE(maximo, 2u) << "the session's 2";
    EXPECT_GE(maximo, 1u);
    o.paralelo = 1;
    s->ColetaParalela = 4;
    maximo = 0;
    s->Coletar(2, 2024, o);
    EXPECT_EQ(maximo, 1u) << "the run's 1";
    EXPECT_EQ(Trimestre().size(), 4u);
}

TEST(FiliaisAoMesmoTempo, PedidoOuUmaPorFilialAteOsNucleosE8) {
    const int nucleos = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    struct Caso {
        int pedido, filiais, esperado;
    };
    for (const Caso& c : std::initializer_list<Caso>{{0, 0, 0},
                                                     {3, 0, 0},
                                                     {0, 1, 1},
                                                     {0, 5, std::min({5, nucleos, 8})},
                                                     {0, 40, std::min(nucleos, 8)},
                                                     {-2, 3, std::min(3, nucleos)},
                                                     {1, 5, 1},
                                                     {12, 5, 5},
                                                     {12, 40, 12}})
        EXPECT_EQ(FiliaisAoMesmoTempo(c.pedido, c.filiais), c.esperado) << c.pedido << " " << c.filiais;
}

// The command line stops on SIGINT and SIGTERM with the shell's codes and one
// line, leaving the quarter as it was.
TEST(QuodrelCliCollect, SinaisCancelamAColeta) {
    const auto central = teste::NovoBancoCentral();
    const auto a = teste::NovoBancoFilial(), lenta = teste::NovoBancoFilial();
    teste::PreencherFilialA(a);
    teste::TornarFilialLenta(lenta);
    teste::Executar(central, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('A', '" + a + "')");
    teste::Executar(central, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('LENTA', '" + lenta + "')");
    teste::Executar(central, "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, OBS) VALUES ('A', 2, 2024, 'antes')");
    // Read with a connection of its own, closed at once: the embedded engine
    // lets one process at a time open a database.
    const auto trimestre = [&] {
        TVumoIBDatabase db;
        teste::Configurar(db, central);
        return teste::LinhasPorFilial(db, "SELECT * FROM QUODREL");
    };
    const auto antes = trimestre();
    for (const int sinal : {SIGINT, SIGTERM}) {
        int tubo[2];
        ASSERT_EQ(pipe(tubo), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(tubo[1], 1);
            dup2(tubo[1], 2);
            close(tubo[0]);
            close(tubo[1]);
            execl(QUODREL_CLI, QUODREL_CLI, "collect", "--database", central.c_str(), "--quarter", "2", "--year", "2024",
                  "--paralelo", "2", "--password", "x", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(tubo[1]);
        // The signal goes once the slow branch is being read.
        std::string saida;
        char buf[4096];
        ssize_t n;
        bool enviado = false;
        while ((n = read(tubo[0], buf, sizeof buf)) > 0) {
            saida.append(buf, static_cast<size_t>(n));
            if (!enviado && saida.find(": LENTA\n") != std::string::npos) {
                kill(pid, sinal);
                enviado = true;
            }
        }
        close(tubo[0]);
        int st = 0;
        waitpid(pid, &st, 0);
        ASSERT_TRUE(enviado) << saida;
        ASSERT_TRUE(WIFEXITED(st)) << saida;
        EXPECT_EQ(WEXITSTATUS(st), 128 + sinal) << saida;
        const std::string linha = "quodrel-cli: Coleta cancelada. Nenhum dado foi alterado.\n";
        ASSERT_GE(saida.size(), linha.size()) << saida;
        EXPECT_EQ(saida.substr(saida.size() - linha.size()), linha) << saida;
        EXPECT_EQ(trimestre(), antes);
    }
}

}  // namespace
}  // namespace quodrel
