// The expression indexes of the branch statements: found however they are
// named or written, created only on request, used by the server for the
// statements (the plan says so), with the same figures; and the command line
// that lists and applies them over every branch of FILIAIS_PF.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "collection/ColetarTrimestre.h"
#include "collection/ComandosFilial.h"
#include "collection/IndicesFiliais.h"
#include "data/Isc.h"
#include "data/Utilitarios.h"
#include "tests/collection/DemoPequena.h"
#include "tests/collection/FilialExemplo.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/Processo.h"
#include "tools/DadosDemo.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

// Counts the user indexes, inactive ones too, on a connection of its own, so it sees only what was
// committed. The tests compare counts before and after, because a new branch may already have
// indexes; a NULL system flag is read as a user index.
int Indices(const std::string& banco) {
    TVumoIBDatabase db;
    teste::Configurar(db, banco);
    return ConsultarInteiro(db, "SELECT COUNT(*) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
}

enum class Modo { Comum, ServidorWeb };

// Runs its tests both on a direct connection and through a web server, over the same branch rows;
// SetUp leaves db_ connected.
class IndicesFiliaisTest : public ::testing::TestWithParam<Modo> {
protected:
    void SetUp() override {
        banco_ = teste::NovoBancoFilial();
        teste::PreencherFilialA(banco_);
        // Started before the INI is written, since the INI carries its URL; in the Comum mode the
        // pointer stays null and the INI empty.
        if (GetParam() == Modo::ServidorWeb) servidor_ = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
        teste::Configurar(db_, banco_);
        db_.CaminhoIni = teste::NovoIni(servidor_ ? "WebServerActive=1\r\nURLBase=" + servidor_->Url() + "\r\n" : "");
        db_.SetConnected(true);
    }
    std::string banco_;
    // Declared before db_, so that it is destroyed after it and still runs while the connection
    // closes.
    std::unique_ptr<ServidorWebKiv> servidor_;
    TVumoIBDatabase db_;
};

INSTANTIATE_TEST_SUITE_P(AmbosOsModos, IndicesFiliaisTest, ::testing::Values(Modo::Comum, Modo::ServidorWeb),
                         [](const auto& i) { return i.param == Modo::Comum ? "Comum" : "ServidorWeb"; });

// A branch as the ERP leaves it: every index missing, nothing changed by
// looking; applied, every one exists, and looking again changes nothing.
TEST_P(IndicesFiliaisTest, FaltamTodosEAplicarCriaTodos) {
    const int antes = Indices(banco_);
    const auto situacao = VerificarIndices(db_);
    ASSERT_EQ(situacao.size(), IndicesDasConsultas().size());
    for (const auto& s : situacao) EXPECT_EQ(s.estado, EstadoIndice::Falta) << s.indice->nome;
    EXPECT_EQ(Indices(banco_), antes);

    const auto feito = AplicarIndices(db_, situacao);
    for (const auto& s : feito) EXPECT_EQ(s.nome, s.indice->nome);
    const int depois = Indices(banco_);
    EXPECT_EQ(depois, antes + static_cast<int>(IndicesDasConsultas().size()));
    for (const auto& s : VerificarIndices(db_)) {
        EXPECT_EQ(s.estado, EstadoIndice::Existe) << s.indice->nome;
        EXPECT_EQ(s.nome, s.indice->nome);
    }
    EXPECT_EQ(AplicarIndices(db_, VerificarIndices(db_)).size(), IndicesDasConsultas().size());
    EXPECT_EQ(Indices(banco_), depois) << "nothing made twice";
    // The statistics cover all the branch's user indexes, those it had before included, so the
    // number is depois and not just the indexes created.
    EXPECT_EQ(RecalcularEstatisticas(db_), depois);
}

// The ERP's own indexes count whatever their names and writing; an inactive
// one is activated, not doubled; a table without the column is left alone.
TEST_P(IndicesFiliaisTest, IndicesDoErpContamEColunaAusenteFica) {
    // The first two differ from the usual writing in case, spaces, quotes, table prefix, extra
    // parentheses or direction, and still count. On CONTAS_RECEBER the order of the columns
    // decides: VENCIMENTO comes first in its index and counts, DATA_TAG1 comes second and does
    // not.
    teste::ExecutarTodos(banco_, {
        "CREATE INDEX IX_ERP_ANO ON PEDIDOS_MESTRE COMPUTED BY ( extract( year from Pedidos_Mestre.\"DATA\" ) )",
        "CREATE DESCENDING INDEX IX_ERP_TRI ON CUSTO COMPUTED BY ((((EXTRACT(MONTH FROM REFERENCIA) - 1) / 3 + 1)))",
        "CREATE INDEX IX_ERP_INATIVO ON CAIXAEMPRESARIAL COMPUTED BY (EXTRACT(YEAR FROM DATA))",
        "ALTER INDEX IX_ERP_INATIVO INACTIVE",
        "CREATE INDEX IX_OUTRA_COISA ON LOTES_DEVOLUCOES COMPUTED BY (EXTRACT(MONTH FROM DATA_HORA))",
        "CREATE INDEX IX_ERP_VENCIMENTO ON CONTAS_RECEBER (VENCIMENTO, BAIXADO)",
        "CREATE INDEX IX_ERP_BAIXADO_TAG ON CONTAS_RECEBER (BAIXADO, DATA_TAG1)",
    });
    // Made again without DATA_HORA, the table has nothing to index by year or quarter;
    // IX_OUTRA_COISA goes with the drop, so antes below does not count it.
    teste::Executar(banco_, "DROP TABLE LOTES_DEVOLUCOES");
    teste::Executar(banco_, "CREATE TABLE LOTES_DEVOLUCOES (PEDIDO INTEGER, QUANTIDADE DOUBLE PRECISION)");
    // Keyed by the name in IndicesDasConsultas, because s.nome can be the ERP's; at() then throws
    // on a name that is not in the list.
    std::map<std::string, SituacaoIndice> porNome;
    for (const auto& s : VerificarIndices(db_)) porNome[std::string(s.indice->nome)] = s;
    auto estado = [&](const char* n) { return porNome.at(n).estado; };
    EXPECT_EQ(estado("QUODREL_PEDIDOS_MESTRE_ANO"), EstadoIndice::Existe);
    EXPECT_EQ(porNome.at("QUODREL_PEDIDOS_MESTRE_ANO").nome, "IX_ERP_ANO");
    EXPECT_EQ(estado("QUODREL_PEDIDOS_MESTRE_TRI"), EstadoIndice::Falta);
    EXPECT_EQ(estado("QUODREL_CUSTO_TRI"), EstadoIndice::Existe);
    EXPECT_EQ(estado("QUODREL_CAIXAEMPRESARIAL_ANO"), EstadoIndice::Inativo);
    EXPECT_EQ(porNome.at("QUODREL_CAIXAEMPRESARIAL_ANO").nome, "IX_ERP_INATIVO");
    EXPECT_EQ(estado("QUODREL_LOTES_DEVOLUCOES_ANO"), EstadoIndice::SemColuna);
    EXPECT_EQ(porNome.at("QUODREL_CONTAS_RECEBER_VENC").nome, "IX_ERP_VENCIMENTO") << "its first column";
    EXPECT_EQ(estado("QUODREL_CONTAS_RECEBER_TAG1"), EstadoIndice::Falta) << "DATA_TAG1 is its second column";
    EXPECT_EQ(estado("QUODREL_PEDIDOS_MESTRE_DATA"), EstadoIndice::Falta) << "an expression on DATA is no index on it";

    // Taken after the drop, with the inactive index already in it: RDB$INDICES lists it either
    // way, so activating it adds nothing to the count.
    const int antes = Indices(banco_);
    AplicarIndices(db_, VerificarIndices(db_));
    EXPECT_EQ(Indices(banco_), antes + 5) << "PEDIDOS_MESTRE's quarter and DATA, CUSTO's year, CAIXAEMPRESARIAL's "
                                             "quarter, DATA_TAG1; the inactive one is activated, not doubled";
    for (const auto& s : VerificarIndices(db_))
        EXPECT_EQ(s.estado, s.indice->tabela == "LOTES_DEVOLUCOES" ? EstadoIndice::SemColuna : EstadoIndice::Existe)
            << s.indice->nome;
}

// With the indexes the server reads the quarter through them (every one is
// in the branch statement's plan), and the figures are those of the reading
// without them.
TEST(IndicesFiliais, OComandoDaFilialUsaOsIndicesComAsMesmasFiguras) {
    const std::string demo = teste::NovaDemo(600, 3);
    TVumoIBDatabase central;
    teste::Configurar(central, demo);
    // Stays empty when no branch has the name, and the assertion then stops the test before
    // anything is read from an empty path.
    FilialCadastro cadastro;
    for (const auto& f : teste::FiliaisDe(demo))
        if (f.nome == "DRAVIA") cadastro = f;
    ASSERT_FALSE(cadastro.db.empty());
    const ValoresPeriodo p = CalcularPeriodo(2, 2024);
    auto ler = [&] { return TLeitorFilial().Ler(central, cadastro, p, DataDe(2024, 6, 15)); };
    // Prepares the combined statement on a new attachment and returns the server's plan without
    // running it. A new one per call lets the optimizer see the indexes and statistics of that
    // moment.
    auto plano = [&] {
        auto cx = isc::Conexao::Anexar(cadastro.db, teste::CredenciaisEmbarcado());
        auto tr = isc::Transacao::IniciarLeitura(cx);
        return isc::Comando::Preparar(cx, tr, ComandoUnico(ComandosFilial(p, cadastro.rentCusto))).Plano();
    };
    // The figures and the plan without the indexes must both be taken before AplicarIndices
    // changes this same branch.
    const FigurasFilial sem = ler();
    for (const auto& i : IndicesDasConsultas()) EXPECT_EQ(plano().find(i.nome), std::string::npos) << i.nome;

    TVumoIBDatabase db;
    teste::Configurar(db, cadastro.db);
    db.SetConnected(true);
    AplicarIndices(db, VerificarIndices(db));
    // The optimizer weighs indexes by these statistics, so they are brought up to date before the
    // plan is asked.
    RecalcularEstatisticas(db);
    db.SetConnected(false);
    const std::string comIndices = plano();
    for (const auto& i : IndicesDasConsultas()) EXPECT_NE(comIndices.find(i.nome), std::string::npos) << i.nome;
    const FigurasFilial com = ler();
    // An index can change the order in which rows are added, and sums of doubles then differ in
    // their last digits. The tolerance grows with the figure: 0.000001 for 0, about 0.25 for
    // 250000.
    for (const auto& c : kColunasFiguras)
        std::visit([&](auto m) { EXPECT_NEAR(com.*m, sem.*m, 1e-6 * (1 + std::abs(double(sem.*m)))) << c.coluna; },
                   c.membro);
}

// The demo's branches come with the statistics of their indexes computed.
TEST(IndicesFiliais, DemoComEstatisticas) {
    for (const auto& f : teste::FiliaisDe(teste::NovaDemo(100, 1))) {
        TVumoIBDatabase db;
        teste::Configurar(db, f.db);
        // A computed value is one over the number of distinct keys, 0.25 for four, so it is above
        // 0; NULL and 0 both count as not computed.
        EXPECT_EQ(ConsultarInteiro(db, "SELECT COUNT(*) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                       "AND COALESCE(RDB$STATISTICS, 0) = 0"),
                  0)
            << f.nome;
    }
}

// The text of the result holds the error messages too, which the tests look for in it.
teste::SaidaProcesso Cli(const std::string& argumentos) {
    return teste::Rodar(QUODREL_CLI, "filiais indices " + argumentos);
}

// The command over FILIAIS_PF: read-only by default, --aplicar creates, a
// branch that cannot be opened is reported and the others still done.
TEST(QuodrelCliFiliaisIndices, ListaAplicaECodigos) {
    // Branch B gets no rows here, so the indexes are also created on a branch without data.
    const auto central = teste::NovoBancoCentral();
    const auto a = teste::NovoBancoFilial(), b = teste::NovoBancoFilial();
    teste::PreencherFilialA(a);
    teste::Executar(central, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('A', '" + a + "')");
    teste::Executar(central, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('B', '" + b + "')");
    const int antesA = Indices(a), antesB = Indices(b);

    auto s = Cli("--database " + central + " --password x");
    ASSERT_EQ(s.codigo, 0) << s.texto;
    EXPECT_NE(s.texto.find("Filial A (" + a + ")"), std::string::npos) << s.texto;
    EXPECT_NE(s.texto.find("PEDIDOS_MESTRE    COMPUTED BY (EXTRACT(YEAR FROM DATA))"), std::string::npos) << s.texto;
    EXPECT_NE(s.texto.find("CONTAS_RECEBER    (DATA_TAG1)"), std::string::npos) << s.texto;
    EXPECT_NE(s.texto.find(std::to_string(IndicesDasConsultas().size()) +
                           " índices faltam (--aplicar os cria; nada foi alterado)."),
              std::string::npos)
        << s.texto;
    EXPECT_EQ(Indices(a), antesA);
    EXPECT_EQ(Indices(b), antesB);

    s = Cli("--database " + central + " --aplicar --password x");
    ASSERT_EQ(s.codigo, 0) << s.texto;
    EXPECT_NE(s.texto.find("criado: QUODREL_LOTES_DEVOLUCOES_TRI"), std::string::npos) << s.texto;
    const int n = static_cast<int>(IndicesDasConsultas().size());
    EXPECT_NE(s.texto.find("Estatísticas recalculadas de " + std::to_string(antesA + n) + " índices."),
              std::string::npos)
        << s.texto;
    EXPECT_EQ(Indices(a), antesA + n);
    EXPECT_EQ(Indices(b), antesB + n);
    s = Cli("--database " + central + " --password x");
    EXPECT_NE(s.texto.find("existe: QUODREL_CUSTO_ANO"), std::string::npos) << s.texto;
    EXPECT_EQ(s.texto.find("faltam"), std::string::npos) << s.texto;

    // A file never created, so C cannot be opened. D points to B's file: its presence in the text
    // shows that the loop goes on, while the exit code 1 still tells of the failure.
    const std::string inexistente = teste::PastaTemporaria() + "/nao-ha.fdb";
    teste::Executar(central, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('C', '" + inexistente + "')");
    teste::Executar(central, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('D', '" + b + "')");
    s = Cli("--database " + central + " --password x");
    EXPECT_EQ(s.codigo, 1) << s.texto;
    EXPECT_NE(s.texto.find("quodrel-cli: Filial C (" + inexistente + "): "), std::string::npos) << s.texto;
    EXPECT_NE(s.texto.find("Filial D (" + b + ")"), std::string::npos) << "the branch after it is still done";

    struct Caso {
        std::string argumentos;
        int codigo;
        const char* texto;
    };
    // Code 2 is for a wrong command line, 1 for a database that does not open. --aplicar takes no
    // value, so --aplicar=sim is an unknown option and not a yes.
    for (const Caso& c : std::initializer_list<Caso>{
             {"--password x", 2, "falta --database"},
             {"--database " + central + " --aplicar=sim", 2, "opção desconhecida"},
             {"--database " + central + " --quarter 1", 2, "opção desconhecida: --quarter"},
             {"--database /nao/ha.fdb --password x", 1, "quodrel-cli: "},
         }) {
        s = Cli(c.argumentos);
        EXPECT_EQ(s.codigo, c.codigo) << c.argumentos << "\n" << s.texto;
        EXPECT_NE(s.texto.find(c.texto), std::string::npos) << c.argumentos << "\n" << s.texto;
    }
    // Called without Cli, which would add the very word whose absence is tested.
    s = teste::Rodar(QUODREL_CLI, "filiais --database " + central);
    EXPECT_EQ(s.codigo, 2) << s.texto;
    EXPECT_NE(s.texto.find("filiais pede: indices"), std::string::npos) << s.texto;
}

// Normalizing drops case, spaces, quotes, the table's own prefix and parentheses around the whole,
// so two writings of one expression compare equal.
TEST(IndicesFiliais, ExpressaoNormalizada) {
    EXPECT_EQ(ExpressaoNormalizada("(EXTRACT(YEAR FROM DATA))", "PEDIDOS_MESTRE"), "EXTRACT(YEARFROMDATA)");
    EXPECT_EQ(ExpressaoNormalizada(" ( extract(year from \"PEDIDOS_MESTRE\".\"DATA\") ) ", "PEDIDOS_MESTRE"),
              "EXTRACT(YEARFROMDATA)");
    // Only the outer pair goes: the one inside closes before /3, and without it the division would
    // apply to the 1 alone.
    EXPECT_EQ(ExpressaoNormalizada("((EXTRACT(MONTH FROM DATA)-1)/3+1)", "X"), "(EXTRACT(MONTHFROMDATA)-1)/3+1");
    // The first parenthesis closes right after A, so it is no partner of the last; removing both
    // would leave A)+(B.
    EXPECT_EQ(ExpressaoNormalizada("(A)+(B)", "X"), "(A)+(B)") << "not one pair around the whole";
}

}  // namespace
}  // namespace quodrel
