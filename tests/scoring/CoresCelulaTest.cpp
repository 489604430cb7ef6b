// The colours of the grid's cells from the scoring's own results, on rows
// built in memory: the band beside the points, and the two readings in which
// the grid has always coloured differently from the scoring.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "data/TDataSetMemoria.h"
#include "schema/Colunas.h"
#include "scoring/CalculoPremiacao.h"
#include "scoring/CamposPremiacao.h"
#include "scoring/CorCelula.h"

namespace quodrel {
namespace {

using Linha = std::map<std::string, double>;

// Every figure 1 but those given; FILIAL and OBS as given.
class Resultados {
public:
    Resultados() {
        DefinirCamposPremiacao(ds_);
        ds_.OnCalcFields = [this](TDataSetMemoria& d) { calc_.Qry_PremiacaoCalcFields(d, {&p, modo, {}}); };
        p.variacao = {25, 50, 75, 100};
        p.peso.fill(5);
        p.salario.fill(100);
        for (auto& l : p.limites) l = {100, 90, 100, 80, 90, 80};
        p.limites[IndiceChave("CONCEITO")] = {70, 60, 70, 40, 60, 40};
    }

    void Carregar(const std::vector<std::pair<Linha, std::optional<std::string>>>& linhas) {
        std::vector<TDataSetMemoria::ColunaCarga> colunas;
        for (const auto c : schema::kColunasQuodrel)
            colunas.push_back({std::string(c), c == "FILIAL" ? TipoCampo::Texto
                                               : c == "OBS"  ? TipoCampo::Memo
                                                             : TipoCampo::Real});
        std::vector<std::vector<Valor>> rows;
        int n = 0;
        for (const auto& [l, obs] : linhas) {
            std::vector<Valor> r;
            for (const auto c : schema::kColunasQuodrel) {
                if (c == "FILIAL") r.emplace_back("F" + std::to_string(n++));
                else if (c == "OBS") r.push_back(obs ? Valor(*obs) : Valor());
                else r.emplace_back(l.count(std::string(c)) ? l.at(std::string(c)) : 1.0);
            }
            rows.push_back(std::move(r));
        }
        ds_.CarregarLinhas(colunas, rows);
    }

    // Fundo of the cell of grid column c in row (load order) r, from a white cell.
    uint32_t Cor(int r, std::string_view campo, bool destaque = false) {
        const ColunaGrade* col = nullptr;
        for (const auto& g : kColunasGrade)
            if (g.campoNormal == campo || g.campoCalculado == campo) col = &g;
        EXPECT_NE(col, nullptr) << campo;
        uint32_t fundo = kCorBranca, fonte = 123;
        const ResultadoLinha* res = calc_.Resultado(r);
        EXPECT_NE(res, nullptr);
        const bool obsNula = ds_.Celula(r, ds_.FieldByName("OBS").Index()).Nulo();
        CorCelula(*res, *col, obsNula, destaque, fundo, fonte);
        return fundo;
    }
    const Valor& Campo(int r, std::string_view campo) { return ds_.Celula(r, ds_.FieldByName(campo).Index()); }

