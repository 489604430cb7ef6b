// The unit of work in both database modes: what a change leaves when it is
// confirmed, abandoned or fails; one writer per quarter (taken, refused with
// who holds it, let go, taken over once its holder is dead, across the two
// modes); what the manager types refused while a collection holds the
// quarter; what a change read checked in its final statement; and the write
// guard, which never touches a transaction it did not start.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "data/Erros.h"
#include "data/GuardaEscrita.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/UnidadeTrabalho.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ServidorIntermediario.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

class UnidadeTrabalhoTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        banco_ = teste::NovoBancoCentral();
        // Above 99 the table refuses the row, in either mode.
        teste::Executar(banco_, "CREATE TABLE T (N INTEGER CHECK (N < 100))");
        servidor_ = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
        Configurar(db_, Web());
        q_.SetDatabase(&db_);
    }
    void TearDown() override {
        UnidadeTrabalho::DefinirGancho({});
        UnidadeTrabalho::DefinirRenovacao(std::chrono::milliseconds(-1));
    }
    bool Web() const { return GetParam(); }

    void Configurar(TVumoIBDatabase& db, bool web) {
        teste::Configurar(db, banco_);
        if (web) db.CaminhoIni = teste::IniServidorWeb(servidor_->Url());
    }

    void Inserir(UnidadeTrabalho& u, int n) {
        q_.SetSQL("INSERT INTO T (N) VALUES (:N)");
        q_.ParamByName("N").AsInteger(n);
        u.Executar(q_);
    }
    // What is stored, read on a connection of its own.
    std::vector<int> Linhas() {
        teste::ConexaoTeste cx(banco_);
        cx.c.q.SetSQL("SELECT N FROM T ORDER BY N");
        cx.c.q.Open();
        std::vector<int> r;
        for (cx.c.q.First(); !cx.c.q.Eof(); cx.c.q.Next()) r.push_back(static_cast<int>(cx.c.q.Fields(0).AsInteger()));
        return r;
    }
    double Contar(const std::string& sql) { return teste::ConsultarFloat(banco_, sql); }

    std::string banco_;
    std::unique_ptr<ServidorWebKiv> servidor_;
    TVumoIBDatabase db_;
    TVumoIBQuery q_;
};

INSTANTIATE_TEST_SUITE_P(Modos, UnidadeTrabalhoTest, ::testing::Bool(),
                         [](const auto& i) { return i.param ? "ServidorWeb" : "Comum"; });

TEST_P(UnidadeTrabalhoTest, ConfirmadaFicaAbandonadaNaoDeixaNada) {
    {
        UnidadeTrabalho u(db_, 2, 2024);
        EXPECT_EQ(u.Trimestre(), 2);
        EXPECT_EQ(u.Ano(), 2024);
        EXPECT_EQ(u.ValoresNoTexto(), Web());
        EXPECT_EQ(u.UmaRequisicaoPorComando(), Web());
        u.Escrever([&] {
            Inserir(u, 1);
            Inserir(u, 2);
        });
        u.Confirmar();
    }
    EXPECT_EQ(Linhas(), (std::vector<int>{1, 2}));
    {
        UnidadeTrabalho u(db_, 2, 2024);
        u.Escrever([&] { Inserir(u, 3); });
        EXPECT_EQ(db_.TransacoesAtivas(), Web() ? 0 : 1);
    }
    EXPECT_EQ(db_.TransacoesAtivas(), 0);
    EXPECT_EQ(Linhas(), (std::vector<int>{1, 2})) << "an abandoned unit leaves nothing, in either mode";
    EXPECT_EQ(q_.Transaction(), nullptr) << "the statement is back on the transaction it had";
}

