// A rulebook tried on the quarter's figures before it is saved: the
// simulation of each change on rows built here, against the same parameters
// really saved into a copy of the quarter and opened (branch by branch, to the
// last bit), the previous quarter's stored rulebook as the source, and a
// simulation that writes nothing, in both database modes: the whole central
// database compared before and after, with triggers refusing any write, and
// only SELECTs through the web server.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "data/Erros.h"
#include "report/ComparacaoSimulacao.h"
#include "scoring/Catalogo.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/SimulacaoTeste.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

using teste::ParametrosSimulacao;

struct Esperado {
    std::map<std::string, double> conceitos;
    std::vector<std::string> ordem;  // by simulated position
    double total;
    int ganham, perdem;
    // Branch → the changes of band: key, band today, band simulated.
    std::map<std::string, std::vector<std::tuple<std::string, int, int>>> mudancas;
};

struct Caso {
    const char* nome;
    std::function<void(TParametrosTrimestre&)> mudar;
    Esperado esperado;
};

const std::vector<Caso>& Casos() {
    static const std::vector<Caso> casos = {
        {"AzulDeVendasBikeMaisAlto", [](TParametrosTrimestre& p) { p = teste::AzulDaBikeEm108(); },
         {{{"ALFA", 12}, {"BETA", 9.5}, {"GAMA", 9.5}, {"DELTA", 7}, {"EPSILON", 4.5}},
          // BETA and GAMA tie: the rows' order (by name) breaks it, as the grid does.
          {"ALFA", "BETA", "GAMA", "DELTA", "EPSILON"},
          1200,
          0,
          1,
          {{"BETA", {{"VENDAS_BIKE", Azul, Verde}}}}}},
        {"PesoZeroNaBike", [](TParametrosTrimestre& p) { p.peso[0] = 0; },
         {{{"ALFA", 2}, {"BETA", 2}, {"GAMA", 2}, {"DELTA", 2}, {"EPSILON", 2}},
          {"ALFA", "BETA", "DELTA", "EPSILON", "GAMA"},
          0,
          0,
          2,
          {}}},
        {"PercentuaisTrocados", [](TParametrosTrimestre& p) { p = teste::PercentuaisTrocados(); },
         {{{"ALFA", 3}, {"BETA", 3}, {"GAMA", 5.5}, {"DELTA", 8}, {"EPSILON", 10.5}},
          {"EPSILON", "DELTA", "GAMA", "ALFA", "BETA"},
          725,
          1,
          2,
          {}}},
        {"AzulDoConceitoMaisBaixo",
         [](TParametrosTrimestre& p) {
             auto& l = p.limites[static_cast<size_t>(kChaveConceito)];
             l.AZUL = l.VERDE2 = 9;
         },
         {{{"ALFA", 12}, {"BETA", 12}, {"GAMA", 9.5}, {"DELTA", 7}, {"EPSILON", 4.5}},
          {"ALFA", "BETA", "GAMA", "DELTA", "EPSILON"},
          3162.5,
          1,
          0,
          {}}},
    };
    return casos;
}

long long Centavos(double v) { return std::llround(v * 100); }

// The session's quarter as a save-then-open leaves it, per branch.
struct Aberto {
    int posicao;
    std::optional<double> conceito;
    double premiacao;  // paid: PREMIACAO_TOTAL when the concept reaches the concept's blue
    std::array<int, kNumIndicadores> faixas;
    std::array<double, kNumIndicadores> pontos, valores;
};
std::map<std::string, Aberto> LerAberto(SessaoTrimestre& s) {
    std::map<std::string, Aberto> r;
    auto& ds = s.Resultados();
    const double azul = s.Parametros().Limites(kChaveConceito).AZUL;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        Aberto a{};
        a.posicao = ds.FieldByName("Posicao").AsInteger();
        const TCampo& c = ds.FieldByName("CONCEITO");
        if (!c.IsNull()) a.conceito = c.AsFloat();
        a.premiacao = c.AsFloat() >= azul ? ds.FieldByName("PREMIACAO_TOTAL").AsFloat() : 0;
        const RastroLinha rastro = s.Explicar(ds.LinhaAtual());
        for (size_t i = 0; i < kNumIndicadores; ++i) {
            const RastroIndicador& t = rastro.indicadores[i];
            a.faixas[i] = t.pontuado ? t.faixa : SemFaixa;
            a.pontos[i] = t.pontuado ? t.pontos : 0;
            a.valores[i] = t.pontuado ? t.valor : 0;
        }
        r[ds.FieldByName("FILIAL").AsString()] = a;
    }
    return r;
}

class SimulacaoTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        banco_ = teste::NovoBancoCentral();
        teste::InserirTrimestreSimulacao(banco_, 2, 2024);
        if (GetParam()) servidor_ = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
        Configurar(sessao_);
        sessao_.GravarParametros(2, 2024, ParametrosSimulacao());
        sessao_.AbrirTrimestre(2, 2024);
    }

    void Configurar(SessaoTrimestre& s) {
        teste::Configurar(s, banco_);
        if (servidor_) s.DefinirIni(teste::IniServidorWeb(servidor_->Url()));
    }

    std::string banco_;
    std::unique_ptr<ServidorWebKiv> servidor_;
    SessaoTrimestre sessao_;
};

INSTANTIATE_TEST_SUITE_P(Modos, SimulacaoTest, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "ServidorWeb" : "Comum"; });

// Today's side of a simulation is what the grid's own run of the calculation
// kept of each row, and that is the calculation's own trace of it.
void HojeComoORastro(SessaoTrimestre& sessao) {
    const Simulacao s = sessao.Simular(sessao.Parametros());
    ASSERT_EQ(s.Hoje().size(), static_cast<size_t>(sessao.Resultados().RecordCount()));
    for (size_t i = 0; i < s.Hoje().size(); ++i) {
        SCOPED_TRACE(s.Filiais()[i]);
        const PontuacaoFilial rastro = PontuacaoDoRastro(sessao.Explicar(static_cast<int>(i)));
        const PontuacaoFilial& hoje = s.Hoje()[i];
        EXPECT_EQ(hoje.conceito, rastro.conceito);
        EXPECT_EQ(hoje.premiacaoTotal, rastro.premiacaoTotal);
        EXPECT_EQ(hoje.faixaConceito, rastro.faixaConceito);
        EXPECT_EQ(hoje.premioDevido, rastro.premioDevido);
        for (size_t k = 0; k < kNumIndicadores; ++k) {
            EXPECT_EQ(hoje.indicadores[k].faixa, rastro.indicadores[k].faixa) << kIndicadores[k].nome;
            EXPECT_EQ(hoje.indicadores[k].pontos, rastro.indicadores[k].pontos) << kIndicadores[k].nome;
            EXPECT_EQ(hoje.indicadores[k].valor, rastro.indicadores[k].valor) << kIndicadores[k].nome;
        }
    }
}

TEST_P(SimulacaoTest, HojeEOQueAGradeCalculou) {
    HojeComoORastro(sessao_);
    // A row whose calculation stops at its first indicator, in every view.
    teste::InserirResultado(banco_, "PARADA", 2, 2024, teste::LinhaSoBike(90000, 0));
    for (const auto modo : {ModoVisualizacao::Normal, ModoVisualizacao::Indices, ModoVisualizacao::Pontos}) {
        sessao_.DefinirModo(modo);
        sessao_.AbrirTrimestre(2, 2024);
        HojeComoORastro(sessao_);
    }
}

