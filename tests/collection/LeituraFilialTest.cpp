// A branch read in one statement gives, figure for figure and bit for bit,
// what the statements gave when each one went on its own connection (and the
// per-order counts one statement per returned order): on the hand-made
// branches, on branches made for the corner cases of the counts and the
// balance sheet, and on the demo's, in both modes. One attachment (or one
// request) per branch, and a server that refuses the combined statement is
// asked the statements one at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <atomic>
#include <map>
#include <memory>

#include "collection/ColetarTrimestre.h"
#include "collection/ComandosFilial.h"
#include "collection/ConsultasFilial.h"
#include "data/Erros.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/Utilitarios.h"
#include "session/SessaoTrimestre.h"
#include "tests/collection/DemoPequena.h"
#include "tests/collection/FilialExemplo.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/ServidorFixo.h"
#include "tools/DadosDemo.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

const Data kHoje = DataDe(2024, 6, 15);

// The reading as it was: every one-value statement on a private copy of the
// branch connection, the returns statements on the branch connection, and one
// more private connection per returned order.
FigurasFilial LerComoAntes(TVumoIBDatabase& db, const ValoresPeriodo& p, const std::string& rentCusto, Data hoje) {
    using namespace consulta;
    auto F = [&db](const std::string& sql) { return ConsultarFloat(db, sql); };
    auto I = [&db](const std::string& sql) { return ConsultarInteiro(db, sql); };
    auto balancete = [&](std::string_view coluna) {
        const double primeiro = F(Balancete(coluna, p.y - 1, p.q));
        return primeiro > 0 ? primeiro : F(Balancete(coluna, p.py, p.pq));
    };
    auto ultimo = [](int ano, int mes) { return DataDe(ano, mes, DiasNoMes(ano, mes)); };
    FigurasFilial f;
    f.trimestreAtualMoto = F(VendasLinha(p.y, p.q, Linha::Moto));
    f.trimestreAtualBike = F(VendasLinha(p.y, p.q, Linha::Bike));
    f.trimestreAtualBalcao = F(VendasBalcao(p.y, p.q));
    f.trimestreAnteriorMoto = F(VendasLinha(p.py, p.pq, Linha::Moto));
    f.trimestreAnteriorBike = F(VendasLinha(p.py, p.pq, Linha::Bike));
    f.trimestreAnteriorBalcao = F(VendasBalcao(p.py, p.pq));
    f.trimestreAnoAnterior = F(VendasTrimestreAnoAnterior(p.y - 1, p.q));
    f.mediaAnoAnterior = F(VendasAno(p.y - 1));
    f.mediaAnoAtual = ProjetarAnoAtual(F(VendasAnoAtual(p.y)), p.y, hoje);
    f.vendaTotal = F(kVendaTotal);
    f.rentabilidade = F(Rentabilidade(rentCusto, p.y, p.q));
    f.inadimplenciaTrimestre = F(InadimplenciaTrimestre(p.S, Data{p.E.serial - 2}));
    const Data a = ultimo(p.y - 2, p.pm1), b = ultimo(p.py, p.pm2);
    const double d2au = F(InadimplenciaD2AU(a, b));
    const double dppr = F(InadimplenciaDPPR(a, b));
    f.inadimplenciaAcumulada = dppr + d2au;
    const double K = F(kEstoque), R = F(kReceber), O = F(kPedidosAbertos), C = F(kCaixaCreditos),
                 D = F(kCaixaDebitos), V = F(kAntecipados), P = F(kPagar);
    f.capitalGiro = K + R + O + (C - D) + V - P;
    f.capitalGiroAnterior = balancete("SALDO");
    f.despesas = F(Despesas(p.q, p.y));
    f.variedade = I(Variedade(p.q, p.y));
    f.variedadeAnterior = I(Variedade(p.pq, p.py));
    f.linhas = I(Linhas(p.q, p.y));
    f.linhasAnterior = I(Linhas(p.pq, p.py));
    teste::ConsultaTeste dev(db);
    dev.q.SetSQL(Devolucoes(p.q, p.y));
    dev.q.Open();
    f.devItens = dev.q.FieldByName("QTD_ITENS").AsInteger();
    f.devTotal = dev.q.FieldByName("TOTAL_DEVOLUCOES").AsFloat();
    dev.q.SetSQL(DevolucoesPorPedido(p.q, p.y));
    dev.q.Open();
    for (dev.q.First(); !dev.q.Eof(); dev.q.Next())
        if (dev.q.FieldByName("QTD").AsInteger() >= I(QuantidadePedido(dev.q.FieldByName("PEDIDO").Value())))
            ++f.devPedidos;
    f.perdidos = F(kPerdidos);
    f.perdidosAnterior = balancete("TOTAL_PERDIDOS");
    f.trimestreAnoAnteriorBike = F(VendasLinha(p.y - 1, p.q, Linha::Bike));
    f.trimestreAnoAnteriorMoto = F(VendasLinha(p.y - 1, p.q, Linha::Moto));
    f.trimestreAnoAnteriorBalcao = F(VendasBalcao(p.y - 1, p.q));
    f.taaaMoto = F(VendasLinha(p.ty, p.tq, Linha::Moto));
    f.taaaBike = F(VendasLinha(p.ty, p.tq, Linha::Bike));
    f.taaaBalcao = F(VendasBalcao(p.ty, p.tq));
    f.endividamento = F(kEndividamento);
    f.endividamentoVencido = F(kEndividamentoVencido);
    f.trimestreAtualGeral = f.trimestreAtualBike + f.trimestreAtualMoto;
    f.trimestreAnterior = f.trimestreAnteriorBike + f.trimestreAnteriorMoto;
    f.taaaGeral = f.taaaBike + f.taaaMoto;
    return f;
}

