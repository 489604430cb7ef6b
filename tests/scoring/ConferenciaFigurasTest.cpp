// The check of the collected figures on rows built here: each rule at its
// edges, the branch without history, and what is said of whom.
#include <gtest/gtest.h>

#include <cmath>

#include "scoring/ConferenciaFiguras.h"

namespace quodrel {
namespace {

constexpr int kT = 2, kA = 2024;  // the quarter checked

size_t F(std::string_view coluna) {
    const int i = IndiceFiguraConferida(coluna);
    EXPECT_GE(i, 0) << coluna;
    return static_cast<size_t>(i);
}

// A branch's row k quarters before the one checked (after it for k < 0), every figure at base.
LinhaConferencia Linha(const std::string& filial, int k, double base = 1000) {
    TrimestreAno t{kT, kA};
    for (int i = 0; i < std::abs(k); ++i)
        t = TrimestreVizinho(t.trimestre, t.ano, k > 0 ? Sentido::Anterior : Sentido::Posterior);
    LinhaConferencia l;
    l.filial = filial;
    l.trimestre = t.trimestre;
    l.ano = t.ano;
    l.valores.fill(base);
    return l;
}

// The quarter and n quarters before it, all alike: nothing to say of them.
std::vector<LinhaConferencia> Historia(const std::string& filial, int n, double base = 1000) {
    std::vector<LinhaConferencia> r;
    for (int k = 0; k <= n; ++k) r.push_back(Linha(filial, k, base));
    return r;
}

// "FILIAL CAMPO regra" for each flag.
std::vector<std::string> Ditas(const ConferenciaTrimestre& c) {
    std::vector<std::string> r;
    for (const Sinalizacao& s : c.Sinalizacoes())
        r.push_back(s.filial + " " + std::string(s.Coluna()) + " " + std::string(PalavraRegra(s.regra)));
    return r;
}

using Linhas = std::vector<LinhaConferencia>;
ConferenciaTrimestre Conferir(const Linhas& l, const LimitesConferencia& lim = {}) {
    return ConferirFiguras(l, kT, kA, lim);
}

TEST(ConferenciaFiguras, HistoriaIgualNadaSinaliza) {
    EXPECT_TRUE(Conferir(Historia("A", 8)).Vazia());
    EXPECT_TRUE(Conferir(Historia("A", 8, 0)).Vazia()) << "a figure that was always zero stays in its pattern";
}

TEST(ConferenciaFiguras, ZeradoComSeisDosOitoTrimestresComValor) {
    const size_t vendas = F("TRIMESTRE_ATUAL_GERAL");
    const struct {
        int comValor;          // of the eight quarters before
        bool nulo;             // the quarter's value empty instead of zero
        const char* regra;     // nullptr: nothing said
    } casos[] = {{8, false, "zerado"}, {6, false, "zerado"}, {6, true, "zerado"},
                 // Not zerado any more; a zero is still far from five quarters of 1000.
                 {5, false, "fora do padrão"}, {5, true, nullptr}};
    for (const auto& c : casos) {
        Linhas l = Historia("A", 8);
        if (c.nulo) l[0].valores[vendas].reset();
        else l[0].valores[vendas] = 0;
        // The quarters without a value: some zero, some empty.
        for (int k = c.comValor + 1; k <= 8; ++k) l[static_cast<size_t>(k)].valores[vendas] = k % 2 ? 0 : std::optional<double>();
        const auto r = Conferir(l);
        SCOPED_TRACE(std::to_string(c.comValor) + (c.nulo ? " vazio" : " zero"));
        if (!c.regra) {
            EXPECT_TRUE(r.Vazia()) << testing::PrintToString(Ditas(r));
            continue;
        }
        ASSERT_EQ(Ditas(r), std::vector<std::string>{"A TRIMESTRE_ATUAL_GERAL " + std::string(c.regra)});
        const Sinalizacao& s = r.Sinalizacoes()[0];
        EXPECT_EQ(s.valor.has_value(), !c.nulo);
        EXPECT_EQ(s.trimestres, 8);
        if (s.regra != RegraConferencia::Zerado) continue;
        EXPECT_EQ(s.historico, c.comValor);
        EXPECT_FALSE(s.mediana) << "a zero is not compared with the median";
    }
    // A row missing from the history counts as a quarter without a value.
    Linhas l = Historia("A", 8);
    l[0].valores[vendas].reset();
    l.erase(l.begin() + 3, l.begin() + 6);
    EXPECT_TRUE(Conferir(l).Vazia()) << "five quarters with a value";
}

TEST(ConferenciaFiguras, ForaDoPadraoComQuatroTrimestresAoMenos) {
    const size_t perdidos = F("PERDIDOS");
    // Median 105, deviations 5, 5, 15, 15: their median 10; 4 × 1.4826 × 10
    // = 59.304 is more than half the median (52.5).
    const double historia[] = {100, 110, 90, 120};
    const auto com = [&](double valor, int quartos) {
        Linhas l = {Linha("A", 0)};
        for (int k = 1; k <= quartos; ++k) {
            l.push_back(Linha("A", k));
            l.back().valores[perdidos] = historia[(k - 1) % 4];
        }
        l[0].valores[perdidos] = valor;
        // The other figures stay at 1000, as their history.
        for (auto& x : l)
            for (size_t f = 0; f < kNumFigurasConferidas; ++f)
                if (f != perdidos) x.valores[f] = 1000;
        return Conferir(l);
    };
    const auto r = com(170, 4);
    ASSERT_EQ(Ditas(r), std::vector<std::string>{"A PERDIDOS fora do padrão"});
    const Sinalizacao& s = r.Sinalizacoes()[0];
    EXPECT_DOUBLE_EQ(*s.mediana, 105);
    EXPECT_NEAR(*s.minimo, 105 - 59.304, 1e-9);
    EXPECT_NEAR(*s.maximo, 105 + 59.304, 1e-9);
    EXPECT_EQ(s.historico, 4);
    EXPECT_EQ(*s.valor, 170);
    EXPECT_TRUE(com(164.3, 4).Vazia()) << "inside the range";
    EXPECT_EQ(Ditas(com(45, 4)), std::vector<std::string>{"A PERDIDOS fora do padrão"}) << "below it";
    EXPECT_TRUE(com(170, 3).Vazia()) << "three quarters say nothing yet";
}

TEST(ConferenciaFiguras, DesvioZeroDeixaMetadeDaMediana) {
    const size_t despesas = F("DESPESAS");
    const struct {
        double valor;
        bool sinalizado;
    } casos[] = {{1500, false}, {500, false}, {1500.01, true}, {499.99, true}, {1000, false}};
    for (const auto& c : casos) {
        Linhas l = Historia("A", 8);
        l[0].valores[despesas] = c.valor;
        const auto r = Conferir(l);
        EXPECT_EQ(r.Vazia(), !c.sinalizado) << c.valor;
        if (!r.Vazia()) {
            EXPECT_EQ(*r.Sinalizacoes()[0].minimo, 500);
            EXPECT_EQ(*r.Sinalizacoes()[0].maximo, 1500);
        }
    }
    // A median of zero leaves no room at all.
    Linhas l = Historia("A", 8, 0);
    l[0].valores[despesas] = 1;
    EXPECT_EQ(Ditas(Conferir(l)), std::vector<std::string>{"A DESPESAS fora do padrão"});
}

TEST(ConferenciaFiguras, NegativoPermitidoOuImpossivel) {
    // Even without any history: a negative sale is never right.
    Linhas l = {Linha("A", 0)};
    l[0].valores[F("RENTABILIDADE")] = -500;
    l[0].valores[F("CAPITAL_GIRO")] = -1;
    l[0].valores[F("TRIMESTRE_ATUAL_GERAL")] = -500;
    l[0].valores[F("VARIEDADE")] = 10.5;
    l[0].valores[F("LINHAS")] = -3;
    const auto r = Conferir(l);
    EXPECT_EQ(Ditas(r), (std::vector<std::string>{"A TRIMESTRE_ATUAL_GERAL impossível", "A VARIEDADE impossível",
                                                  "A LINHAS impossível"}));
    EXPECT_TRUE(r.Sinalizacoes()[0].negativo);
    EXPECT_FALSE(r.Sinalizacoes()[1].negativo) << "a count with a fraction";
    EXPECT_TRUE(r.Sinalizacoes()[2].negativo);

    // With a history, a negative profitability is still only compared with it,
    // and a negative sale is said impossible once, not also out of pattern.
    Linhas h = Historia("A", 8);
    h[0].valores[F("RENTABILIDADE")] = -500;
    h[0].valores[F("TRIMESTRE_ATUAL_GERAL")] = -500;
    EXPECT_EQ(Ditas(Conferir(h)), (std::vector<std::string>{"A TRIMESTRE_ATUAL_GERAL impossível",
                                                            "A RENTABILIDADE fora do padrão"}));
}

TEST(ConferenciaFiguras, FilialNovaNadaSinaliza) {
    Linhas l = Historia("VELHA", 8);
    LinhaConferencia nova = Linha("NOVA", 0, 0);
    nova.valores[F("DESPESAS")] = 9e9;
    nova.atualizado = DataDe(2024, 7, 1);
    l.push_back(nova);
    l[0].atualizado = DataDe(2024, 7, 1);
    EXPECT_TRUE(Conferir(l).Vazia());
}

TEST(ConferenciaFiguras, RegrasQueNaoSeAplicam) {
    // Overdue debt and returns of whole orders: zero is a good quarter, and
    // neither is compared with its median.
    Linhas l = Historia("A", 8);
    l[0].valores[F("ENDIV__VENCIDO_QUELVA")] = 0;
    l[0].valores[F("DEV_PEDIDOS")] = 0;
    EXPECT_TRUE(Conferir(l).Vazia());
    l[0].valores[F("ENDIV__VENCIDO_QUELVA")] = 900000;
    l[0].valores[F("DEV_PEDIDOS")] = 70;
    EXPECT_TRUE(Conferir(l).Vazia());
}

TEST(ConferenciaFiguras, ParadoQuandoABaseNaoMudouEntreColetas) {
    const auto com = [](Data antes, Data agora) {
        Linhas l = Historia("A", 8);
        l[1].atualizado = antes;
        l[0].atualizado = agora;
        // The quarter's movement changed; the database's state did not.
        l[0].valores[F("TRIMESTRE_ATUAL_GERAL")] = 1100;
        return l;
    };
    const auto r = Conferir(com(DataDe(2024, 4, 3), DataDe(2024, 7, 2)));
    ASSERT_EQ(Ditas(r), std::vector<std::string>{"A  parado"});
    const Sinalizacao& s = r.Sinalizacoes()[0];
    EXPECT_EQ(s.anterior, (TrimestreAno{1, 2024}));
    EXPECT_EQ(*s.coletaAnterior, DataDe(2024, 4, 3));
    EXPECT_EQ(*s.coleta, DataDe(2024, 7, 2));
    EXPECT_FALSE(s.valor);
    // Every figure it compares carries it; the others do not.
    for (const char* c : {"CAPITAL_GIRO", "PERDIDOS", "ENDIV_QUELVA", "ENDIV__VENCIDO_QUELVA"})
        EXPECT_EQ(r.DaColuna("A", c).size(), 1u) << c;
    EXPECT_TRUE(r.DaColuna("A", "DESPESAS").empty());
    EXPECT_TRUE(r.DaColuna("B", "PERDIDOS").empty());

    EXPECT_TRUE(Conferir(com(DataDe(2024, 7, 2), DataDe(2024, 7, 2))).Vazia()) << "collected on one day";
    EXPECT_TRUE(Conferir(com(DataDe(2024, 7, 9), DataDe(2024, 7, 2))).Vazia()) << "the quarter before collected later";
    Linhas mexeu = com(DataDe(2024, 4, 3), DataDe(2024, 7, 2));
    mexeu[0].valores[F("ENDIV_QUELVA")] = 1000.01;
    EXPECT_TRUE(Conferir(mexeu).Vazia()) << "one of them moved";
    Linhas semData = com(DataDe(2024, 4, 3), DataDe(2024, 7, 2));
    semData[1].atualizado.reset();
    EXPECT_TRUE(Conferir(semData).Vazia()) << "no date to compare";
    Linhas semAnterior = com(DataDe(2024, 4, 3), DataDe(2024, 7, 2));
    semAnterior.erase(semAnterior.begin() + 1);
    EXPECT_TRUE(Conferir(semAnterior).Vazia()) << "no quarter before";
}

TEST(ConferenciaFiguras, SoOsTrimestresDaJanelaPorFilialEmOrdem) {
    const size_t giro = F("CAPITAL_GIRO");
    // Outside the eight quarters before, and after the quarter: not history.
    Linhas l = {Linha("B", 0), Linha("B", 9), Linha("B", 10), Linha("B", 11), Linha("B", 12), Linha("B", -1),
                Linha("B", -2), Linha("B", 13)};
    l[0].valores[giro] = 0;
    EXPECT_TRUE(Conferir(l).Vazia());

    // Two branches, each against its own history, given in any order.
    Linhas dois = Historia("B", 8, 5000);
    for (auto& x : Historia("A", 8)) dois.insert(dois.begin() + 2, x);
    dois.back().valores[giro] = 1000;  // B's oldest quarter
    const auto sem = Conferir(dois);
    EXPECT_TRUE(sem.Vazia()) << testing::PrintToString(Ditas(sem));
    for (auto& x : dois)
        if (x.filial == "B" && x.trimestre == kT && x.ano == kA) {
            x.valores[giro] = 1000;
            x.valores[F("DESPESAS")] = 0;
        }
    for (auto& x : dois)
        if (x.filial == "A" && x.trimestre == kT && x.ano == kA) x.valores[F("LINHAS")] = 3000;
    const auto r = Conferir(dois);
    EXPECT_EQ(Ditas(r), (std::vector<std::string>{"A LINHAS fora do padrão", "B CAPITAL_GIRO fora do padrão",
                                                  "B DESPESAS zerado"}));
    EXPECT_EQ(r.Filiais(), 2u);
    EXPECT_EQ(r.DaFilial("B").size(), 2u);
    EXPECT_TRUE(r.DaFilial("C").empty());
}

TEST(ConferenciaFiguras, LimitesDados) {
    LimitesConferencia lim;
    lim.trimestres = 4;
    lim.minimoPadrao = 2;
    lim.desvios = 1;
    lim.fracaoMediana = 0.1;
    EXPECT_EQ(TrimestresDaConferencia(1, 2024, lim),
              (std::vector<TrimestreAno>{{1, 2024}, {4, 2023}, {3, 2023}, {2, 2023}, {1, 2023}}));
    // Two quarters of history now suffice, and a tenth of the median is the least room.
    Linhas l = {Linha("A", 0), Linha("A", 1), Linha("A", 2)};
    l[0].valores[F("DESPESAS")] = 1150;
    EXPECT_EQ(Ditas(Conferir(l, lim)), std::vector<std::string>{"A DESPESAS fora do padrão"});
    EXPECT_TRUE(Conferir(l).Vazia());
    // Six quarters of eight cannot be asked of four: all four are.
    l = Historia("A", 4);
    l[0].valores[F("DESPESAS")] = 0;
    EXPECT_EQ(Ditas(Conferir(l, lim)), std::vector<std::string>{"A DESPESAS zerado"});
}

TEST(ConferenciaFiguras, Mediana) {
    std::vector<double> v;
    EXPECT_EQ(Mediana(v), 0);
    v = {5, 1, 3};
    EXPECT_EQ(Mediana(v), 3);
    v = {4, 1, 3, 10};
    EXPECT_EQ(Mediana(v), 3.5);
}

}  // namespace
}  // namespace quodrel
