// A closed quarter, in both database modes: every write into it refused
// before anything is written, the database unchanged; the triggers refusing
// what gets past the module (another program, rows staged after the module
// looked); reopened with a reason, written again; the history of both; and
// the signature catching a row changed while the triggers were off.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "data/Erros.h"
#include "data/FechamentoTrimestre.h"
#include "data/UnidadeTrabalho.h"
#include "session/AssinaturaFechamento.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/EstadoTrimestre.h"
#include "tests/support/ParametrosTeste.h"
#include "tests/support/Processo.h"
#include "tests/support/SessaoTeste.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

constexpr int kQ = 4, kY = 2026;
const std::string kFrase = "O 4º Trimestre de 2026 está fechado desde ";

// Two branches with what was typed for them, the quarter's parameters and
// those of the quarter before; open.
std::string Modelo() {
    const std::string b = teste::NovoBancoCentral();
    teste::ExecutarTodos(b, teste::FiliaisVaziasAeB());
    teste::ExecutarTodos(b, {
        "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, TRIMESTRE_ATUAL_GERAL, META_VENDA_BIKE, META_VENDA, OBS, "
        "EXPECTATIVA_GERAL, ATUALIZADO) VALUES ('A', 4, 2026, 12000, 5000, 9000, 'observação', 7.5, '2026-12-20')",
        "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO, TRIMESTRE_ATUAL_GERAL, META_VENDA_BIKE, ATUALIZADO) "
        "VALUES ('B', 4, 2026, 8000.25, 300, '2026-12-20')",
    });
    SessaoTrimestre s;
    teste::Configurar(s, b);
    s.GravarParametros(kQ, kY, teste::ParametrosDeExemplo(0));
    s.GravarParametros(kQ - 1, kY, teste::ParametrosDeExemplo(500));
    return b;
}

std::string NovoBanco() {
    static const std::string modelo = Modelo();
    return teste::CopiaDoBanco(modelo);
}

OpcoesColeta OpcoesColetaTeste() {
    OpcoesColeta o;
    o.hoje = [] { return DataDe(2026, 12, 24); };
    return o;
}

class FechamentoTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) servidor_ = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
        banco_ = NovoBanco();
    }
    // A session of its own on the database, in the mode of the case.
    std::unique_ptr<SessaoTrimestre> Sessao(const char* usuario = "ANA") {
        auto s = std::make_unique<SessaoTrimestre>();
        teste::Configurar(*s, banco_);
        if (servidor_) s->DefinirIni(teste::IniServidorWeb(servidor_->Url()));
        s->DefinirUsuario(usuario);
        return s;
    }
    std::string Ini() const {
        return servidor_ ? teste::IniServidorWeb(servidor_->Url()) : teste::IniAusente();
    }
    std::unique_ptr<ServidorWebKiv> servidor_;
    std::string banco_;
};
INSTANTIATE_TEST_SUITE_P(Modos, FechamentoTest, ::testing::Bool(),
                         [](const auto& i) { return i.param ? "ServidorWeb" : "Comum"; });

// A write into the closed quarter: what it does to a session.
struct Escrita {
    const char* nome;
    std::function<void(SessaoTrimestre&)> escrever;
};

const std::vector<Escrita>& Escritas() {
    static const std::vector<Escrita> e = {
        {"coleta", [](SessaoTrimestre& s) { s.Coletar(kQ, kY, OpcoesColetaTeste()); }},
        {"metas",
         [](SessaoTrimestre& s) {
             s.AbrirResultados(kQ, kY);
             s.GravarMetas("A", {111, 222, 333, 444});
         }},
        {"obs",
         [](SessaoTrimestre& s) {
             s.AbrirResultados(kQ, kY);
             s.GravarObs("B", "depois de pago");
         }},
        {"expectativas",
         [](SessaoTrimestre& s) {
             s.AbrirResultados(kQ, kY);
             s.GravarExpectativas({1, 2, 3, 4});
         }},
        {"parametros", [](SessaoTrimestre& s) { s.GravarParametros(kQ, kY, teste::ParametrosDeExemplo(100)); }},
        {"copia para ele", [](SessaoTrimestre& s) { s.CopiarIndices(kQ - 1, kY, Sentido::Posterior); }},
    };
    return e;
}

