// The check of the collected figures on real central databases: one
// statement over the quarter and its eight predecessors, the same flags in
// both database modes, the numbers from the host's ini, and a branch
// database that did not move between two collections.
#include <gtest/gtest.h>

#include <fstream>

#include "collection/ColetarTrimestre.h"
#include "session/LimitesConferenciaIni.h"
#include "session/SessaoTrimestre.h"
#include "tests/collection/FilialExemplo.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/Processo.h"
#include "tests/support/SessaoTeste.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

// "FILIAL CAMPO regra" for each flag.
std::vector<std::string> Ditas(const ConferenciaTrimestre& c) {
    std::vector<std::string> r;
    for (const Sinalizacao& s : c.Sinalizacoes())
        r.push_back(s.filial + " " + std::string(s.Coluna()) + " " + std::string(PalavraRegra(s.regra)));
    return r;
}

TrimestreAno Atras(int k) {
    TrimestreAno t{2, 2024};
    for (int i = 0; i < k; ++i) t = TrimestreVizinho(t.trimestre, t.ano, Sentido::Anterior);
    return t;
}

std::string Linha(const std::string& filial, TrimestreAno t, double base, const teste::Colunas& mais = {}) {
    return teste::InsercaoFiguras(filial, t.trimestre, t.ano, base, mais);
}

class ConferenciaTest : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = teste::NovoBancoCentral();
        std::vector<std::string> sql;
        // ALFA: its sales doubled this quarter, and nine quarters back (out
        // of reach) a stock of nothing that must not count.
        for (int k = 1; k <= 8; ++k) sql.push_back(Linha("ALFA", Atras(k), 1000 + 10 * k));
        sql.push_back(Linha("ALFA", Atras(9), 0));
        sql.push_back(Linha("ALFA", Atras(0), 1000, {{"TRIMESTRE_ATUAL_GERAL", 2500}}));
        // BETA: its expenses stopped, a negative sale; and the next quarter,
        // which is no history of this one.
        for (int k = 1; k <= 6; ++k) sql.push_back(Linha("BETA", Atras(k), 500));
        sql.push_back(Linha("BETA", Atras(0), 500, {{"DESPESAS", 0}, {"TRIMESTRE_ATUAL_MOTO", -1}}));
        sql.push_back(Linha("BETA", {3, 2024}, 99999));
        // GAMA is new this quarter.
        sql.push_back(Linha("GAMA", Atras(0), 0));
        teste::ExecutarTodos(banco_, sql);
    }

    std::string banco_;
};

const std::vector<std::string> kEsperadas = {"ALFA TRIMESTRE_ATUAL_GERAL fora do padrão",
                                             "BETA TRIMESTRE_ATUAL_MOTO impossível", "BETA DESPESAS zerado"};

TEST_F(ConferenciaTest, UmComandoParaTodasAsFiliaisNosDoisModos) {
    SessaoTrimestre s;
    teste::Configurar(s, banco_);
    const ConferenciaTrimestre c = s.Conferir(2, 2024);
    EXPECT_EQ(Ditas(c), kEsperadas);
    const Sinalizacao& alfa = c.Sinalizacoes()[0];
    EXPECT_EQ(*alfa.valor, 2500);
    EXPECT_DOUBLE_EQ(*alfa.mediana, 1045);  // 1010 to 1080
    EXPECT_EQ(alfa.historico, 8);
    // The quarter and its eight predecessors, in one statement's WHERE.
    std::string texto;
    for (const auto& l : s.ComandoConferencia()) texto += l + "\n";
    size_t pares = 0;
    for (size_t p = texto.find("(TRIMESTRE = :xTRIMESTRE"); p != std::string::npos;
         p = texto.find("(TRIMESTRE = :xTRIMESTRE", p + 1))
        ++pares;
    EXPECT_EQ(pares, 9u) << texto;
    EXPECT_EQ(s.TransacoesAbertas(), 0);

    ServidorWebKiv servidor({});
    SessaoTrimestre web;
    teste::Configurar(web, banco_);
    web.DefinirIni(teste::IniServidorWeb(servidor.Url()));
    web.Conectar();
    const size_t antes = servidor.Requisicoes().size();
    const ConferenciaTrimestre w = web.Conferir(2, 2024);
    EXPECT_TRUE(web.ModoServidorWeb());
    EXPECT_EQ(Ditas(w), kEsperadas);
    EXPECT_DOUBLE_EQ(*w.Sinalizacoes()[0].mediana, 1045);
    const auto pedidos = servidor.Requisicoes();
    ASSERT_EQ(pedidos.size() - antes, 1u) << "one request for every branch and quarter";
    EXPECT_NE(pedidos.back().at("q").find("FROM QUODREL"), std::string::npos);
}

TEST_F(ConferenciaTest, NumerosDoIniDoHospedeiro) {
    SessaoTrimestre s;
    teste::Configurar(s, banco_);
    const std::string ini = teste::NovoCaminho("conferencia.ini");
    s.DefinirIni(ini);
    // Read at each check: wider room leaves ALFA in its pattern; BETA's six
    // quarters are no longer enough for a zero.
    std::ofstream(ini, std::ios::binary) << "[Quodrel]\r\nConferenciaFracaoMediana=1,5\r\nConferenciaMinimoZerado=7\r\n";
    EXPECT_EQ(Ditas(s.Conferir(2, 2024)), std::vector<std::string>{"BETA TRIMESTRE_ATUAL_MOTO impossível"});
    std::ofstream(ini, std::ios::binary) << "[quodrel]\r\nconferenciatrimestres = 2\r\n";
    const auto curta = s.Conferir(2, 2024);
    EXPECT_EQ(curta.Limites().trimestres, 2);
    // Two quarters back: the median and the zero then ask for both.
    EXPECT_EQ(Ditas(curta), kEsperadas);
    size_t pares = 0;
    for (const auto& l : s.ComandoConferencia()) pares += l.find(":xANO") != std::string::npos;
    EXPECT_EQ(pares, 3u);
}

