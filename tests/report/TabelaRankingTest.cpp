// The ranking read without any window, as the grid, the exports and the
// command line take it: each cell's text, value, colours (plain and
// selected), band, tooltip and alignment, the columns, the order and the
// summary panel, over a real central database.
#include <gtest/gtest.h>

#include <QLocale>

#include "report/Cores.h"
#include "report/TabelaRanking.h"
#include "report/TotaisRanking.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/LinhasTeste.h"

namespace quodrel {
namespace {

using teste::LinhaSoBike;

// Quarter 3 of 2024: Vendas Bike weighs 10 (blue from 100 %, yellow from
// 80 %), the concept is blue from 10. ALFA is blue, SUL yellow; PARADA has no
// bike goal, so its row stops at the first indicator and takes no colour.
class TabelaRankingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void SetUp() override {
        const auto banco = teste::NovoBancoCentral();
        teste::InserirLimites(banco, 3, 2024, "VENDAS_BIKE", 100, 90, 100, 80, 90, 80);
        teste::InserirLimites(banco, 3, 2024, "CONCEITO", 10, 8, 10, 5, 8, 5);
        teste::InserirPesos(banco, 3, 2024, {{"PESO1", 10}, {"VARIACAO2", 50}, {"VARIACAO4", 100}, {"SALARIO1", 1}});
        teste::InserirResultado(banco, "PARADA", 3, 2024, LinhaSoBike(90000, 0));
        teste::InserirResultado(banco, "SUL", 3, 2024, LinhaSoBike(80000));
        teste::InserirResultado(banco, "ALFA", 3, 2024, LinhaSoBike(100000), "boa nota");
        teste::Configurar(sessao_, banco);
        sessao_.Conectar();
        sessao_.AbrirTrimestre(3, 2024);
    }
    SessaoTrimestre sessao_;
};

constexpr int kBike = 2, kGeral = 5, kFolha = 19, kConceito = 21, kFin = 22, kAdm = 23, kTotal = 24, kObs = 25;

TEST_F(TabelaRankingTest, CadaCelulaComoAGradeAMostra) {
    // A grid whose base and selection colours are its own.
    const CoresGrade grade{0x112233, 0x445566, 0x778899};
    const TabelaRanking t = LerTabela(sessao_, grade);
    EXPECT_EQ(t.modo, ModoVisualizacao::Normal);
    ASSERT_EQ(t.colunas.size(), 26u);
    EXPECT_EQ(t.colunas[0].legenda, "Pos.");
    EXPECT_EQ(t.colunas[0].largura, 28);
    EXPECT_EQ(t.colunas[1].legenda, "Loja");
    EXPECT_EQ(t.colunas[kBike].campo, "TRIMESTRE_ATUAL_BIKE");
    EXPECT_EQ(t.colunas[kBike].legenda, "Tri. Bike");
    EXPECT_EQ(t.colunas[kBike].formato, "#,###,###,##0.00");
    EXPECT_EQ(t.colunas[kBike].largura, 62);
    EXPECT_EQ(t.colunas[kObs].legenda, "Obs");
    EXPECT_EQ(t.colunas[kObs].largura, 30);

    // Ranked by concept; the row that stopped has none and comes last.
    ASSERT_EQ(t.linhas.size(), 3u);
    EXPECT_EQ(t.linhas[0][1].texto, "ALFA");
    EXPECT_EQ(t.linhas[1][1].texto, "SUL");
    EXPECT_EQ(t.linhas[2][1].texto, "PARADA");
    const auto& alfa = t.linhas[0];
    const auto& sul = t.linhas[1];
    const auto& parada = t.linhas[2];

    EXPECT_EQ(alfa[0].texto, "1");
    EXPECT_EQ(alfa[0].alinhamento, int(Qt::AlignCenter));
    EXPECT_EQ(alfa[1].alinhamento, int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_EQ(alfa[1].cores.fundo, kCorColunaLoja);
    EXPECT_EQ(alfa[1].cores.fonte, kCorTextoLoja);

    EXPECT_EQ(alfa[kBike].texto, "100.000,00");
    EXPECT_EQ(alfa[kBike].valor.ComoReal(), 100000);
    EXPECT_EQ(alfa[kBike].alinhamento, int(Qt::AlignRight | Qt::AlignVCenter));
    // The band and the colour it paints agree; a coloured row's selected cell is white with black text.
    const struct {
        const CelulaRanking& celula;
        int faixa;
        uint32_t fundo, fundoSelecionada, fonteSelecionada;
    } casos[] = {
        {alfa[kBike], Azul, kCorAzul, kCorBranca, kCorPreta},
        {sul[kBike], Amarela, kCorAmarela, kCorBranca, kCorPreta},
        {alfa[kConceito], Azul, kCorAzul, kCorBranca, kCorPreta},
        {sul[kConceito], Amarela, kCorAmarela, kCorBranca, kCorPreta},
        {alfa[kTotal], SemFaixa, kCorPremioDevido, kCorBranca, kCorPreta},
        {sul[kTotal], SemFaixa, kCorPremioNaoDevido, kCorBranca, kCorPreta},
        // Stopped at its first indicator: the column's colours, and the grid's own selection.
        {parada[kBike], SemFaixa, kCorBranca, 0x445566, 0x778899},
        {parada[kConceito], SemFaixa, kCorColunaConceito, 0x445566, 0x778899},
        {parada[kFolha], SemFaixa, 0x112233, 0x445566, 0x778899},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.celula.texto.toStdString());
        EXPECT_EQ(c.celula.faixa, c.faixa);
        EXPECT_EQ(c.celula.cores.fundo, c.fundo);
        EXPECT_EQ(c.celula.cores.fundoSelecionada, c.fundoSelecionada);
        EXPECT_EQ(c.celula.cores.fonteSelecionada, c.fonteSelecionada);
    }

    // The observation: no text, its colour, and the whole note as the tooltip.
    EXPECT_EQ(alfa[kObs].texto, "");
    EXPECT_EQ(alfa[kObs].dica, "boa nota");
    EXPECT_EQ(alfa[kObs].cores.fundo, kCorComObservacao);
    EXPECT_EQ(sul[kObs].dica, "");
    EXPECT_EQ(sul[kObs].cores.fundo, kCorBranca);
    for (size_t c = 0; c < kObs; ++c) EXPECT_EQ(alfa[c].dica, "") << c;
}

TEST_F(TabelaRankingTest, TresVisoesMesmasCoresEAVisaoEmVigorVolta) {
    const QuadroRanking q = LerQuadro(sessao_);
    const auto tabelas = LerTresVisoes(sessao_);
    EXPECT_EQ(sessao_.Modo(), ModoVisualizacao::Normal);
    EXPECT_EQ(q.Titulo(), "Ranking das filiais — 3º Trimestre de 2024 — Normal");
    EXPECT_EQ(q.Titulo(ModoVisualizacao::Pontos), "Ranking das filiais — 3º Trimestre de 2024 — Pontos");
    const TabelaRanking& normal = tabelas[0];
    const TabelaRanking& pontos = tabelas[2];
    EXPECT_EQ(pontos.colunas[kBike].campo, "CTRIMESTRE_ATUAL_BIKE");
    EXPECT_EQ(pontos.colunas[kBike].legenda, "Tri. Bike");
    EXPECT_EQ(pontos.linhas[0][kBike].texto, "10,00");
    EXPECT_EQ(pontos.linhas[1][kBike].texto, "5,00");
    EXPECT_EQ(tabelas[1].linhas[1][kBike].texto, "80,00");
    for (size_t r = 0; r < normal.linhas.size(); ++r)
        for (size_t c = 0; c < normal.colunas.size(); ++c) {
            EXPECT_EQ(pontos.linhas[r][c].faixa, normal.linhas[r][c].faixa) << r << "," << c;
            EXPECT_EQ(pontos.linhas[r][c].cores.fundo, normal.linhas[r][c].cores.fundo) << r << "," << c;
        }
}

TEST_F(TabelaRankingTest, PainelDeResumo) {
    const auto painel = LerQuadro(sessao_).Resumo();
    // Σ Trim. Atual / Σ Meta = 100 is blue; the average concept (12 + 7 + 0) / 3 is yellow.
    const struct {
        const char *legenda, *texto;
        uint32_t cor;
    } esperado[] = {{"Meta:", "300.000,00", kCorAzul},
                    {"Trim. Atual:", "300.000,00", kCorAzul},
                    {"Conceito:", "6,33 %", kCorAmarela},
                    {"Premiação:", "1.100,00", kCorAmarela}};
    for (size_t i = 0; i < painel.size(); ++i) {
        EXPECT_EQ(painel[i].legenda, QString::fromUtf8(esperado[i].legenda)) << i;
        EXPECT_EQ(painel[i].texto, QString::fromUtf8(esperado[i].texto)) << i;
        EXPECT_EQ(painel[i].cor, esperado[i].cor) << i;
    }
    EXPECT_EQ(painel[3].valor, 1100) << "only the awards of the concepts that reach their blue";
    EXPECT_EQ(painel[2].formato, kFormatoPercentual);

    const auto vazio = PainelResumo({}, {kCorBranca, kCorBranca});
    for (size_t i = 0; i < vazio.size(); ++i) EXPECT_EQ(vazio[i].texto, i == 2 ? "0,00 %" : "0,00") << i;
}

// Read row after row into the same cells, a row keeps nothing of the one before.
TEST_F(TabelaRankingTest, LinhaAposLinhaNasMesmasCelulas) {
    const TabelaRanking inteira = LerTabela(sessao_);
    const VisaoRanking visao(sessao_);
    ASSERT_EQ(visao.Linhas(), 3);
    std::vector<CelulaRanking> linha;
    for (int r = 0; r < visao.Linhas(); ++r) {
        visao.LerLinha(r, linha);
        ASSERT_EQ(linha.size(), 26u);
        for (size_t c = 0; c < linha.size(); ++c) {
            const CelulaRanking& e = inteira.linhas[static_cast<size_t>(r)][c];
            EXPECT_EQ(linha[c].texto, e.texto) << r << "," << c;
            EXPECT_EQ(linha[c].valor, e.valor) << r << "," << c;
            EXPECT_EQ(linha[c].cores.fundo, e.cores.fundo) << r << "," << c;
            EXPECT_EQ(linha[c].faixa, e.faixa) << r << "," << c;
            EXPECT_EQ(linha[c].dica, e.dica) << r << "," << c;
            EXPECT_EQ(linha[c].alinhamento, e.alinhamento) << r << "," << c;
            EXPECT_EQ(visao.ValorDe(r, static_cast<int>(c)), e.valor) << r << "," << c;
        }
    }
    EXPECT_EQ(inteira.linhas[0][kObs].dica, "boa nota");
    EXPECT_EQ(linha[kObs].dica, "") << "PARADA read over ALFA's observation";
}

// Around the rows: the firm and the user for the headers, the legend, the
// moment; under them the goal and the total as the summary panel sums them.
TEST_F(TabelaRankingTest, QuadroETotais) {
    sessao_.DefinirUsuario("GERENTE");
    QuadroRanking q = LerQuadro(sessao_);
    EXPECT_EQ(q.empresa, "") << "no firm where the ini names none";
    EXPECT_EQ(q.usuario, "GERENTE");
    EXPECT_LE(std::abs(q.emitido.secsTo(QDateTime::currentDateTime())), 60);
    ASSERT_EQ(q.legenda.size(), Legenda(sessao_.Parametros()).size());
    EXPECT_EQ(q.legenda[0].texto, "faixa mais alta: rende 100,00 % do peso");
    q.emitido = QDateTime(QDate(2026, 12, 25), QTime(14, 5));
    EXPECT_EQ(q.Emissao(), "Emitido em 25 dez. 2026, 14:05, por GERENTE");
    q.usuario.clear();
    EXPECT_EQ(q.Emissao(), "Emitido em 25 dez. 2026, 14:05");

    const auto colunas = LerTabela(sessao_).colunas;
    const auto totais = LinhasTotais(q, colunas);
    const auto& meta = totais[0];
    const auto& total = totais[1];
    ASSERT_EQ(meta.size(), colunas.size());
    EXPECT_EQ(meta[1].texto, "Meta");
    EXPECT_EQ(total[1].texto, "Total");
    EXPECT_EQ(total[1].cores.fundo, kCorColunaLoja);
    EXPECT_EQ(meta[kGeral].texto, "300.000,00");
    EXPECT_EQ(meta[kGeral].valor.ComoReal(), 300000);
    EXPECT_EQ(meta[kGeral].cores.fundo, kCorAzul) << "the panel's Meta colour";
    EXPECT_EQ(total[kGeral].texto, "300.000,00");
    // Only ALFA's concept reaches the blue: its awards are the quarter's.
    EXPECT_EQ(total[kFin].valor.ComoReal(), 275);
    EXPECT_EQ(total[kAdm].valor.ComoReal(), 825);
    EXPECT_EQ(total[kTotal].texto, "1.100,00");
    EXPECT_EQ(total[kTotal].cores.fundo, kCorAmarela) << "the panel's Premiação colour";
    EXPECT_EQ(total[kTotal].alinhamento, int(Qt::AlignRight | Qt::AlignVCenter));
    for (const int c : {0, kBike, kConceito, kObs}) {
        EXPECT_TRUE(meta[static_cast<size_t>(c)].valor.Nulo()) << c;
        EXPECT_TRUE(total[static_cast<size_t>(c)].valor.Nulo()) << c;
    }
    EXPECT_TRUE(meta[kTotal].valor.Nulo()) << "no award on the goal's row";
    // In another view the same sums, under the same columns.
    sessao_.DefinirModo(ModoVisualizacao::Pontos);
    sessao_.Recalcular();
    const auto pontos = LinhasTotais(q, LerTabela(sessao_).colunas);
    EXPECT_EQ(pontos[0][kGeral].texto, "300.000,00");
    EXPECT_EQ(pontos[1][kTotal].texto, "1.100,00");
}

}  // namespace
}  // namespace quodrel