void ExpectIguais(const FigurasFilial& novo, const FigurasFilial& antes, const std::string& onde) {
    for (const auto& c : kColunasFiguras)
        std::visit([&](auto membro) { EXPECT_EQ(novo.*membro, antes.*membro) << onde << " " << c.coluna; }, c.membro);
}

// Orders that came back in part or whole, with halves on both sides: which
// count as returned in full depends on how the quantities become integers.
void PreencherFilialDevolucoes(const std::string& banco) {
    teste::ExecutarTodos(banco, {
        "INSERT INTO LOTES_PEDIDOS SELECT P, 'DEVOLUCAO' FROM (SELECT 10 P FROM RDB$DATABASE UNION ALL SELECT 11 "
        "FROM RDB$DATABASE UNION ALL SELECT 12 FROM RDB$DATABASE UNION ALL SELECT 13 FROM RDB$DATABASE UNION ALL "
        "SELECT 14 FROM RDB$DATABASE UNION ALL SELECT 15 FROM RDB$DATABASE UNION ALL SELECT 16 FROM RDB$DATABASE)",
        "INSERT INTO LOTES_PEDIDOS VALUES (17, 'TROCA')",
        // 2.5 back of 2, of 3 and 3.5 of 4: halves to even decide.
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (10, 1, 'R1', 2, 10, 5)",
        "INSERT INTO LOTES_DEVOLUCOES VALUES (10, 2.5, 10, '2024-04-02 08:00:00')",
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (11, 1, 'R1', 3, 10, 5)",
        "INSERT INTO LOTES_DEVOLUCOES VALUES (11, 2.5, 10, '2024-04-03 08:00:00')",
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (12, 1, 'R1', 4, 10, 5)",
        "INSERT INTO LOTES_DEVOLUCOES VALUES (12, 1.75, 10, '2024-05-03 08:00:00')",
        "INSERT INTO LOTES_DEVOLUCOES VALUES (12, 1.75, 10, '2024-05-04 08:00:00')",
        // 2.500 ordered in two lines, 2 back.
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (13, 1, 'R1', 1.25, 10, 5)",
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (13, 2, 'R2', 1.25, 10, 5)",
        "INSERT INTO LOTES_DEVOLUCOES VALUES (13, 2, 10, '2024-06-03 08:00:00')",
        // A return without a quantity; an order whose lines have none; an order without lines.
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (14, 1, 'R1', 1, 10, 5)",
        "INSERT INTO LOTES_DEVOLUCOES VALUES (14, NULL, 10, '2024-06-04 08:00:00')",
        "INSERT INTO PEDIDOS_PRODUTOS VALUES (15, 1, 'R1', NULL, 10, 5)",
        "INSERT INTO LOTES_DEVOLUCOES VALUES (15, 0.4, 10, '2024-06-05 08:00:00')",
        "INSERT INTO LOTES_DEVOLUCOES VALUES (16, 0.5, 10, '2024-06-06 08:00:00')",
        // An exchange, and a return of another quarter.
        "INSERT INTO LOTES_DEVOLUCOES VALUES (17, 9, 10, '2024-06-07 08:00:00')",
        "INSERT INTO LOTES_DEVOLUCOES VALUES (10, 1, 10, '2024-03-31 23:59:59')",
        // Stock values that are no binary fractions, a balance sheet month twice.
        "INSERT INTO PRODUTOS VALUES (1, 'M', 3.333, 0.07)",
        "INSERT INTO PRODUTOS VALUES (2, 'B', 0.001, 12345.67)",
        "INSERT INTO BALANCETE VALUES (2023, 'JUNHO', 11.5, 0)",
        "INSERT INTO BALANCETE VALUES (2023, 'JUNHO', 99, 0)",
        "INSERT INTO BALANCETE VALUES (2024, 'MARÇO', 0, 7)",
    });
}