TEST_P(FechamentoTest, CadaEscritaRecusadaAntesDeTudoEOBancoIntacto) {
    auto ana = Sessao("ANA");
    const FechamentoTrimestre f = ana->FecharTrimestre(kQ, kY);
    EXPECT_EQ(f.filiais, 2);
    EXPECT_EQ(f.usuario, "ANA");
    EXPECT_EQ(f.assinatura.size(), 64u);
    ana.reset();
    const auto antes = teste::ConteudoDoBanco(banco_);
    for (const Escrita& e : Escritas()) {
        SCOPED_TRACE(e.nome);
        auto s = Sessao("RUI");
        int comandos = 0;
        UnidadeTrabalho::DefinirGancho([&](int, const std::string&) { ++comandos; });
        try {
            e.escrever(*s);
            ADD_FAILURE() << "written into a closed quarter";
        } catch (const EErroFechado& erro) {
            EXPECT_NE(std::string(erro.what()).find(kFrase), std::string::npos) << erro.what();
            EXPECT_NE(std::string(erro.what()).find("(ANA). Reabra-o para alterar."), std::string::npos) << erro.what();
        }
        UnidadeTrabalho::DefinirGancho({});
        // The web server is asked by the first request that would change anything.
        if (!GetParam()) EXPECT_EQ(comandos, 0) << "refused before any statement was sent";
        EXPECT_TRUE(teste::ConteudoDoBanco(banco_) == antes);
    }
    // Opening and ranking it, by concept and by award, store no IDX_GERAL.
    {
        auto s = Sessao("RUI");
        s->AbrirTrimestre(kQ, kY);
        s->Classificar("PREMIACAO_TOTAL");
        EXPECT_TRUE(s->SituacaoFechamentoAberto().Fechado());
        EXPECT_TRUE(s->SituacaoFechamentoAberto().Confere());
    }
    EXPECT_TRUE(teste::ConteudoDoBanco(banco_) == antes);
    // A copy from the closed quarter onto an open one reads it only.
    Sessao("RUI")->CopiarIndices(kQ, kY, Sentido::Anterior);
    EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT COUNT(*) FROM CONFIG_QUODREL WHERE TRIMESTRE = 3 AND ANO = 2026"),
              18);
}

// What gets past the module: another program's statements, and a writer
// whose quarter was closed after it looked (its staged rows included).
TEST_P(FechamentoTest, OsGatilhosRecusamOQuePassaPeloModulo) {
    Sessao("ANA")->FecharTrimestre(kQ, kY);
    const auto antes = teste::ConteudoDoBanco(banco_);
    for (const char* sql : {
             "UPDATE QUODREL SET IDX_GERAL = 1 WHERE TRIMESTRE = 4 AND ANO = 2026",
             "DELETE FROM QUODREL WHERE TRIMESTRE = 4 AND ANO = 2026",
             "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO) VALUES ('C', 4, 2026)",
             "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO) VALUES ('C', -4, -2026)",
             "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO) VALUES ('C', -8, -2026)",
             "UPDATE QUODREL SET TRIMESTRE = 3 WHERE TRIMESTRE = 4 AND ANO = 2026",
             "UPDATE CONFIG_QUODREL SET AZUL = 0 WHERE TRIMESTRE = 4 AND ANO = 2026",
             "DELETE FROM CONFIG_QUODREL WHERE TRIMESTRE = 4 AND ANO = 2026",
             "INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO) VALUES (-4, -2026, 'X')",
             "UPDATE PESOS_QUODREL SET PESO1 = 0 WHERE TRIMESTRE = 4 AND ANO = 2026",
             "INSERT INTO PESOS_QUODREL (TRIMESTRE, ANO) VALUES (4, 2026)",
         }) {
        SCOPED_TRACE(sql);
        try {
            teste::Executar(banco_, sql);
            ADD_FAILURE() << "the database took it";
        } catch (const EErroQuodrel& e) {
            EXPECT_TRUE(EhExcecaoNomeada(e, kExcecaoFechado)) << e.what();
            EXPECT_EQ(TextoExcecaoNomeada(e, kExcecaoFechado).rfind(kFrase, 0), 0u) << e.what();
        }
    }
    EXPECT_TRUE(teste::ConteudoDoBanco(banco_) == antes);
    // What a dead writer left aside may still be cleared; other quarters are free.
    EXPECT_NO_THROW(teste::Executar(banco_, "DELETE FROM QUODREL WHERE TRIMESTRE = -4 AND ANO = -2026"));
    EXPECT_NO_THROW(teste::Executar(banco_, "UPDATE QUODREL SET IDX_GERAL = 1 WHERE TRIMESTRE = 3 AND ANO = 2026"));

    // A collection of another quarter goes on; one of this quarter that
    // looked before it was closed is refused by its first staged row.
    Sessao("RUI")->Coletar(1, 2027, OpcoesColetaTeste());
    Sessao("ANA")->ReabrirTrimestre(kQ, kY, "teste");
    auto s = Sessao("RUI");
    bool fechou = false;
    UnidadeTrabalho::DefinirGancho([&](int, const std::string&) {
        if (fechou) return;
        fechou = true;
        teste::Executar(banco_, "INSERT INTO QUODREL_FECHAMENTO (TRIMESTRE, ANO, USUARIO, PREMIACAO_TOTAL, FILIAIS, "
                                "ASSINATURA) VALUES (4, 2026, 'OUTRO', 0, 2, '" + std::string(64, '0') + "')");
    });
    const auto depoisDeReaberto = teste::EstadoTrimestre(banco_, kQ, kY);
    EXPECT_THROW(s->Coletar(kQ, kY, OpcoesColetaTeste()), EErroFechado);
    UnidadeTrabalho::DefinirGancho({});
    EXPECT_TRUE(fechou);
    EXPECT_EQ(teste::EstadoTrimestre(banco_, kQ, kY), depoisDeReaberto);
    EXPECT_EQ(teste::Encenados(banco_), 0);
}

