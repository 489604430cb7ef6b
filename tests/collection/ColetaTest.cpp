// The collection run over real branch databases made from a handful of rows;
// the expected figures are worked out from those rows by hand.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <set>
#include <sys/wait.h>

#include "collection/ColetarTrimestre.h"
#include "session/SessaoTrimestre.h"
#include "data/Erros.h"
#include "data/Mensageiro.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/Utilitarios.h"
#include "tests/collection/FilialExemplo.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/Processo.h"
#include "tests/support/ServidorIntermediario.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

// The figures of branch A, worked out from the rows above.
const std::map<std::string, double>& EsperadoA() {
    static const std::map<std::string, double> e = {
        {"TRIMESTRE_ATUAL_MOTO", 2000},           // order 1: 2 × 1000 (order 2 is a branch's)
        {"TRIMESTRE_ATUAL_BIKE", 300},            // order 1: 3 × 100; product 30 (FILO NULL) in neither
        {"TRIMESTRE_ATUAL_GERAL", 2300},
        {"TRIMESTRE_ATUAL_BALCAO", 300},          // 2 × 150, retail only
        {"TRIMESTRE_ANTERIOR_MOTO", 500},         // order 3, quarter 1
        {"TRIMESTRE_ANTERIOR_BIKE", 100},
        {"TRIMESTRE_ANTERIOR", 600},
        {"TRIMESTRE_ANTERIOR_BALCAO", 80},
        {"TRIMESTRE_ANO_ANTERIOR", 800},          // order 4: 100 + 700
        {"TRIMESTRE_ANO_ANTERIOR_BIKE", 100},
        {"TRIMESTRE_ANO_ANTERIOR_MOTO", 700},
        {"TRIMESTRE_ANO_ANTERIOR_BALCAO", 30},
        {"MEDIA_ANO_ANTERIOR", 1160},             // orders 4 and 5: 800 + 360
        {"MEDIA_ANO_ATUAL", 2940.0 / 166 * 365 / 4},  // orders 1, 3, 6 of 2024 on 15 June: d = 166
        {"VENDA_TOTAL", 70},                      // order 7, ten days ago
        {"RENTABILIDADE", 980},                   // lower-case 'sim': order margin 800 + 150 + 30
        {"INADIMPLENCIA_TRIMESTRE", 800},         // due 04/01..06/28, PERDIDO 'NÃO' only
        {"INADIMPLENCIA_ACUMULADA", 600},         // DP/PR by due date 100 + D2/AU by DATA_TAG1 500
        {"CAPITAL_GIRO", 3171},                   // 211 + 2290 + 600 + (1000 − 420) + 50 − 560
        {"CAPITAL_GIRO_ANTERIOR", 7777},          // June 2023 is 0: March 2024 instead
        {"PERDIDOS_ANTERIOR", 33},                // June 2023 is negative: March 2024 instead
        {"DESPESAS", 300},
        {"VARIEDADE", 3},                         // R10, R20, R30, the branch seller's order too
        {"LINHAS", 4},
        {"VARIEDADE_ANTERIOR", 2},
        {"LINHAS_ANTERIOR", 2},
        {"DEV_ITENS", 3},                         // the exchange (TROCA) left out
        {"DEV_TOTAL", 2162},                      // 2000 + 150 + 12.34, a whole number
        {"DEV_PEDIDOS", 1},                       // order 6 has no lines: returned in full
        {"PERDIDOS", 200},
        {"TAAA_MOTO", 300},
        {"TAAA_BIKE", 60},
        {"TAAA_BALCAO", 10},
        {"TAAA_GERAL", 360},
        {"ENDIV_QUELVA", 500},
        {"ENDIV__VENCIDO_QUELVA", 400},
        {"TRIMESTRE", 2},
        {"ANO", 2024},
    };
    return e;
}

