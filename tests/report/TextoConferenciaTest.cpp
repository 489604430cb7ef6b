// The check of the figures in words: the window's line for each mix of
// rules, and each rule's sentence with its numbers in the locale.
#include <gtest/gtest.h>

#include "report/TextoConferencia.h"

namespace quodrel {
namespace {

// Flags are built in memory, one helper adding to another, and turned into text in two ways: a
// summary that counts a whole set of them, and a sentence for a single one. The base helper leaves
// the value unset and fixes the span at 8 quarters, the "8 trimestres" of the sentences. A stopped
// branch is flagged with an empty column, because it concerns the branch and not one figure.
Sinalizacao Sinal(const char* filial, const char* coluna, RegraConferencia r) {
    Sinalizacao s;
    s.filial = filial;
    s.figura = IndiceFiguraConferida(coluna);
    s.regra = r;
    s.trimestres = 8;
    return s;
}

// historico is how many of the 8 quarters the sentence cites: 8 reads "dos últimos 8 trimestres",
// 5 reads "de 5 dos últimos 8 trimestres".
Sinalizacao Fora(const char* filial, const char* coluna, double valor, double mediana, double minimo, double maximo,
                 int historico) {
    Sinalizacao s = Sinal(filial, coluna, RegraConferencia::ForaDoPadrao);
    s.valor = valor;
    s.mediana = mediana;
    s.minimo = minimo;
    s.maximo = maximo;
    s.historico = historico;
    return s;
}

QString Mensagem(std::vector<Sinalizacao> s) {
    return MensagemConferencia(ConferenciaTrimestre(2, 2024, {}, std::move(s)));
}

using R = RegraConferencia;

TEST(TextoConferencia, MensagemDaJanela) {
    EXPECT_EQ(Mensagem({}), "");
    // Branches are counted once however many flags they have: A twice and B once make 3 values in
    // 2 branches.
    EXPECT_EQ(Mensagem({Sinal("A", "PERDIDOS", R::ForaDoPadrao), Sinal("A", "DESPESAS", R::ForaDoPadrao),
                        Sinal("B", "LINHAS", R::ForaDoPadrao)}),
              "Conferência: 3 valores fora do padrão em 2 filiais.");
    EXPECT_EQ(Mensagem({Sinal("A", "PERDIDOS", R::Zerado)}), "Conferência: 1 valor zerado em 1 filial.");
    EXPECT_EQ(Mensagem({Sinal("A", "PERDIDOS", R::Impossivel), Sinal("A", "LINHAS", R::Impossivel)}),
              "Conferência: 2 valores impossíveis em 1 filial.");
    // Mixed rules fall back to the general "sinalizados". The stopped flag stays out of that
    // count: C adds one value through LINHAS and is counted again as the stopped branch.
    EXPECT_EQ(Mensagem({Sinal("A", "PERDIDOS", R::Zerado), Sinal("B", "DESPESAS", R::ForaDoPadrao),
                        Sinal("C", "LINHAS", R::Impossivel), Sinal("C", "", R::Parado)}),
              "Conferência: 3 valores sinalizados em 3 filiais; 1 filial parada.");
    // With no flagged value the first clause disappears and the line starts at the stopped
    // branches.
    EXPECT_EQ(Mensagem({Sinal("A", "", R::Parado), Sinal("B", "", R::Parado)}), "Conferência: 2 filiais paradas.");
}

TEST(TextoConferencia, FraseDeCadaRegra) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const LocaisNumero locais(br);

    const Sinalizacao fora = Fora("BRUNELA", "PERDIDOS", 486899.05, 253486.14, 101000, 405000, 8);
    EXPECT_EQ(TextoSinalizacao(fora, locais, br),
              "Perdidos de BRUNELA: 486.899,05 — fora do padrão dos últimos 8 trimestres (mediana 253.486,14; "
              "esperado entre 101.000,00 e 405.000,00)");
    // A count is written without decimals; its range keeps the fraction it has.
    EXPECT_EQ(TextoSinalizacao(Fora("B", "LINHAS", 1900, 900, 450, 1350.5, 5), locais, br),
              "Linhas de pedido de B: 1.900 — fora do padrão de 5 dos últimos 8 trimestres (mediana 900; esperado "
              "entre 450 e 1.350,50)");

    // No value is set yet, so the sentence says "vazio"; a stored 0 below reads "0,00" instead.
    Sinalizacao zerado = Sinal("B", "DESPESAS", R::Zerado);
    zerado.historico = 6;
    EXPECT_EQ(TextoSinalizacao(zerado, locais, br),
              "Despesas de B: vazio — zerado, com valor em 6 dos últimos 8 trimestres");
    zerado.valor = 0;
    EXPECT_EQ(TextoSinalizacao(zerado, locais, br),
              "Despesas de B: 0,00 — zerado, com valor em 6 dos últimos 8 trimestres");

    Sinalizacao negativo = Sinal("B", "TRIMESTRE_ATUAL_MOTO", R::Impossivel);
    negativo.valor = -1;
    // The rule alone does not choose the wording: this flag selects the negative sentence, and
    // without it the count below gets the one about fractions.
    negativo.negativo = true;
    EXPECT_EQ(TextoSinalizacao(negativo, locais, br),
              "Venda do trimestre — Moto de B: -1,00 — impossível: não pode ser negativo");
    Sinalizacao fracao = Sinal("B", "VARIEDADE", R::Impossivel);
    fracao.valor = 10.5;
    EXPECT_EQ(TextoSinalizacao(fracao, locais, br), "Variedade de B: 10,50 — impossível: uma contagem não tem fração");

    Sinalizacao parado = Sinal("B", "", R::Parado);
    parado.anterior = {1, 2024};
    parado.coletaAnterior = DataDe(2024, 4, 2);
    parado.coleta = DataDe(2024, 7, 3);
    const QString detalhe = "parado: capital de giro, perdidos, endividamento com a matriz e endividamento vencido "
                            "com a matriz iguais aos do 1º trimestre de 2024, coletado em 02/04/2024 (este, em 03/07/2024)";
    EXPECT_EQ(TextoSinalizacao(parado, locais, br), "B — " + detalhe);
    // Given a column and its value, the same flag opens with that figure, and the detail after the
    // dash is unchanged.
    EXPECT_EQ(TextoSinalizacao(parado, locais, br, "ENDIV_QUELVA", 146000),
              "Endividamento com a matriz de B: 146.000,00 — " + detalhe);
    EXPECT_EQ(NomeSinalizado(parado), "Posição no dia da coleta");
    EXPECT_EQ(NomeSinalizado(fora), "Perdidos");
}

}  // namespace
}  // namespace quodrel