// Close, reopen with a reason, write again; the history of both; the
// command line's words and exit codes.
TEST_P(FechamentoTest, FecharReabrirComMotivoEHistorico) {
    auto s = Sessao("ANA");
    const ResumoTrimestre r = s->ResumoParaFechar(kQ, kY);
    const FechamentoTrimestre f = s->FecharTrimestre(kQ, kY);
    EXPECT_EQ(f.premiacaoTotal, r.premiacao);
    EXPECT_EQ(f.filiais, r.linhas);
    EXPECT_EQ(s->LerFechamento(kQ, kY)->assinatura, f.assinatura);
    try {
        s->FecharTrimestre(kQ, kY);
        ADD_FAILURE() << "closed twice";
    } catch (const EErroFechado& e) {
        EXPECT_EQ(std::string(e.what()).rfind(kFrase, 0), 0u) << e.what();
    }
    EXPECT_THROW(s->ReabrirTrimestre(kQ, kY, "   "), EErroEntrada);
    EXPECT_TRUE(s->LerFechamento(kQ, kY));
    s->ReabrirTrimestre(kQ, kY, "meta da filial A corrigida");
    EXPECT_FALSE(s->LerFechamento(kQ, kY));
    try {
        s->ReabrirTrimestre(kQ, kY, "de novo");
        ADD_FAILURE() << "reopened an open quarter";
    } catch (const EErroFechado& e) {
        EXPECT_STREQ(e.what(), "O 4º Trimestre de 2026 não está fechado.");
    }
    s->AbrirResultados(kQ, kY);
    EXPECT_NO_THROW(s->GravarMetas("A", {1, 2, 3, 4}));
    EXPECT_EQ(teste::ConsultarFloat(banco_, "SELECT META_VENDA FROM QUODREL WHERE FILIAL = 'A' AND TRIMESTRE = 4"), 4);

    const auto reabertura = s->LerHistorico({kQ, kY, "", "REABERTURA"});
    ASSERT_EQ(reabertura.size(), 1u);
    EXPECT_EQ(reabertura[0].novo, "meta da filial A corrigida");
    EXPECT_EQ(reabertura[0].usuario, "ANA");
    ASSERT_TRUE(reabertura[0].anterior);
    EXPECT_EQ(reabertura[0].anterior->rfind("fechado em ", 0), 0u);
    const auto fechamento = s->LerHistorico({kQ, kY, "", "FECHAMENTO"});
    ASSERT_EQ(fechamento.size(), 1u);
    ASSERT_TRUE(fechamento[0].novo);
    EXPECT_NE(fechamento[0].novo->find(f.assinatura), std::string::npos);
    EXPECT_LT(fechamento[0].id, reabertura[0].id);

    // An empty quarter cannot be closed.
    try {
        s->FecharTrimestre(1, 2020);
        ADD_FAILURE() << "closed an empty quarter";
    } catch (const EErroFechado& e) {
        EXPECT_STREQ(e.what(), "Trimestre sem dados não pode ser fechado.");
    }
    EXPECT_FALSE(s->LerFechamento(1, 2020));
}