class ColetaTest : public ::testing::Test {
protected:
    void SetUp() override {
        central_ = teste::NovoBancoCentral();
        filialA_ = teste::NovoBancoFilial();
        filialB_ = teste::NovoBancoFilial();
        teste::PreencherFilialA(filialA_);
        teste::ExecutarTodos(central_, {
            "INSERT INTO FILIAIS_PF (NOME, DB, RENT_CUSTO) VALUES ('A', '" + filialA_ + "', 'sim')",
            "INSERT INTO FILIAIS_PF (NOME, DB, RENT_CUSTO) VALUES ('B', '" + filialB_ + "', 'SIM')",
            // What users typed for the quarter, and a branch that no longer exists.
            "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, TRIMESTRE_ATUAL_BIKE, META_VENDA_BIKE, META_VENDA, OBS, "
            "EXPECTATIVA_GERAL) VALUES ('A', 2, 2024, 1, 5000, 9000, 'observação', 7.5)",
            "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, META_VENDA_BIKE) VALUES ('REMOVIDA', 2, 2024, 1)",
            "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, META_VENDA_BIKE) VALUES ('A', 1, 2024, 42)",
        });
        teste::Configurar(central, central_);
        teste::Configurar(sessao, central_);
    }

    std::map<std::string, std::map<std::string, Valor>> Linhas(int trimestre = 2) {
        return teste::LinhasPorFilial(
            central, "SELECT * FROM QUODREL WHERE TRIMESTRE = " + std::to_string(trimestre) + " AND ANO = 2024");
    }

    OpcoesColeta Opcoes() {
        OpcoesColeta o;
        o.hoje = [] { return DataDe(2024, 6, 15); };
        o.progresso = [this](const ProgressoColeta& p) {
            std::string t = std::to_string(p.concluidas) + "/" + std::to_string(p.total);
            for (const auto& n : p.emLeitura) t += " " + n;
            if (p.gravando) t += " gravando";
            if (p.encerrada) t += " fim";
            progresso.push_back(t);
            for (const auto& n : p.emLeitura) lidas.insert(n);
        };
        o.processarMensagens = [this] { ++mensagens; };
        return o;
    }

    std::string central_, filialA_, filialB_;
    SessaoTrimestre sessao;
    TVumoIBDatabase central;  // what the tests read, on a connection of their own
    std::vector<std::string> progresso;
    std::set<std::string> lidas;
    int mensagens = 0;
};

TEST_F(ColetaTest, FigurasDaFilialEMetasPreservadas) {
    sessao.Coletar(2, 2024, Opcoes());
    EXPECT_EQ(lidas, (std::set<std::string>{"A", "B"})) << "the bar named every branch while it was read";
    ASSERT_GE(progresso.size(), 3u);
    EXPECT_EQ(progresso[progresso.size() - 2], "2/2 gravando");
    EXPECT_EQ(progresso.back(), "0/2 fim");
    EXPECT_GT(mensagens, 0);

    const auto linhas = Linhas();
    ASSERT_EQ(linhas.size(), 2u) << "REMOVIDA lost its row";
    const auto& a = linhas.at("A");
    for (const auto& [coluna, valor] : EsperadoA()) {
        ASSERT_FALSE(a.at(coluna).Nulo()) << coluna;
        EXPECT_NEAR(a.at(coluna).ComoReal(), valor, 1e-9) << coluna;
    }
    EXPECT_EQ(a.at("ATUALIZADO").ComoData(), DataDe(2024, 6, 15));
    EXPECT_EQ(a.at("META_VENDA_BIKE").ComoReal(), 5000);
    EXPECT_EQ(a.at("META_VENDA").ComoReal(), 9000);
    EXPECT_EQ(a.at("OBS").ComoTexto(), "observação");
    EXPECT_EQ(a.at("EXPECTATIVA_GERAL").ComoReal(), 7.5);
    EXPECT_TRUE(a.at("FOLHA_FATURAMENTO").Nulo());

    // An empty branch database: zeros everywhere, and no goals (it had no row).
    const auto& b = linhas.at("B");
    for (const char* c : {"TRIMESTRE_ATUAL_GERAL", "VARIEDADE", "LINHAS", "MEDIA_ANO_ATUAL", "RENTABILIDADE",
                          "CAPITAL_GIRO", "DEV_PEDIDOS", "CAPITAL_GIRO_ANTERIOR"})
        EXPECT_EQ(b.at(c).ComoReal(), 0) << c;
    EXPECT_TRUE(b.at("META_VENDA_BIKE").Nulo());
    EXPECT_TRUE(b.at("OBS").Nulo());

    EXPECT_EQ(Linhas(1).at("A").at("META_VENDA_BIKE").ComoReal(), 42) << "another quarter is untouched";
    EXPECT_FALSE(sessao.ModoServidorWeb());
    EXPECT_EQ(sessao.TransacoesAbertas(), 0);
}