enum class Modo { Comum, ServidorWeb };

class LeituraFilialTest : public ::testing::TestWithParam<Modo> {
protected:
    void SetUp() override {
        if (Web()) servidor_ = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
    }
    bool Web() const { return GetParam() == Modo::ServidorWeb; }
    std::string Ini(const std::string& url) const {
        return teste::NovoIni(Web() ? "WebServerActive=1\r\nURLBase=" + url + "\r\n" : "");
    }
    std::string Ini() const { return Ini(Web() ? servidor_->Url() : ""); }

    // The branch read by the collection's reader, and as it was read before.
    void Comparar(const std::string& banco, const std::string& rentCusto, int q, int y, const std::string& ini) {
        TVumoIBDatabase central;
        teste::Configurar(central, banco);
        central.CaminhoIni = ini;
        const ValoresPeriodo p = CalcularPeriodo(q, y);
        TLeitorFilial leitor;
        const FigurasFilial novo = leitor.Ler(central, {"X", banco, rentCusto}, p, kHoje);
        TVumoIBDatabase antes;
        teste::Configurar(antes, banco);
        antes.CaminhoIni = ini;
        ExpectIguais(novo, LerComoAntes(antes, p, rentCusto, kHoje),
                     banco + " " + rentCusto + " " + std::to_string(q) + "/" + std::to_string(y));
    }

    std::unique_ptr<ServidorWebKiv> servidor_;
};

INSTANTIATE_TEST_SUITE_P(AmbosOsModos, LeituraFilialTest, ::testing::Values(Modo::Comum, Modo::ServidorWeb),
                         [](const auto& i) { return i.param == Modo::Comum ? "Comum" : "ServidorWeb"; });