// A row changed with the triggers off: the next opening says which branch
// and which table no longer match; the command line exits 3.
TEST_P(FechamentoTest, AssinaturaApontaOQueMudouPorFora) {
    Sessao("ANA")->FecharTrimestre(kQ, kY);
    EXPECT_TRUE(Sessao()->ConferirFechamento(kQ, kY).Confere());
    {
        // The same text from the other mode: a quarter closed through the web
        // server checks out through the database client.
        SessaoTrimestre comum;
        teste::Configurar(comum, banco_);
        EXPECT_TRUE(comum.ConferirFechamento(kQ, kY).Confere());
    }
    teste::Executar(banco_, "ALTER TRIGGER QUODREL_FECHADO_RESULTADOS INACTIVE");
    teste::Executar(banco_, "ALTER TRIGGER QUODREL_FECHADO_PESOS INACTIVE");
    teste::Executar(banco_, "UPDATE QUODREL SET TRIMESTRE_ATUAL_GERAL = 8000.250000001 WHERE FILIAL = 'B' AND TRIMESTRE = 4");
    teste::Executar(banco_, "UPDATE PESOS_QUODREL SET SALARIO3 = SALARIO3 + 1 WHERE TRIMESTRE = 4 AND ANO = 2026");
    teste::Executar(banco_, "ALTER TRIGGER QUODREL_FECHADO_RESULTADOS ACTIVE");
    teste::Executar(banco_, "ALTER TRIGGER QUODREL_FECHADO_PESOS ACTIVE");
    auto s = Sessao();
    s->AbrirTrimestre(kQ, kY);
    const SituacaoFechamento& sit = s->SituacaoFechamentoAberto();
    EXPECT_TRUE(sit.Fechado());
    EXPECT_EQ(sit.diferencas, (std::vector<std::string>{"filial B", "pesos e salários (PESOS_QUODREL)"}));
    s.reset();

    std::string saida;
    const std::string cli = "QUODREL_KIV_INI=" + Ini() + " " + std::string(QUODREL_CLI) +
                            " trimestre situacao --quarter 4 --year 2026 --password x --database " + banco_;
    EXPECT_EQ(teste::RodarComando(cli, saida), 3) << saida;
    EXPECT_EQ(saida.rfind("fechado em ", 0), 0u) << saida;
    EXPECT_NE(saida.find("filial B, pesos e salários (PESOS_QUODREL)"), std::string::npos) << saida;
}