TEST_P(SimulacaoTest, CadaMudancaComoSeGravadaEReaberta) {
    // Today, as the grid has it.
    const ComparacaoSimulacao igual = CompararSimulacao(sessao_.Simular(sessao_.Parametros()));
    EXPECT_EQ(igual.totalHoje, 2350);
    EXPECT_EQ(Centavos(igual.totalHoje), Centavos(sessao_.Resumo().premiacao)) << "the summary panel's award total";
    EXPECT_EQ(igual.totalSimulado, igual.totalHoje);
    for (const LinhaComparacao& l : igual.linhas) EXPECT_TRUE(l.mudancas.empty()) << l.filial;

    int copia = 2030;
    for (const Caso& caso : Casos()) {
        SCOPED_TRACE(caso.nome);
        TParametrosTrimestre p = ParametrosSimulacao();
        caso.mudar(p);
        const Simulacao s = sessao_.Simular(p);
        const ComparacaoSimulacao c = CompararSimulacao(s);

        // What the table of cases expects.
        ASSERT_EQ(c.linhas.size(), teste::VendasBikeSimulacao().size());
        std::vector<std::string> ordemHoje, ordemSimulada(c.linhas.size());
        for (const LinhaComparacao& l : c.linhas) {
            ordemHoje.push_back(l.filial);
            ordemSimulada[static_cast<size_t>(l.simulado.posicao - 1)] = l.filial;
            EXPECT_EQ(l.simulado.conceito, caso.esperado.conceitos.at(l.filial)) << l.filial;
            std::vector<std::tuple<std::string, int, int>> mudancas;
            for (const MudancaFaixa& m : l.mudancas)
                mudancas.emplace_back(std::string(kIndicadores[static_cast<size_t>(m.indicador)].chave), m.hoje.faixa,
                                      m.simulado.faixa);
            const auto e = caso.esperado.mudancas.find(l.filial);
            EXPECT_EQ(mudancas, e == caso.esperado.mudancas.end() ? decltype(mudancas){} : e->second) << l.filial;
        }
        EXPECT_EQ(ordemHoje, (std::vector<std::string>{"ALFA", "BETA", "GAMA", "DELTA", "EPSILON"}));
        EXPECT_EQ(ordemSimulada, caso.esperado.ordem);
        EXPECT_EQ(c.totalHoje, 2350);
        EXPECT_EQ(c.totalSimulado, caso.esperado.total);
        EXPECT_EQ(c.ganham, caso.esperado.ganham);
        EXPECT_EQ(c.perdem, caso.esperado.perdem);

        // The same parameters saved into a copy of the quarter, which is then opened.
        ++copia;
        teste::InserirTrimestreSimulacao(banco_, 2, copia);
        SessaoTrimestre gravada;
        Configurar(gravada);
        gravada.GravarParametros(2, copia, p);
        gravada.AbrirTrimestre(2, copia);
        const auto aberto = LerAberto(gravada);
        ASSERT_EQ(aberto.size(), s.Filiais().size());
        for (size_t i = 0; i < s.Filiais().size(); ++i) {
            const Aberto& a = aberto.at(s.Filiais()[i]);
            const PontuacaoFilial& f = s.simulado[i];
            SCOPED_TRACE(s.Filiais()[i]);
            EXPECT_EQ(f.posicao, a.posicao);
            EXPECT_EQ(f.conceito, a.conceito);
            EXPECT_EQ(f.Premiacao(), a.premiacao);
            for (size_t k = 0; k < kNumIndicadores; ++k) {
                EXPECT_EQ(f.indicadores[k].faixa, a.faixas[k]) << kIndicadores[k].nome;
                EXPECT_EQ(f.indicadores[k].pontos, a.pontos[k]) << kIndicadores[k].nome;
                EXPECT_EQ(f.indicadores[k].valor, a.valores[k]) << kIndicadores[k].nome;
            }
        }
        EXPECT_EQ(Centavos(c.totalSimulado), Centavos(gravada.Resumo().premiacao));
    }
}

// Another stored quarter's rulebook on this quarter's figures is what a copy
// of it onto this quarter, then the opening, would score; a quarter with
// nothing stored is refused.
TEST_P(SimulacaoTest, ParametrosDeOutroTrimestreComoUmaCopia) {
    TParametrosTrimestre anterior = ParametrosSimulacao();
    Casos()[0].mudar(anterior);
    anterior.variacao = {0, 40, 70, 100};
    sessao_.GravarParametros(1, 2024, anterior);
    // A key the source has no row for keeps this quarter's thresholds, as after a copy.
    teste::Executar(banco_, "DELETE FROM CONFIG_QUODREL WHERE TRIMESTRE = 1 AND ANO = 2024 AND CAMPO = 'CONCEITO'");
    TParametrosTrimestre atual = ParametrosSimulacao();
    atual.limites[static_cast<size_t>(kChaveConceito)] = {11, 5, 11, 2, 5, 2};
    sessao_.GravarParametros(2, 2024, atual);
    sessao_.AbrirTrimestre(2, 2024);

    const TParametrosTrimestre p = sessao_.ParametrosParaSimular(1, 2024);
    EXPECT_EQ(p.Limites(kChaveConceito).AZUL, 11);
    EXPECT_EQ(p.Limites(IndiceChave("VENDAS_BIKE")).AZUL, 108);
    EXPECT_EQ(p.variacao, anterior.variacao);
    const Simulacao s = sessao_.Simular(p);

    // The copy, then the opening, in the same session.
    sessao_.CopiarIndices(1, 2024, Sentido::Posterior);
    sessao_.AbrirTrimestre(2, 2024);
    EXPECT_EQ(sessao_.Parametros().Limites(kChaveConceito).AZUL, 11);
    const auto aberto = LerAberto(sessao_);
    for (size_t i = 0; i < s.Filiais().size(); ++i) {
        SCOPED_TRACE(s.Filiais()[i]);
        const Aberto& a = aberto.at(s.Filiais()[i]);
        EXPECT_EQ(s.simulado[i].posicao, a.posicao);
        EXPECT_EQ(s.simulado[i].conceito, a.conceito);
        EXPECT_EQ(s.simulado[i].Premiacao(), a.premiacao);
        for (size_t k = 0; k < kNumIndicadores; ++k) EXPECT_EQ(s.simulado[i].indicadores[k].faixa, a.faixas[k]);
    }

    try {
        sessao_.ParametrosParaSimular(4, 2023);
        ADD_FAILURE() << "a quarter with nothing stored was used";
    } catch (const EErroEntrada& e) {
        EXPECT_STREQ(e.what(), "O 4º trimestre de 2023 não tem parâmetros gravados.");
    }
    EXPECT_EQ(sessao_.TransacoesAbertas(), 0);
}