TEST_P(LeituraFilialTest, FixturasIguaisAComoEram) {
    const auto a = teste::NovoBancoFilial(), vazia = teste::NovoBancoFilial(), casos = teste::NovoBancoFilial();
    teste::PreencherFilialA(a);
    PreencherFilialDevolucoes(casos);
    const std::string ini = Ini();
    for (const char* rent : {"SIM", "sim"})
        for (const auto& banco : {a, vazia, casos})
            for (const auto& [q, y] : std::vector<std::pair<int, int>>{{2, 2024}, {1, 2024}}) Comparar(banco, rent, q, y, ini);

    // The corner cases, worked out: 10 (2 of 2), 12 (3.5 → 4 of 4), 13 (2 of
    // 2.500 → 2), 15 (0.4 → 0 of none) and 16 (no lines) count; 11 (2.5 → 2
    // of 3) and 14 (no quantity of 1) do not; 17 is an exchange.
    TVumoIBDatabase db;
    teste::Configurar(db, casos);
    db.CaminhoIni = ini;
    TLeitorFilial leitor;
    const auto f = leitor.Ler(db, {"C", casos, "NÃO"}, CalcularPeriodo(2, 2024), kHoje);
    EXPECT_EQ(f.devPedidos, 5);
    EXPECT_EQ(f.devItens, 7) << "the return without a quantity is no line";
    EXPECT_EQ(f.capitalGiroAnterior, 11.5) << "the first row of the month";
    EXPECT_EQ(f.perdidosAnterior, 7) << "0 last year: the previous quarter";
}

TEST_P(LeituraFilialTest, DemoIgualAComoEra) {
    static const std::string demo = teste::NovaDemo(400, 3);
    const auto filiais = teste::FiliaisDe(demo);
    ASSERT_EQ(filiais.size(), demo::NomesFiliais().size());
    const std::string ini = Ini();
    for (const auto& f : filiais)
        for (const auto& [q, y] : std::vector<std::pair<int, int>>{{2, 2024}, {1, 2024}, {4, 2023}})
            Comparar(f.db, f.rentCusto, q, y, ini);
}

// A statement the branch refuses is refused in both forms: the error is the
// database's, and no figure is made up.
TEST_P(LeituraFilialTest, ComandoRecusadoPelaFilialFalha) {
    const auto a = teste::NovoBancoFilial();
    teste::PreencherFilialA(a);
    teste::Executar(a, "DROP TABLE LOTES_PEDIDOS");
    TVumoIBDatabase db;
    teste::Configurar(db, a);
    db.CaminhoIni = Ini();
    TLeitorFilial leitor;
    try {
        leitor.Ler(db, {"A", a, "SIM"}, CalcularPeriodo(2, 2024), kHoje);
        FAIL() << "read without LOTES_PEDIDOS";
    } catch (const EErroQuodrel& e) {
        EXPECT_NE(std::string(e.what()).find("LOTES_PEDIDOS"), std::string::npos) << e.what();
    }
}

// A web server application that refuses statements past a length: the
// branch is asked one statement at a time, with the same figures.
TEST(LeituraFilial, ServidorQueRecusaOComandoUnicoRecebeUmPorVez) {
    ServidorWebKiv servidor({});
    const auto a = teste::NovoBancoFilial();
    teste::PreencherFilialA(a);
    httplib::Client destino("127.0.0.1", servidor.Porta());
    std::atomic<int> recusados{0}, repassados{0};
    teste::ServidorFixo curto([&](const httplib::Request& req, httplib::Response& res) {
        if (req.get_param_value("q").size() > 4000) {
            ++recusados;
            res.status = 500;
            res.set_content(PaginaErroKiv("Comando longo demais"), "text/html");
            return;
        }
        ++repassados;
        const auto r = destino.Post(req.path, req.body, "application/x-www-form-urlencoded");
        res.status = r ? r->status : 504;
        if (r) res.set_content(r->body, "text/xml");
    });
    TVumoIBDatabase db;
    teste::Configurar(db, a);
    db.CaminhoIni = teste::NovoIni("WebServerActive=1\r\nURLBase=" + curto.Url() + "\r\n");
    const ValoresPeriodo p = CalcularPeriodo(2, 2024);
    TLeitorFilial leitor;
    const auto f = leitor.Ler(db, {"A", a, "SIM"}, p, kHoje);
    EXPECT_EQ(recusados, 1);
    EXPECT_EQ(repassados, static_cast<int>(ComandosFilial(p, "SIM").size()));
    TVumoIBDatabase antes;
    teste::Configurar(antes, a);
    ExpectIguais(f, LerComoAntes(antes, p, "SIM", kHoje), "one at a time");
}