// The command line: fechar, situacao, the writes it refuses (parametros
// importar) and reabrir's reason, in the mode of the case.
TEST_P(FechamentoTest, LinhaDeComando) {
    const std::string cli = "QUODREL_KIV_INI=" + Ini() + " " + std::string(QUODREL_CLI) + " ";
    const std::string onde = " --quarter 4 --year 2026 --user SYSDBA --password x --database " + banco_;
    std::string saida;
    ASSERT_EQ(teste::RodarComando(cli + "trimestre situacao" + onde, saida), 0) << saida;
    EXPECT_EQ(saida, "aberto\n");
    const std::string arquivo = teste::NovoCaminho("parametros") + ".json";
    saida.clear();
    ASSERT_EQ(teste::RodarComando(cli + "parametros exportar" + onde + " --saida " + arquivo, saida), 0) << saida;
    saida.clear();
    ASSERT_EQ(teste::RodarComando(cli + "trimestre fechar" + onde, saida), 0) << saida;
    saida.clear();
    ASSERT_EQ(teste::RodarComando(cli + "trimestre situacao" + onde, saida), 0) << saida;
    EXPECT_EQ(saida.rfind("fechado em ", 0), 0u) << saida;
    EXPECT_NE(saida.find(" por SYSDBA\n"), std::string::npos) << saida;
    saida.clear();
    EXPECT_EQ(teste::RodarComando(cli + "trimestre fechar" + onde, saida), 1) << saida;

    const auto antes = teste::ConteudoDoBanco(banco_);
    for (const std::string& escrita : std::vector<std::string>{"parametros importar" + onde + " --entrada " + arquivo,
                                      "parametros copiar --para posterior" + onde + " --quarter 3",
                                      "collect" + onde}) {
        SCOPED_TRACE(escrita);
        saida.clear();
        EXPECT_EQ(teste::RodarComando(cli + escrita, saida), 1) << saida;
        EXPECT_NE(saida.find(kFrase), std::string::npos) << saida;
    }
    // isql, as any other program would (in the web-server mode the server
    // holds the embedded database).
    saida.clear();
    if (!servidor_) teste::RodarComando("echo \"UPDATE QUODREL SET OBS = 'x' WHERE TRIMESTRE = 4 AND ANO = 2026; COMMIT;\" | "
                        "isql-fb -q -ch UTF8 -user SYSDBA " + banco_, saida);
    if (!servidor_) EXPECT_NE(saida.find("QUODREL_FECHADO"), std::string::npos) << saida;
    EXPECT_TRUE(teste::ConteudoDoBanco(banco_) == antes);

    saida.clear();
    EXPECT_EQ(teste::RodarComando(cli + "trimestre reabrir" + onde, saida), 2) << saida;
    saida.clear();
    EXPECT_EQ(teste::RodarComando(cli + "trimestre reabrir --motivo ' '" + onde, saida), 2) << saida;
    saida.clear();
    EXPECT_EQ(teste::RodarComando(cli + "trimestre reabrir --motivo 'pagamento refeito'" + onde, saida), 0) << saida;
    saida.clear();
    EXPECT_EQ(teste::RodarComando(cli + "trimestre reabrir --motivo 'outra vez'" + onde, saida), 1) << saida;
    saida.clear();
    EXPECT_EQ(teste::RodarComando(cli + "parametros importar" + onde + " --entrada " + arquivo, saida), 0) << saida;
}

// The canonical text: exact numbers whatever type carried them, rows in one
// order whatever order they were read in, every character kept apart.
TEST(AssinaturaFechamento, TextoCanonicoUmSo) {
    central::LinhasDoTrimestre r{"QUODREL", {"FILIAL", "TRIMESTRE", "VALOR", "OBS"}, {}};
    r.linhas.push_back({Valor(std::string("B")), Valor(int64_t{4}), Valor(0.1 + 0.2), Valor(std::string("a\tb\\"))});
    r.linhas.push_back({Valor(std::string("A")), Valor(4.0), Valor(), Valor(std::string("x\ny"))});
    central::LinhasDoTrimestre vazio{"CONFIG_QUODREL", {}, {}}, pesos{"PESOS_QUODREL", {}, {}};
    EXPECT_EQ(TextoCanonico(r, vazio, pesos),
              "QUODREL\tFILIAL=A\tOBS=x\\ny\tTRIMESTRE=4\tVALOR=\\N\n"
              "QUODREL\tFILIAL=B\tOBS=a\\tb\\\\\tTRIMESTRE=4\tVALOR=0.30000000000000004\n");
    auto invertido = r;
    std::swap(invertido.linhas[0], invertido.linhas[1]);
    EXPECT_EQ(AssinarTrimestre(r, vazio, pesos).assinatura, AssinarTrimestre(invertido, vazio, pesos).assinatura);
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    auto mudado = r;
    mudado.linhas[0][2] = Valor(0.3);
    EXPECT_EQ(DiferencasAssinatura(AssinarTrimestre(r, vazio, pesos).partes,
                                   AssinarTrimestre(mudado, vazio, pesos).partes),
              std::vector<std::string>{"filial B"});
    mudado.linhas.pop_back();
    EXPECT_EQ(DiferencasAssinatura(AssinarTrimestre(r, vazio, pesos).partes,
                                   AssinarTrimestre(mudado, vazio, pesos).partes),
              (std::vector<std::string>{"filial A (excluída)", "filial B"}));
}

}  // namespace
}  // namespace quodrel