// Nothing reaches the database but reads: the window's simulation (its rows
// in memory) and the previous quarter's rulebook read for it, and the command
// line's (its own session, only reading) change no row of any table, with
// every table refusing any write; through the web server only SELECTs go.
TEST_P(SimulacaoTest, NadaEscritoEmNenhumModo) {
    TParametrosTrimestre anterior = ParametrosSimulacao();
    Casos()[2].mudar(anterior);
    sessao_.GravarParametros(1, 2024, anterior);
    sessao_.AbrirTrimestre(2, 2024);

    // A session that only reads refuses a write before it goes out (and, in
    // the ordinary mode, its transaction is read-only on the server as well).
    SessaoTrimestre leitura;
    Configurar(leitura);
    leitura.DefinirSomenteLeitura(true);
    const auto antes = teste::ConteudoDoBanco(banco_);
    try {
        leitura.GravarParametros(2, 2024, anterior);
        ADD_FAILURE() << "a session that only reads saved";
    } catch (const EErroDataSet& e) {
        // The first write it would send: the quarter taken for its one writer.
        EXPECT_NE(std::string(e.what()).find(servidor_ ? "Esta conexão só lê: o comando EXECUTE não foi enviado."
                                                       : "Esta conexão só lê: o comando UPDATE não foi enviado."),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(teste::ConteudoDoBanco(banco_), antes);
    if (!servidor_) {
        TVumoIBDatabase db;
        teste::Configurar(db, banco_);
        db.SomenteLeitura = true;
        teste::ConsultaTeste c(db);
        c.q.SetSQL("INSERT INTO FILIAIS_PF (NOME) VALUES ('X') RETURNING NOME");
        try {
            c.q.Open();
            ADD_FAILURE() << "a read-only transaction wrote";
        } catch (const EErroBancoDados& e) {
            EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << e.what();
        }
        EXPECT_EQ(teste::ConteudoDoBanco(banco_), antes);
    }

    teste::RecusarEscritas(banco_);
    const size_t pedidosAntes = servidor_ ? servidor_->Requisicoes().size() : 0;

    TParametrosTrimestre p = ParametrosSimulacao();
    Casos()[0].mudar(p);
    EXPECT_EQ(CompararSimulacao(sessao_.Simular(p), 1000).totalSimulado, 1200);
    EXPECT_EQ(CompararSimulacao(sessao_.Simular(sessao_.ParametrosParaSimular(1, 2024))).totalSimulado, 725);

    leitura.AbrirResultados(2, 2024);
    const ComparacaoSimulacao c = CompararSimulacao(leitura.Simular(leitura.ParametrosParaSimular(1, 2024)));
    EXPECT_EQ(c.totalHoje, 2350);
    EXPECT_EQ(c.totalSimulado, 725);

    EXPECT_EQ(teste::ConteudoDoBanco(banco_), antes);
    EXPECT_EQ(sessao_.TransacoesAbertas(), 0);
    EXPECT_EQ(leitura.TransacoesAbertas(), 0);
    if (servidor_) {
        const auto pedidos = servidor_->Requisicoes();
        ASSERT_GT(pedidos.size(), pedidosAntes);
        for (size_t i = pedidosAntes; i < pedidos.size(); ++i)
            if (const auto q = pedidos[i].find("q"); q != pedidos[i].end()) {
                EXPECT_EQ(q->second.rfind("SELECT", 0), 0u) << q->second;
            }
    }
}

}  // namespace
}  // namespace quodrel