// The combined statement in its shape: one row, every column named, and the
// statements' own texts inside it unchanged.
TEST(ComandoUnico, UmaLinhaComOsTextosDosComandos) {
    const auto comandos = ComandosFilial(CalcularPeriodo(2, 2024), "SIM");
    const std::string sql = ComandoUnico(comandos);
    EXPECT_EQ(sql.rfind("SELECT ", 0), 0u);
    for (const auto& c : comandos) EXPECT_NE(sql.find(c.sql), std::string::npos) << c.sql;
    const size_t colunas = ColunasDosComandos(comandos);
    EXPECT_NE(sql.find(" AS V" + std::to_string(colunas) + "\n"), std::string::npos);
    ValoresLidos v;
    EXPECT_THROW(DistribuirLinha(comandos, std::vector<Valor>(colunas - 1), v), EErroColeta);
}

// Each statement's column is a figure or a part, each part is answered once,
// and each figure either has its one statement or is made by the arithmetic.
TEST(ComandosFilial, CadaFiguraPorUmComandoOuPelaConta) {
    std::map<std::string, int> vezes;
    for (const auto& c : ComandosFilial(CalcularPeriodo(2, 2024), "SIM"))
        for (const std::string_view nome : c.colunas) ++vezes[std::string(nome)];
    const size_t nomes = vezes.size();
    for (const std::string_view parte : kPartesFiguras) {
        EXPECT_EQ(vezes[std::string(parte)], 1) << parte;
        EXPECT_EQ(FiguraDaColuna(parte), nullptr) << parte << " is a part, not a figure";
    }
    for (const ColunaFigura& f : kColunasFiguras) {
        const bool calculada = std::find(std::begin(kFigurasCalculadas), std::end(kFigurasCalculadas), f.coluna) !=
                               std::end(kFigurasCalculadas);
        EXPECT_EQ(vezes[std::string(f.coluna)], calculada ? 0 : 1) << f.coluna;
    }
    EXPECT_EQ(nomes, std::size(kPartesFiguras) + kColunasFiguras.size() - std::size(kFigurasCalculadas))
        << "a statement answers a name that is neither a figure nor a part";
}

// One attachment per branch for the whole collection. The attachment number
// of a database grows at every attach (by as much as the engine attaches
// itself when it opens the file): two probes in a row measure the step.
TEST(LeituraFilial, UmaConexaoPorFilial) {
    const auto central = teste::NovoBancoCentral();
    std::vector<std::string> bancos;
    for (const char* nome : {"A", "B", "C"}) {
        bancos.push_back(teste::NovoBancoFilial());
        teste::PreencherFilialA(bancos.back());
        teste::Executar(central, "INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('" + std::string(nome) + "', '" +
                                     bancos.back() + "')");
    }
    auto numeroDaConexao = [](const std::string& banco) {
        TVumoIBDatabase db;
        teste::Configurar(db, banco);
        return ConsultarInteiro(db, "SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    };
    std::vector<int> passo, antes;
    for (const auto& b : bancos) {
        const int primeira = numeroDaConexao(b);
        antes.push_back(numeroDaConexao(b));
        passo.push_back(antes.back() - primeira);
        ASSERT_GT(passo.back(), 0);
    }
    SessaoTrimestre s([] { return kHoje; });
    teste::Configurar(s, central);
    s.Coletar(2, 2024, {});
    for (size_t i = 0; i < bancos.size(); ++i)
        EXPECT_EQ((numeroDaConexao(bancos[i]) - antes[i]) / passo[i], 2)
            << "the collection's attachment and this probe's, branch " << i;
}

}  // namespace
}  // namespace quodrel