// What a scheduled job after collect reads: the CSV, and the exit codes.
TEST_F(ConferenciaTest, LinhaDeComandoCsvECodigosDeSaida) {
    const std::string cli = std::string(QUODREL_CLI) + " conferir --password x --database ";
    const std::string cabecalho = "FILIAL,CAMPO,VALOR,MEDIANA,MINIMO_ESPERADO,MAXIMO_ESPERADO,REGRA\r\n";
    const std::string linhas = cabecalho +
                               "ALFA,TRIMESTRE_ATUAL_GERAL,2500,1045,522.5,1567.5,fora do padrão\r\n"
                               "BETA,TRIMESTRE_ATUAL_MOTO,-1,,,,impossível\r\n"
                               "BETA,DESPESAS,0,,,,zerado\r\n";
    const struct {
        std::string argumentos;
        int codigo;
        std::string saida;  // empty: only the code is looked at
    } casos[] = {
        {banco_ + " --quarter 2 --year 2024", 0, linhas},
        {banco_ + " --quarter 2 --year 2024 --falhar-se-houver", 3, linhas},
        {banco_ + " --quarter 1 --year 2024 --falhar-se-houver", 0, cabecalho},
        {banco_ + " --quarter 2 --year 2030", 0, cabecalho},
        {teste::PastaTemporaria() + "/nao-ha.fdb --quarter 2 --year 2024 --falhar-se-houver", 1, ""},
        {banco_ + " --quarter 5 --year 2024", 2, ""},
        {banco_ + " --quarter 2 --year 2024 --falhar-se-houver=sim", 2, ""},
    };
    for (const auto& c : casos) {
        std::string saida;
        EXPECT_EQ(teste::RodarComando(cli + c.argumentos, saida), c.codigo) << c.argumentos << "\n" << saida;
        if (!c.saida.empty()) EXPECT_EQ(saida, c.saida) << c.argumentos;
    }
}

TEST(LimitesConferenciaIni, ValoresForaDosLimitesFicamComOPadrao) {
    const std::string ini = teste::NovoCaminho("limites.ini");
    EXPECT_EQ(LerLimitesConferencia(ini).trimestres, 8) << "no ini at all";
    std::ofstream(ini, std::ios::binary) << "[Quodrel]\r\nConferenciaTrimestres=12\r\nConferenciaMinimoZerado=2.5\r\n"
                                            "ConferenciaMinimoPadrao=0\r\nConferenciaDesvios=3.5\r\n"
                                            "ConferenciaFracaoMediana=metade\r\n";
    const LimitesConferencia l = LerLimitesConferencia(ini);
    EXPECT_EQ(l.trimestres, 12);
    EXPECT_EQ(l.minimoZerado, 6) << "a count with a fraction";
    EXPECT_EQ(l.minimoPadrao, 4) << "below its bound";
    EXPECT_EQ(l.desvios, 3.5);
    EXPECT_EQ(l.fracaoMediana, 0.5) << "no number";
    std::ofstream(ini, std::ios::binary) << "[Quodrel]\r\nConferenciaTrimestres=41\r\nConferenciaDesvios=-1\r\n";
    EXPECT_EQ(LerLimitesConferencia(ini).trimestres, 8);
    EXPECT_EQ(LerLimitesConferencia(ini).desvios, 4);
}

// A branch database that did not move: what it owes and holds is what it
// was a quarter ago, although that quarter was collected on an earlier day.
TEST(ConferenciaColeta, BaseParadaEntreColetasEmDiasDiferentes) {
    const std::string central = teste::NovoBancoCentral();
    const std::string filial = teste::NovoBancoFilial();
    teste::PreencherFilialA(filial);
    teste::Executar(central, "INSERT INTO FILIAIS_PF (NOME, DB, RENT_CUSTO) VALUES ('A', '" + filial + "', 'SIM')");
    SessaoTrimestre s;
    teste::Configurar(s, central);
    const auto coletar = [&](int trimestre, Data dia) {
        OpcoesColeta o;
        o.hoje = [dia] { return dia; };
        s.Coletar(trimestre, 2024, o);
    };
    coletar(1, DataDe(2024, 4, 2));
    coletar(2, DataDe(2024, 4, 2));
    EXPECT_TRUE(s.Conferir(2, 2024).Vazia()) << "both collected on one day";

    coletar(2, DataDe(2024, 7, 3));
    const ConferenciaTrimestre c = s.Conferir(2, 2024);
    ASSERT_EQ(Ditas(c), std::vector<std::string>{"A  parado"});
    EXPECT_EQ(*c.Sinalizacoes()[0].coletaAnterior, DataDe(2024, 4, 2));
    EXPECT_EQ(*c.Sinalizacoes()[0].coleta, DataDe(2024, 7, 3));
    EXPECT_EQ(c.DaFilial("A").size(), 1u);

    // The branch moved: a payable settled.
    teste::Executar(filial, "UPDATE CONTAS_PAGAR SET BAIXADO = 'SIM' WHERE VALOR = 60");
    coletar(2, DataDe(2024, 7, 4));
    EXPECT_TRUE(s.Conferir(2, 2024).Vazia());
}

}  // namespace
}  // namespace quodrel