// A change refused at its second statement leaves what there was, and the
// web server saw the change as one statement.
TEST_P(UnidadeTrabalhoTest, FalhaNoSegundoComandoDeixaTudoComoEstava) {
    const size_t antes = servidor_->Requisicoes().size();
    try {
        UnidadeTrabalho u(db_, 2, 2024);
        u.Escrever([&] {
            Inserir(u, 50);
            Inserir(u, 100);
        });
        u.Confirmar();
        ADD_FAILURE() << "the refused row went through";
    } catch (const EErroQuodrel& e) {
        EXPECT_NE(std::string(e.what()).find("CHECK"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Linhas(), std::vector<int>{});
    EXPECT_EQ(db_.TransacoesAtivas(), 0);
    if (Web()) {
        const auto r = servidor_->Requisicoes();
        ASSERT_GT(r.size(), antes);
        EXPECT_EQ(r.back().at("q").rfind("EXECUTE BLOCK", 0), 0u) << r.back().at("q");
        EXPECT_NE(r.back().at("q").find("VALUES (50)"), std::string::npos);
        EXPECT_NE(r.back().at("q").find("VALUES (100)"), std::string::npos);
    }
}

// The last check before the commit runs where it can still undo everything.
TEST_P(UnidadeTrabalhoTest, UltimaVerificacaoAntesDeConfirmar) {
    int verificacoes = 0;
    try {
        UnidadeTrabalho u(db_, 2, 2024);
        u.Escrever([&] { Inserir(u, 8); });
        u.Confirmar([&] {
            ++verificacoes;
            throw EErroCancelado();
        });
    } catch (const EErroCancelado&) {
    }
    EXPECT_EQ(verificacoes, 1);
    EXPECT_EQ(Linhas(), std::vector<int>{});
}

TEST_P(UnidadeTrabalhoTest, RealComoOComandoOGrava) {
    db_.SetConnected(true);
    EXPECT_EQ(UnidadeTrabalho::RealGravado(db_, 83.33333333), Web() ? 83.3333 : 83.33333333);
    EXPECT_EQ(UnidadeTrabalho::RealGravado(db_, 2.5), 2.5);
}

// "(ANA, estação PC1, desde 09:30)."
const std::regex kQuemDesde(R"(\(ANA, estação PC1, desde \d\d:\d\d\)\.)");

// A second writer of the quarter is refused at once, told who holds it; in
// the other mode too; once the first is done the quarter is free again.
TEST_P(UnidadeTrabalhoTest, SegundoEscritorRecusadoNaHoraNosDoisModos) {
    for (const bool outroWeb : {false, true}) {
        SCOPED_TRACE(outroWeb ? "the second on the web server" : "the second on the database client");
        TVumoIBDatabase outro;
        Configurar(outro, outroWeb);
        {
            UnidadeTrabalho u(db_, 4, 2026);
            u.Tomar(kOperacaoColeta, "ANA", "PC1");
            try {
                UnidadeTrabalho v(outro, 4, 2026, Vez::Livre, "Os parâmetros não foram gravados.");
                v.Tomar(kOperacaoParametros, "RUI", "PC2");
                ADD_FAILURE() << "two writers took the quarter";
            } catch (const EErroOcupado& e) {
                const std::string m = e.what();
                EXPECT_EQ(m.rfind("Os parâmetros não foram gravados. A coleta do 4º Trimestre de 2026 já está em "
                                  "andamento (ANA, estação PC1, desde ", 0),
                          0u)
                    << m;
                EXPECT_TRUE(std::regex_search(m, kQuemDesde)) << m;
                EXPECT_EQ(m.find("fica livre") != std::string::npos, Web()) << "only a lease expires: " << m;
            }
            // Another quarter is nobody's.
            UnidadeTrabalho w(outro, 3, 2026);
            w.Tomar(kOperacaoCopia, "RUI", "PC2");
            w.Confirmar();
            u.Escrever([&] { Inserir(u, 1); });
            u.Confirmar();
        }
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM QUODREL_OCUPACAO WHERE MODO <> 'ANONIMA'"), 0) << "let go at the end";
        UnidadeTrabalho v(outro, 4, 2026);
        v.Tomar(kOperacaoParametros, "RUI", "PC2");
        v.Confirmar();
    }
    EXPECT_EQ(db_.TransacoesAtivas(), 0);
}

// A holder that died: the ordinary mode's row is free as soon as nobody holds
// its lock; a lease stands until it has not been renewed for the stated time.
TEST_P(UnidadeTrabalhoTest, EscritorMortoLiberaOTrimestre) {
    teste::Executar(banco_, "INSERT INTO QUODREL_OCUPACAO (TRIMESTRE, ANO, OPERACAO, USUARIO, ESTACAO, DESDE, "
                            "RENOVADA, MODO, FICHA) VALUES (4, 2026, 'COLETA', 'ANA', 'PC1', CURRENT_TIMESTAMP, "
                            "CURRENT_TIMESTAMP, 'TRANSACAO', 'MORTA')");
    {
        UnidadeTrabalho u(db_, 4, 2026);
        u.Tomar(kOperacaoColeta, "RUI", "PC2");
        u.Confirmar();
    }
    teste::Executar(banco_, "INSERT INTO QUODREL_OCUPACAO (TRIMESTRE, ANO, OPERACAO, USUARIO, ESTACAO, DESDE, "
                            "RENOVADA, MODO, FICHA) VALUES (4, 2026, 'COLETA', 'ANA', 'PC1', CURRENT_TIMESTAMP, "
                            "DATEADD(-250 SECOND TO CURRENT_TIMESTAMP), 'PRAZO', 'LEASE')");
    {
        UnidadeTrabalho u(db_, 4, 2026);
        EXPECT_THROW(u.Tomar(kOperacaoColeta, "RUI", "PC2"), EErroOcupado) << "a lease renewed 250 s ago stands";
    }
    teste::Executar(banco_, "UPDATE QUODREL_OCUPACAO SET RENOVADA = DATEADD(-" +
                                std::to_string(kSegundosPrazoOcupacao + 1) + " SECOND TO CURRENT_TIMESTAMP)");
    UnidadeTrabalho u(db_, 4, 2026);
    u.Tomar(kOperacaoColeta, "RUI", "PC2");
    u.Confirmar();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM QUODREL_OCUPACAO WHERE MODO <> 'ANONIMA'"), 0);
}

// A long run keeps its lease: renewed while it works, it is not taken over
// however long ago it began.
TEST_P(UnidadeTrabalhoTest, ColetaLongaRenovaOPrazo) {
    if (!Web()) GTEST_SKIP() << "a lock needs no renewal";
    UnidadeTrabalho::DefinirRenovacao(std::chrono::milliseconds(0));
    UnidadeTrabalho u(db_, 4, 2026);
    u.Tomar(kOperacaoColeta, "ANA", "PC1");
    const std::string envelhecer = "UPDATE QUODREL_OCUPACAO SET RENOVADA = DATEADD(-" +
                                   std::to_string(kSegundosPrazoOcupacao + 60) + " SECOND TO CURRENT_TIMESTAMP)";
    teste::Executar(banco_, envelhecer);
    u.Renovar();
    TVumoIBDatabase outro;
    Configurar(outro, true);
    {
        UnidadeTrabalho v(outro, 4, 2026);
        EXPECT_THROW(v.Tomar(kOperacaoColeta, "RUI", "PC2"), EErroOcupado) << "renewed: it stands";
    }
    // Not renewed past the expiry, it is taken over, and its holder's final
    // statement is refused: nothing of it is written.
    teste::Executar(banco_, envelhecer);
    UnidadeTrabalho v(outro, 4, 2026);
    v.Tomar(kOperacaoColeta, "RUI", "PC2");
    u.Escrever([&] { Inserir(u, 1); });
    try {
        u.Confirmar();
        ADD_FAILURE() << "a lost lease wrote";
    } catch (const EErroOcupado& e) {
        EXPECT_NE(std::string(e.what()).find("(RUI, estação PC2"), std::string::npos) << e.what();
    }
    v.Confirmar();
    UnidadeTrabalho::DefinirRenovacao(std::chrono::milliseconds(-1));
    EXPECT_EQ(Linhas(), std::vector<int>{});
}

// A brief save keeps its row inside its transaction: whoever it refuses in
// those moments is told that someone is saving, never the name a dead
// writer's row still carries; the dead row goes with the first save.
TEST_P(UnidadeTrabalhoTest, GravacaoBreveNaoEmprestaONomeDeUmMorto) {
    teste::Executar(banco_, "INSERT INTO QUODREL_OCUPACAO (TRIMESTRE, ANO, OPERACAO, USUARIO, ESTACAO, DESDE, "
                            "RENOVADA, MODO, FICHA) VALUES (4, 2026, 'COLETA', 'MORTO', 'PC9', CURRENT_TIMESTAMP, "
                            "CURRENT_TIMESTAMP, 'TRANSACAO', 'MORTA')");
    TVumoIBDatabase outro;
    Configurar(outro, false);
    UnidadeTrabalho u(outro, 4, 2026);
    u.Tomar(kOperacaoParametros, "ANA", "PC1");
    try {
        UnidadeTrabalho v(db_, 4, 2026, Vez::Livre, "Os parâmetros não foram gravados.");
        v.Tomar(kOperacaoParametros, "RUI", "PC2");
        ADD_FAILURE() << "two writers took the quarter";
    } catch (const EErroOcupado& e) {
        EXPECT_EQ(std::string(e.what()), "Os parâmetros não foram gravados. Outro usuário está gravando dados do 4º "
                                         "Trimestre de 2026 neste momento. Tente de novo em instantes.");
    }
    u.Confirmar();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM QUODREL_OCUPACAO WHERE MODO <> 'ANONIMA'"), 0);
}

// What the manager types waits for nothing but a collection: refused while
// one holds the quarter (whichever mode either side is in), not during a
// save of parameters.
TEST_P(UnidadeTrabalhoTest, LancamentoRecusadoDuranteAColeta) {
    teste::Executar(banco_, "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, META_VENDA) VALUES ('A', 4, 2026, 1)");
    auto gravarMeta = [&](TVumoIBDatabase& db, double v) {
        TVumoIBQuery q;
        q.SetDatabase(&db);
        UnidadeTrabalho u(db, 4, 2026, Vez::Lancamento, "As metas não foram gravadas.");
        u.Escrever([&] {
            q.SetSQL("UPDATE QUODREL SET META_VENDA = :V WHERE TRIMESTRE = 4 AND ANO = 2026 AND FILIAL = 'A'");
            q.ParamByName("V").AsFloat(v);
            u.Executar(q);
        });
        u.Confirmar();
    };
    for (const bool outroWeb : {false, true}) {
        SCOPED_TRACE(outroWeb ? "the entry on the web server" : "the entry on the database client");
        TVumoIBDatabase outro;
        Configurar(outro, outroWeb);
        {
            UnidadeTrabalho u(db_, 4, 2026);
            u.Tomar(kOperacaoParametros, "ANA", "PC1");
            gravarMeta(outro, 2);
            u.Confirmar();
        }
        {
            UnidadeTrabalho u(db_, 4, 2026);
            u.Tomar(kOperacaoColeta, "ANA", "PC1");
            try {
                gravarMeta(outro, 3);
                ADD_FAILURE() << "the goal was saved during the collection";
            } catch (const EErroOcupado& e) {
                const std::string m = e.what();
                EXPECT_EQ(m.rfind("As metas não foram gravadas. A coleta do 4º Trimestre de 2026 já está em "
                                  "andamento (ANA, estação PC1, desde ", 0),
                          0u)
                    << m;
            }
            u.Confirmar();
        }
        EXPECT_EQ(Contar("SELECT META_VENDA FROM QUODREL WHERE FILIAL = 'A'"), 2);
        gravarMeta(outro, 4);
        EXPECT_EQ(Contar("SELECT META_VENDA FROM QUODREL WHERE FILIAL = 'A'"), 4);
    }
}

// What a change read is what it replaced: in the ordinary mode the rows stay
// locked; on the web server a change that meanwhile met other values is made
// again on them.
TEST_P(UnidadeTrabalhoTest, OQueSeLeuEhOQueSeSubstitui) {
    teste::Executar(banco_, "INSERT INTO T (N) VALUES (1)");
    TVumoIBDatabase outro;
    Configurar(outro, false);
    TVumoIBQuery leitura;
    leitura.SetDatabase(&db_);
    std::vector<int> lidos;
    int vezes = 0;
    UnidadeTrabalho u(db_, 2, 2024);
    u.Escrever([&] {
        ++vezes;
        u.Ler(leitura, "T", "N", "N < :LIMITE", [](TVumoIBQuery& q) { q.ParamByName("LIMITE").AsInteger(50); });
        lidos.push_back(static_cast<int>(leitura.FieldByName("N").AsInteger()));
        q_.SetSQL("UPDATE T SET N = N + 10 WHERE N < 50");
        u.Executar(q_);
        if (vezes == 1) {
            // Another user changes the row between the read and the change.
            try {
                teste::Executar(banco_, "UPDATE T SET N = 2");
                EXPECT_TRUE(Web()) << "the read row was not locked";
            } catch (const EErroBancoDados& e) {
                EXPECT_FALSE(Web());
                EXPECT_EQ(e.Motivo(), MotivoBanco::Conflito) << e.what();
            }
        }
    });
    u.Confirmar();
    EXPECT_EQ(lidos, Web() ? (std::vector<int>{1, 2}) : (std::vector<int>{1})) << "read again after the change";
    EXPECT_EQ(Linhas(), std::vector<int>{Web() ? 12 : 11});
}

// What a change staged goes when the unit does not end confirmed; a change
// too large for one statement is staged and made live by its final one.
TEST_P(UnidadeTrabalhoTest, EncenadoSaiQuandoAUnidadeDesiste) {
    TVumoIBQuery encenar;
    encenar.SetDatabase(&db_);
    {
        UnidadeTrabalho u(db_, 2, 2024);
        u.Escrever([&] {
            encenar.SetSQL("INSERT INTO T (N) VALUES (-1)");
            u.Encenar(encenar, "DELETE FROM T WHERE N = -1");
            EXPECT_EQ(Linhas(), Web() ? std::vector<int>{-1} : std::vector<int>{}) << "staged at once on the server";
            Inserir(u, 5);
        });
    }
    EXPECT_EQ(Linhas(), std::vector<int>{});
    EXPECT_TRUE(UnidadeTrabalho(db_, 2, 2024).Cabe(1000));
    EXPECT_EQ(UnidadeTrabalho(db_, 2, 2024).Cabe(1000000), !Web());
}

// The final statement's answer lost on the way: the quarter it let go says it ran.
TEST_P(UnidadeTrabalhoTest, RespostaPerdidaDoComandoFinal) {
    if (!Web()) GTEST_SKIP() << "only a request can lose its answer";
    for (const bool roda : {false, true}) {
        SCOPED_TRACE(roda ? "ran, answer lost" : "never arrived");
        bool cortar = false;
        teste::ServidorIntermediario meio(servidor_->Porta(), [&](const httplib::Request& req) {
            if (!cortar || req.get_param_value("q").find("INSERT INTO T") == std::string::npos) return 0;
            if (roda) {
                httplib::Client c("127.0.0.1", servidor_->Porta());
                c.Post(req.path, req.body, "application/x-www-form-urlencoded");
            }
            return 502;
        });
        TVumoIBDatabase db;
        teste::Configurar(db, banco_);
        db.CaminhoIni = teste::IniServidorWeb(meio.Url());
        TVumoIBQuery q;
        q.SetDatabase(&db);
        const auto antes = Linhas();
        try {
            UnidadeTrabalho u(db, 4, 2026);
            u.Tomar(kOperacaoParametros, "ANA", "PC1");
            u.Escrever([&] {
                q.SetSQL("INSERT INTO T (N) VALUES (7)");
                u.Executar(q);
            });
            cortar = true;
            u.Confirmar();
            EXPECT_TRUE(roda) << "said done when nothing was written";
        } catch (const EErroTransporte& e) {
            EXPECT_FALSE(roda) << "said failed when it was written: " << e.what();
        }
        cortar = false;
        auto esperado = antes;
        if (roda) esperado.push_back(7);
        EXPECT_EQ(Linhas(), esperado);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM QUODREL_OCUPACAO WHERE MODO <> 'ANONIMA'"), 0);
    }
}

// The hook for tests numbers the statements of a thread and may stop one.
TEST_P(UnidadeTrabalhoTest, GanchoNumeraOsComandos) {
    std::vector<int> vistos;
    UnidadeTrabalho::DefinirGancho([&](int n, const std::string& sql) {
        vistos.push_back(n);
        if (sql.find("INSERT INTO T") != std::string::npos) throw EErroCancelado();
    });
    EXPECT_THROW(
        {
            UnidadeTrabalho u(db_, 2, 2024);
            u.Escrever([&] { Inserir(u, 9); });
            u.Confirmar();
        },
        EErroCancelado);
    EXPECT_FALSE(vistos.empty());
    EXPECT_EQ(vistos.back(), static_cast<int>(vistos.size()));
    EXPECT_EQ(Linhas(), std::vector<int>{});
}

// A transaction someone else started is refused, and left with its work.
TEST(GuardaEscrita, RecusaATransacaoQueJaEstaEmAndamento) {
    const std::string banco = teste::NovoBancoCentral();
    teste::Executar(banco, "CREATE TABLE T (N INTEGER)");
    teste::ConexaoTeste cx(banco);
    cx.c.tr.StartTransaction();
    cx.c.q.SetSQL("INSERT INTO T (N) VALUES (1)");
    cx.c.q.ExecSQL();
    try {
        GuardaEscrita g(cx.c.tr);
        ADD_FAILURE() << "the guard took a transaction in progress";
    } catch (const EErroDataSet& e) {
        EXPECT_NE(std::string(e.what()).find("já está em andamento"), std::string::npos) << e.what();
    }
    ASSERT_TRUE(cx.c.tr.Active()) << "nothing was rolled back";
    cx.c.tr.Commit();
    EXPECT_EQ(teste::ConsultarFloat(banco, "SELECT COUNT(*) FROM T"), 1);

    // Its own transaction it rolls back unless confirmed.
    {
        GuardaEscrita g(cx.c.tr);
        cx.c.q.ExecSQL();
    }
    EXPECT_FALSE(cx.c.tr.Active());
    EXPECT_EQ(teste::ConsultarFloat(banco, "SELECT COUNT(*) FROM T"), 1);
}

}  // namespace
}  // namespace quodrel
