// The unit of work in both database modes: what a change left when it was
// confirmed, abandoned or failed; which of the writer's ways of keeping it
// whole ran; the history's record after the change; and the write guard,
// which never touches a transaction it did not start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Erros.h"
#include "data/GuardaEscrita.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/UnidadeTrabalho.h"
#include "tests/support/BancoTeste.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

class UnidadeTrabalhoTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        banco_ = teste::NovoBancoCentral();
        // Above 99 the table refuses the row, in either mode.
        teste::Executar(banco_, "CREATE TABLE T (N INTEGER CHECK (N < 100))");
        teste::Configurar(db_, banco_);
        if (Web()) {
            servidor_ = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
            db_.CaminhoIni = teste::IniServidorWeb(servidor_->Url());
        }
        q_.SetDatabase(&db_);
    }
    bool Web() const { return GetParam(); }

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

    std::string banco_;
    std::unique_ptr<ServidorWebKiv> servidor_;
    TVumoIBDatabase db_;
    TVumoIBQuery q_;
};

INSTANTIATE_TEST_SUITE_P(Modos, UnidadeTrabalhoTest, ::testing::Bool(),
                         [](const auto& i) { return i.param ? "ServidorWeb" : "Comum"; });

TEST_P(UnidadeTrabalhoTest, ConfirmadaFicaAbandonadaSoNoServidorWeb) {
    {
        UnidadeTrabalho u(db_, 2, 2024);
        EXPECT_EQ(u.Trimestre(), 2);
        EXPECT_EQ(u.Ano(), 2024);
        EXPECT_EQ(u.ValoresNoTexto(), Web());
        EXPECT_EQ(u.UmaRequisicaoPorComando(), Web());
        Inserir(u, 1);
        Inserir(u, 2);
        u.Confirmar();
    }
    EXPECT_EQ(Linhas(), (std::vector<int>{1, 2}));
    {
        UnidadeTrabalho u(db_, 2, 2024);
        Inserir(u, 3);
        EXPECT_EQ(db_.TransacoesAtivas(), Web() ? 0 : 1);
    }
    EXPECT_EQ(db_.TransacoesAtivas(), 0);
    EXPECT_EQ(Linhas(), Web() ? (std::vector<int>{1, 2, 3}) : (std::vector<int>{1, 2}))
        << "an abandoned unit is rolled back; on the server its statement stood by itself";
    EXPECT_EQ(q_.Transaction(), nullptr) << "the statement let go of the unit's transaction";
}

// Each of the writer's ways runs where it belongs: the change itself in a
// transaction, its step-by-step form or its undo where statements commit
// one by one.
TEST_P(UnidadeTrabalhoTest, FormaPassoAPassoEDesfazerSoOndeCadaComandoSeConfirma) {
    std::vector<std::string> passos;
    {
        UnidadeTrabalho u(db_, 2, 2024);
        u.Escrever(
            [&] {
                passos.push_back("mudanca");
                Inserir(u, 1);
            },
            {.passoAPasso =
                 [&] {
                     passos.push_back("passo a passo");
                     Inserir(u, 2);
                 }});
        EXPECT_EQ(u.Reparar([&] {
            passos.push_back("reparo");
            return true;
        }),
                  Web());
        u.Confirmar();
    }
    EXPECT_EQ(passos, Web() ? (std::vector<std::string>{"passo a passo", "reparo"})
                            : (std::vector<std::string>{"mudanca"}));
    EXPECT_EQ(Linhas(), (std::vector<int>{Web() ? 2 : 1}));

    // A change that fails at its second statement leaves what there was.
    passos.clear();
    try {
        UnidadeTrabalho u(db_, 2, 2024);
        u.Escrever(
            [&] {
                Inserir(u, 50);
                Inserir(u, 100);
            },
            {.guardar = [&] { passos.push_back("guardar"); },
             .repor =
                 [&] {
                     passos.push_back("repor");
                     q_.SetSQL("DELETE FROM T WHERE N = 50");
                     u.Executar(q_);
                 }});
        ADD_FAILURE() << "the refused row went through";
    } catch (const EErroQuodrel& e) {
        EXPECT_EQ(std::string(e.what()).find("repostos"), std::string::npos) << e.what();
    }
    EXPECT_EQ(passos, Web() ? (std::vector<std::string>{"guardar", "repor"}) : (std::vector<std::string>{}));
    EXPECT_EQ(Linhas(), (std::vector<int>{Web() ? 2 : 1}));
    EXPECT_EQ(db_.TransacoesAtivas(), 0);
}

// An undo that fails too: the change's error, then what the writer says of it.
TEST_P(UnidadeTrabalhoTest, DesfazerQueFalhaDizOQueFicou) {
    for (const bool comAviso : {false, true}) {
        SCOPED_TRACE(comAviso);
        SemTransacao s{.repor = [] { throw EErroBancoDados("sem conexão", -902, 335544721); }};
        if (comAviso) s.seNaoRepor = [](const std::string& falha) { return " | não reposto: " + falha; };
        try {
            UnidadeTrabalho u(db_, 2, 2024);
            u.Escrever([&] { Inserir(u, 100); }, s);
            ADD_FAILURE() << "the refused row went through";
        } catch (const EErroQuodrel& e) {
            const std::string m = e.what();
            EXPECT_EQ(m.find("não reposto: sem conexão") != std::string::npos, Web() && comAviso) << m;
            EXPECT_NE(m.rfind("sem conexão", 0), 0u) << "the change's own error comes first: " << m;
        }
    }
}

// The record follows the change: in a transaction a refused record takes the
// change with it; on the server the change stands and the error says so.
TEST_P(UnidadeTrabalhoTest, RegistroRecusadoDepoisDaMudanca) {
    try {
        UnidadeTrabalho u(db_, 2, 2024);
        Inserir(u, 7);
        u.Registrar([&] { Inserir(u, 100); }, "As metas foram gravadas");
        u.Confirmar();
        ADD_FAILURE() << "the refused record went through";
    } catch (const EErroQuodrel& e) {
        const std::string m = e.what();
        EXPECT_EQ(m.rfind("As metas foram gravadas, mas o histórico de alterações não: ", 0) == 0, Web()) << m;
    }
    EXPECT_EQ(Linhas(), Web() ? std::vector<int>{7} : std::vector<int>{});
    EXPECT_EQ(db_.TransacoesAtivas(), 0);
}

// The last check before the commit runs where it can still undo everything.
TEST_P(UnidadeTrabalhoTest, UltimaVerificacaoAntesDeConfirmar) {
    int verificacoes = 0;
    try {
        UnidadeTrabalho u(db_, 2, 2024);
        Inserir(u, 8);
        u.Confirmar([&] {
            ++verificacoes;
            throw EErroCancelado();
        });
    } catch (const EErroCancelado&) {
    }
    EXPECT_EQ(verificacoes, Web() ? 0 : 1);
    EXPECT_EQ(Linhas(), Web() ? std::vector<int>{8} : std::vector<int>{});
}

TEST_P(UnidadeTrabalhoTest, RealComoOComandoOGrava) {
    db_.SetConnected(true);
    EXPECT_EQ(UnidadeTrabalho::RealGravado(db_, 83.33333333), Web() ? 83.3333 : 83.33333333);
    EXPECT_EQ(UnidadeTrabalho::RealGravado(db_, 2.5), 2.5);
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