TEST_F(ColetaTest, PrimeiroDeJaneiroGuardaZeroNaProjecao) {
    auto o = Opcoes();
    o.hoje = [] { return DataDe(2024, 1, 1); };
    sessao.Coletar(2, 2024, o);
    EXPECT_EQ(Linhas().at("A").at("MEDIA_ANO_ATUAL").ComoReal(), 0);
}

TEST_F(ColetaTest, AnoEncerradoProjetaPelosDiasDoAno) {
    auto o = Opcoes();
    o.hoje = [] { return DataDe(2025, 1, 2); };
    sessao.Coletar(2, 2024, o);
    EXPECT_DOUBLE_EQ(Linhas().at("A").at("MEDIA_ANO_ATUAL").ComoReal(), 2940.0 / 366 * 365 / 4);
}

TEST_F(ColetaTest, FilialInalcancavelDeixaOTrimestreComoEstava) {
    const auto antes = Linhas();
    teste::Executar(central_, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('C', '" + teste::PastaTemporaria() +
                                  "/nao-ha.fdb')");
    sessao.DefinirBanco(central_, "SYSDBA", "segredo");
    try {
        sessao.Coletar(2, 2024, Opcoes());
        FAIL() << "the run went on without branch C";
    } catch (const EErroBancoDados& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("Filial C (" + teste::PastaTemporaria() + "/nao-ha.fdb)"), std::string::npos) << m;
        EXPECT_EQ(m.find("segredo"), std::string::npos);
    }
    EXPECT_EQ(Linhas(), antes);
    EXPECT_EQ(ConsultarFloat(central, "SELECT COUNT(*) FROM FILIAIS_PF WHERE META_VENDA_BIKE IS NOT NULL"), 0)
        << "the holding columns were not written either";
}

