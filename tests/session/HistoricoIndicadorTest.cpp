// One indicator's history on the shared quarter axis: which rows make the
// axis, which make points, and where a missing quarter breaks a line.
#include <gtest/gtest.h>

#include "data/Erros.h"
#include "session/HistoricoIndicador.h"

namespace quodrel {
namespace {

// Feeds rows of branch, quarter, year and value into a HistoricoIndicador built for two branches,
// then checks the axis labels, the points of each branch and the runs those points split into.
// Index 0 is QUELVA and index 1 is DRAVIA, in constructor order. Rows go in either one by one
// through Acrescentar or from an in-memory dataset through Ler. A point's posicao is an index into
// the shared list that Trimestres returns.
struct Linha {
    const char* filial;
    int trimestre, ano;
    double valor;
};

HistoricoIndicador Montar(std::initializer_list<Linha> linhas) {
    HistoricoIndicador h({"QUELVA", "DRAVIA"});
    for (const Linha& l : linhas) h.Acrescentar(l.filial, l.trimestre, l.ano, l.valor);
    return h;
}

using Pontos = std::vector<PontoHistorico>;

TEST(HistoricoIndicadorTest, EixoDeTodasAsLinhasNaOrdemDoComando) {
    // Five rows give four positions because both 3/2022 rows share one, so QUELVA and DRAVIA each
    // have a point at position 3.
    const auto h = Montar({{"DRAVIA", 4, 2021, 1}, {"OUTRA", 1, 2022, 9}, {"Quelva", 2, 2022, 9},
                           {"QUELVA", 3, 2022, 5}, {"DRAVIA", 3, 2022, 6}});
    EXPECT_EQ(h.Trimestres(), (std::vector<std::string>{"4/2021", "1/2022", "2/2022", "3/2022"}))
        << "quarters of branches not drawn are on the axis too";
    EXPECT_EQ(h.Pontos(0), (Pontos{{3, 5}})) << "\"Quelva\" is not QUELVA";
    EXPECT_EQ(h.Pontos(1), (Pontos{{0, 1}, {3, 6}}));
}

TEST(HistoricoIndicadorTest, TrimestreAusenteDeixaLacuna) {
    struct Caso {
        const char* nome;
        std::vector<int> trimestresDaDravia;  // of 2024; QUELVA has all four
        // Lengths of the unbroken runs in axis order: with quarters 1, 3 and 4 position 1 is
        // absent, which gives {1, 2}.
        std::vector<size_t> tamanhosDosTrechos;
    };
    const Caso casos[] = {
        {"completa", {1, 2, 3, 4}, {4}},
        {"sem o segundo", {1, 3, 4}, {1, 2}},
        {"so o terceiro", {3}, {1}},
        {"sem o primeiro e o terceiro", {2, 4}, {1, 1}},
        {"nenhum", {}, {}},
    };
    for (const Caso& c : casos) {
        HistoricoIndicador h({"QUELVA", "DRAVIA"});
        for (int q = 1; q <= 4; ++q) {
            // QUELVA fills every quarter so that the axis has four positions even when DRAVIA has
            // no row.
            h.Acrescentar("QUELVA", q, 2024, q);
            for (int d : c.trimestresDaDravia)
                if (d == q) h.Acrescentar("DRAVIA", q, 2024, 10 * q);
        }
        ASSERT_EQ(h.Trimestres().size(), 4u) << c.nome;
        std::vector<size_t> tamanhos;
        for (const auto& t : h.Trechos(1)) tamanhos.push_back(t.size());
        EXPECT_EQ(tamanhos, c.tamanhosDosTrechos) << c.nome;
        // Every point stays on its own quarter.
        for (const auto& p : h.Pontos(1)) EXPECT_EQ(p.valor, 10 * (p.posicao + 1)) << c.nome;
        EXPECT_EQ(h.Trechos(0).size(), 1u) << c.nome;
    }
}

TEST(HistoricoIndicadorTest, LimparApagaEixoEPontos) {
    auto h = Montar({{"QUELVA", 1, 2024, 1}, {"DRAVIA", 2, 2024, 2}});
    h.Limpar();
    EXPECT_TRUE(h.Trimestres().empty());
    EXPECT_TRUE(h.Pontos(0).empty());
    EXPECT_TRUE(h.Pontos(1).empty());
    // Limpar keeps the two branches, so rows can be added again without building a new object.
    EXPECT_EQ(h.Linhas(), 2u);
    h.Acrescentar("DRAVIA", 3, 2025, 7);
    EXPECT_EQ(h.Pontos(1), (Pontos{{0, 7}})) << "positions start again from the first quarter";
}

TEST(HistoricoIndicadorTest, LerNuloComoZeroEErroGuardaOQueVeioAntes) {
    TDataSetMemoria ds;
    using T = TipoCampo;
    // V is a text column so that a row can carry "cinco", which fails only when it is read as a
    // number.
    ds.CarregarLinhas({{"FILIAL", T::Texto, 30}, {"TRIMESTRE", T::Inteiro}, {"ANO", T::Inteiro}, {"V", T::Texto, 10}},
                      {{Valor("DRAVIA"), Valor(int64_t{1}), Valor(int64_t{2024}), Valor("5")},
                       {Valor("DRAVIA"), Valor(int64_t{2}), Valor(int64_t{2024}), Valor()},
                       {Valor("DRAVIA"), Valor(int64_t{3}), Valor(int64_t{2024}), Valor("cinco")},
                       {Valor("DRAVIA"), Valor(int64_t{4}), Valor(int64_t{2024}), Valor("7")}});
    HistoricoIndicador h({"QUELVA", "DRAVIA"});
    EXPECT_ANY_THROW(h.Ler(ds, "V"));
    // Quarter 4 has no point although its value is good, because reading stops at the row that
    // throws.
    EXPECT_EQ(h.Pontos(1), (Pontos{{0, 5}, {1, 0}})) << "the rows before the one that failed";
    EXPECT_THROW(h.Ler(ds, "NAO_EXISTE"), EErroQuodrel);
}

}  // namespace
}  // namespace quodrel