    TParametrosTrimestre p;
    ModoVisualizacao modo = ModoVisualizacao::Pontos;
    TDataSetMemoria ds_;
    CalculadoraPremiacao calc_;
};

TEST(CoresDaGrade, FaixaAoLadoDosPontosEDivergenciasDeLeitura) {
    Resultados r;
    // Balcão thresholds that put 100 in yellow: its colour without a goal.
    r.p.limites[IndiceChave("VENDAS_BALCAO")] = {200, 150, 200, 100, 150, 50};
    r.Carregar({
        {{{"TRIMESTRE_ATUAL_BIKE", 120}, {"META_VENDA_BIKE", 100}, {"META_VENDA_BALCAO", 0}}, "nota"},
        {{{"TRIMESTRE_ATUAL_BIKE", 85}, {"META_VENDA_BIKE", 100}}, std::nullopt},
        // The expenses' divisor rounds to 0 for the scoring, not for the grid.
        {{{"DESPESAS", 1}, {"TRIMESTRE_ATUAL_GERAL", 0.4}, {"META_VENDA", 1}}, std::nullopt},
        // No bike goal: both stop at the first indicator.
        {{{"META_VENDA_BIKE", 0}}, "nota"},
    });

    EXPECT_EQ(r.Cor(0, "TRIMESTRE_ATUAL_BIKE"), kCorAzul);
    EXPECT_DOUBLE_EQ(r.Campo(0, "CTRIMESTRE_ATUAL_BIKE").ComoReal(), 5) << "blue points beside the blue cell";
    EXPECT_EQ(r.Cor(1, "CTRIMESTRE_ATUAL_BIKE"), kCorAmarela);
    EXPECT_DOUBLE_EQ(r.Campo(1, "CTRIMESTRE_ATUAL_BIKE").ComoReal(), 2.5);

    EXPECT_DOUBLE_EQ(r.Campo(0, "CTRIMESTRE_ATUAL_BALCAO").ComoReal(), 5) << "no goal: the blue band's points";
    EXPECT_EQ(r.Cor(0, "TRIMESTRE_ATUAL_BALCAO"), kCorAmarela) << "the grid colours it as an index of 100";

    EXPECT_TRUE(r.Campo(2, "CONCEITO").Nulo()) << "the scoring ends at the expenses";
    EXPECT_EQ(r.Cor(2, "DESPESAS"), kCorVermelha) << "the grid reads 1 / 0.4 × 100 = 250";
    EXPECT_EQ(r.Cor(2, "FATURAMENTO_FUNC"), kCorAzul) << "and colours on to the last indicator";
    EXPECT_EQ(r.Cor(2, "CONCEITO"), kCorVermelha) << "an empty concept is read as 0";
    EXPECT_EQ(r.Cor(2, "PREMIACAO_TOTAL"), kCorPremioNaoDevido);

    EXPECT_EQ(r.Cor(3, "TRIMESTRE_ATUAL_BIKE"), kCorBranca) << "a fault leaves the cell as the grid chose";
    EXPECT_EQ(r.Cor(3, "TRIMESTRE_ATUAL_MOTO"), kCorBranca);
    EXPECT_EQ(r.Cor(3, "OBS"), kCorBranca) << "nothing after the fault, not even the note";
    EXPECT_EQ(r.Cor(3, "OBS", true), kCorBranca);

    EXPECT_EQ(r.Cor(0, "OBS"), kCorComObservacao);
    EXPECT_EQ(r.Cor(1, "OBS"), kCorBranca);
    EXPECT_EQ(r.Cor(0, "TRIMESTRE_ATUAL_BIKE", true), kCorBranca) << "the selected cell";
}

TEST(CoresDaGrade, ConceitoEPremioSeguemOsLimitesDoConceito) {
    Resultados r;
    r.p.peso.fill(0);
    r.p.peso[0] = 100;  // the concept: the bike's 25, 50, 75 or 100 points, plus 2 for a low debt
    r.p.limites[IndiceChave("CONCEITO")] = {90, 70, 90, 40, 70, 40};
    r.Carregar({{{{"TRIMESTRE_ATUAL_BIKE", 100}, {"META_VENDA_BIKE", 100}}, std::nullopt},
                {{{"TRIMESTRE_ATUAL_BIKE", 95}, {"META_VENDA_BIKE", 100}}, std::nullopt},
                {{{"TRIMESTRE_ATUAL_BIKE", 85}, {"META_VENDA_BIKE", 100}}, std::nullopt}});
    const std::pair<uint32_t, uint32_t> esperado[] = {
        {kCorAzul, kCorPremioDevido}, {kCorVerde, kCorPremioNaoDevido}, {kCorAmarela, kCorPremioNaoDevido}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.Cor(i, "CONCEITO"), esperado[i].first);
        EXPECT_EQ(r.Cor(i, "PREMIACAO_FINANCEIRO"), esperado[i].second);
    }
    // New thresholds take effect with the recalculation, never before.
    r.p.limites[IndiceChave("CONCEITO")].AZUL = 60;
    EXPECT_EQ(r.Cor(1, "PREMIACAO_TOTAL"), kCorPremioNaoDevido);
    r.ds_.Recalcular();
    EXPECT_EQ(r.Cor(1, "PREMIACAO_TOTAL"), kCorPremioDevido) << "77 reaches 60";
    EXPECT_EQ(r.Cor(1, "CONCEITO"), kCorAzul);
    EXPECT_EQ(r.Cor(2, "PREMIACAO_TOTAL"), kCorPremioNaoDevido) << "52 is below 60";
}

}  // namespace
}  // namespace quodrel