TEST_F(ColetaTest, FalhaAoGravarDesfazTudo) {
    const auto antes = Linhas();
    teste::Executar(central_, "CREATE EXCEPTION RECUSADA 'linha recusada'");
    teste::Executar(central_, "CREATE TRIGGER RECUSAR_B FOR QUODREL BEFORE INSERT AS BEGIN "
                              "IF (NEW.FILIAL = 'B') THEN EXCEPTION RECUSADA; END");
    try {
        sessao.Coletar(2, 2024, Opcoes());
        FAIL();
    } catch (const EErroBancoDados& e) {
        EXPECT_NE(std::string(e.what()).find("Filial B"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("linha recusada"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Linhas(), antes);
    EXPECT_EQ(sessao.TransacoesAbertas(), 0);
    // The failed run left nothing behind: a run without the refusal works.
    teste::Executar(central_, "DROP TRIGGER RECUSAR_B");
    sessao.Coletar(2, 2024, Opcoes());
    EXPECT_EQ(Linhas().at("A").at("OBS").ComoTexto(), "observação");
}

// Central and branch statements through the web server application: the
// same figures (floats travel with four decimals), and a statement that the
// server refuses fails the run and leaves the quarter as it was.
TEST_F(ColetaTest, PeloServidorWebMesmasFigurasEMetasDevolvidas) {
    ServidorWebKiv servidor({});
    SessaoTrimestre sweb;
    teste::Configurar(sweb, central_);
    sweb.DefinirIni(teste::IniServidorWeb(servidor.Url()));
    sweb.Coletar(2, 2024, Opcoes());
    EXPECT_TRUE(sweb.ModoServidorWeb());
    // Every statement went over HTTP, a branch's all in one request.
    std::map<std::string, int> porBanco;
    for (const auto& r : servidor.Requisicoes()) ++porBanco[r.at("db")];
    EXPECT_EQ(porBanco[filialA_], 1);
    EXPECT_EQ(porBanco[filialB_], 1);
    EXPECT_GT(porBanco[central_], 5);
    EXPECT_EQ(porBanco.size(), 3u);
    EXPECT_LE(servidor.ConexoesAceitas(), 3u) << "one kept connection per thread: the session's and two readers'";
    auto linhas = Linhas();
    ASSERT_EQ(linhas.size(), 2u);
    for (const auto& [coluna, valor] : EsperadoA())
        EXPECT_NEAR(linhas.at("A").at(coluna).ComoReal(), valor, 5e-5) << coluna;
    EXPECT_EQ(linhas.at("A").at("META_VENDA_BIKE").ComoReal(), 5000);
    EXPECT_EQ(linhas.at("A").at("OBS").ComoTexto(), "observação");

    teste::Executar(central_, "CREATE EXCEPTION RECUSADA 'linha recusada'");
    teste::Executar(central_, "CREATE TRIGGER RECUSAR_B FOR QUODREL BEFORE INSERT AS BEGIN "
                              "IF (NEW.FILIAL = 'B') THEN EXCEPTION RECUSADA; END");
    const auto antes = Linhas();
    try {
        sweb.Coletar(2, 2024, Opcoes());
        FAIL() << "a refused insert fails the run";
    } catch (const EErroServidorWeb& e) {
        EXPECT_NE(std::string(e.what()).find("linha recusada"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Filial B"), std::string::npos) << e.what();
    }
    linhas = Linhas();
    EXPECT_EQ(linhas, antes) << "the quarter is as it was";
    EXPECT_EQ(ConsultarFloat(central, "SELECT COUNT(*) FROM QUODREL WHERE ANO < 0"), 0) << "no staged row is left";
    EXPECT_EQ(linhas.at("A").at("META_VENDA_BIKE").ComoReal(), 5000);
    EXPECT_EQ(linhas.at("A").at("EXPECTATIVA_GERAL").ComoReal(), 7.5);
    EXPECT_EQ(linhas.at("A").at("OBS").ComoTexto(), "observação");
}

// A write lost on the way (an HTTP failure, not the server's error page)
// stops the run and leaves the quarter as it was.
TEST_F(ColetaTest, PeloServidorWebFalhaDeHttpAindaDevolveAsMetas) {
    ServidorWebKiv servidor({});
    teste::ServidorIntermediario intermediario(servidor.Porta(), [](const httplib::Request& req) {
        const std::string q = req.get_param_value("q");
        return q.rfind("INSERT INTO QUODREL", 0) == 0 && q.find("'B'") != std::string::npos ? 502 : 0;
    });
    SessaoTrimestre sweb;
    teste::Configurar(sweb, central_);
    sweb.DefinirIni(teste::IniServidorWeb(intermediario.Url()));
    const auto antes = Linhas();
    try {
        sweb.Coletar(2, 2024, Opcoes());
        FAIL() << "the run went on without B's row";
    } catch (const EErroTransporte& e) {
        EXPECT_NE(std::string(e.what()).find("Filial B"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("502"), std::string::npos) << e.what();
    }
    const auto linhas = Linhas();
    EXPECT_EQ(linhas, antes) << "the quarter is as it was";
    EXPECT_EQ(linhas.count("B"), 0u);
    EXPECT_EQ(linhas.at("A").at("META_VENDA_BIKE").ComoReal(), 5000);
    EXPECT_EQ(linhas.at("A").at("META_VENDA").ComoReal(), 9000);
    EXPECT_EQ(linhas.at("A").at("OBS").ComoTexto(), "observação");
}

// The web server goes away at a write of the run (that write and everything
// after it fail, as when the process or the server dies there); then the
// natural retry. At no point is a goal lost, and the quarter holds either its
// old rows or its complete new ones.
class ColetaWebCorteTest : public ColetaTest, public ::testing::WithParamInterface<int> {};

TEST_P(ColetaWebCorteTest, NadaSePerdeComORetomar) {
    ServidorWebKiv servidor({});
    std::atomic<int> escritas{0};
    std::atomic<bool> morto{false};
    const int corte = GetParam();
    teste::ServidorIntermediario intermediario(servidor.Porta(), [&](const httplib::Request& req) {
        const std::string q = req.get_param_value("q");
        const bool escrita = q.rfind("INSERT", 0) == 0 || q.rfind("UPDATE", 0) == 0 || q.rfind("DELETE", 0) == 0 ||
                             q.rfind("EXECUTE BLOCK", 0) == 0;
        if (escrita && escritas++ == corte) morto = true;
        return morto ? 502 : 0;
    });
    const auto antes = Linhas();
    SessaoTrimestre sweb;
    teste::Configurar(sweb, central_);
    sweb.DefinirIni(teste::IniServidorWeb(intermediario.Url()));
    EXPECT_THROW(sweb.Coletar(2, 2024, Opcoes()), EErroTransporte);

    auto completo = [](const std::map<std::string, std::map<std::string, Valor>>& l) {
        return l.size() == 2 && l.count("A") && l.count("B") && l.at("A").at("META_VENDA_BIKE").ComoReal() == 5000 &&
               l.at("A").at("OBS").ComoTexto() == "observação" && l.at("A").at("EXPECTATIVA_GERAL").ComoReal() == 7.5;
    };
    const auto depois = Linhas();
    EXPECT_TRUE(depois == antes || completo(depois) || depois.empty()) << "cut at write " << corte;
    if (depois.empty()) {
        // Cut between the swap's two statements: the next opening moves the new rows in.
        SessaoTrimestre leitor;
        teste::Configurar(leitor, central_);
        leitor.DefinirIni(teste::IniServidorWeb(servidor.Url()));
        leitor.AbrirResultados(2, 2024);
        EXPECT_EQ(leitor.Resultados().RecordCount(), 2);
        EXPECT_TRUE(completo(Linhas()));
    }

    morto = false;
    escritas = -1000000;
    sweb.Coletar(2, 2024, Opcoes());
    EXPECT_TRUE(completo(Linhas())) << "after the retry, cut at write " << corte;
    EXPECT_EQ(ConsultarFloat(central, "SELECT COUNT(*) FROM QUODREL WHERE ANO < 0"), 0) << "no staged row is left";
    EXPECT_EQ(ConsultarFloat(central, "SELECT META_VENDA_BIKE FROM FILIAIS_PF WHERE NOME = 'A'"), 5000);
}

// The run's writes: the quarter taken, each branch's row staged, the final statement.
INSTANTIATE_TEST_SUITE_P(Escritas, ColetaWebCorteTest, ::testing::Range(0, 4),
                         [](const auto& info) { return "corte_na_escrita_" + std::to_string(info.param); });

int Rodar(const std::string& argumentos, std::string& saida) {
    return teste::RodarComando(std::string(QUODREL_CLI) + " " + argumentos, saida);
}

TEST(QuodrelCliCollect, ColetaEFalhaComCodigos) {
    const auto central = teste::NovoBancoCentral();
    const auto filial = teste::NovoBancoFilial();
    teste::PreencherFilialA(filial);
    teste::Executar(central, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('A', '" + filial + "')");
    std::string saida;
    ASSERT_EQ(Rodar("collect --database " + central + " --quarter 2 --year 2024 --password x", saida), 0) << saida;
    EXPECT_NE(saida.find("Filial 1/1: A"), std::string::npos) << saida;
    TVumoIBDatabase db;
    teste::Configurar(db, central);
    EXPECT_EQ(ConsultarFloat(db, "SELECT TRIMESTRE_ATUAL_MOTO FROM QUODREL WHERE TRIMESTRE = 2 AND ANO = 2024"), 2000);

    teste::Executar(central, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('Z', '/nao/ha.fdb')");
    saida.clear();
    EXPECT_EQ(Rodar("collect --database " + central + " --quarter 2 --year 2024 --password x", saida), 1);
    EXPECT_NE(saida.find("Filial Z (/nao/ha.fdb)"), std::string::npos) << saida;
    saida.clear();
    EXPECT_EQ(Rodar("collect --database " + central + " --quarter 0 --year 2024", saida), 2);
}

}  // namespace
}  // namespace quodrel
