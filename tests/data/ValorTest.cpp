/*
 * Pins down the value type behind table cells, its calendar dates and the text conversions beside
 * it. Dates are day serials converted from civil parts and back, and a value holds one of several
 * kinds or null. The tests read values through typed accessors, compare them, and put every kind
 * through copy, move and assignment against an untouched reference. Text is then carried from
 * UTF-8 to Windows-1252 or UTF-16 and back.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "data/Texto.h"
#include "data/Valor.h"

namespace quodrel {
namespace {

struct CasoData {
    const char* nome;
    int ano, mes, dia;
    int32_t serial;
    const char* sql;
};

class DataCivilTest : public ::testing::TestWithParam<CasoData> {};

// The serial is checked before the way back, so two conversions wrong in the same manner can't
// cancel out.
TEST_P(DataCivilTest, IdaEVolta) {
    const auto& c = GetParam();
    const Data d = DataDe(c.ano, c.mes, c.dia);
    EXPECT_EQ(d.serial, c.serial);
    const auto civil = Civil(d);
    EXPECT_EQ(civil.ano, c.ano);
    EXPECT_EQ(civil.mes, c.mes);
    EXPECT_EQ(civil.dia, c.dia);
    EXPECT_EQ(FormatarDataSQL(d), c.sql);
}

// Serial 0 is 30 December 1899, and earlier days count down below it, as -15018 for 17 November
// 1858. The leap day guards the month arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Datas, DataCivilTest,
    ::testing::Values(CasoData{"epoca", 1899, 12, 30, 0, "12/30/1899"},
                      CasoData{"ultimo_dia_2008", 2008, 12, 31, 39813, "12/31/2008"},
                      CasoData{"bissexto", 2024, 2, 29, 45351, "02/29/2024"},
                      CasoData{"antes_da_epoca", 1858, 11, 17, -15018, "11/17/1858"}),
    [](const auto& info) { return std::string(info.param.nome); });

// 31 March is day 31 + 28 + 31 = 90 in a common year and 91 in a leap one. 1900 is no leap year
// though 4 divides it; 2000 is, since 400 does.
TEST(DataCivil, DiaDoAnoEBissextos) {
    EXPECT_EQ(DiaDoAno(DataDe(2023, 3, 31)), 90);
    EXPECT_EQ(DiaDoAno(DataDe(2024, 3, 31)), 91);
    EXPECT_EQ(DiaDoAno(DataDe(2024, 1, 1)), 1);
    EXPECT_EQ(DiasNoMes(2024, 2), 29);
    EXPECT_EQ(DiasNoMes(1900, 2), 28);
    EXPECT_EQ(DiasNoMes(2000, 2), 29);
}

TEST(Valor, LeiturasTipadasENulo) {
    EXPECT_EQ(Valor().ComoReal(), 0);
    EXPECT_EQ(Valor().ComoTexto(), "");
    EXPECT_EQ(Valor(2.5).ComoInteiro(), 2);  // halves to even
    EXPECT_EQ(Valor(3.5).ComoInteiro(), 4);
    EXPECT_EQ(Valor(int64_t{42}).ComoTexto(), "42");
    EXPECT_EQ(Valor(0.1).ComoTexto(), "0.1");
    EXPECT_THROW(Valor("abc").ComoReal(), std::invalid_argument);
}

// The text is the shortest that still reads back as the same double, hence the last check with a
// third. Exponent form takes over at the extremes.
TEST(Valor, TextoCurtoDeReal) {
    EXPECT_EQ(RealParaTextoCurto(100000), "100000");
    EXPECT_EQ(RealParaTextoCurto(0.1), "0.1");
    EXPECT_EQ(RealParaTextoCurto(-1234.5), "-1234.5");
    EXPECT_EQ(RealParaTextoCurto(0), "0");
    EXPECT_EQ(RealParaTextoCurto(1e21), "1e+21");
    EXPECT_EQ(RealParaTextoCurto(1e-7), "1e-07");
    EXPECT_EQ(std::stod(RealParaTextoCurto(1.0 / 3)), 1.0 / 3);
}

// Null sorts before any value and equals another null. An integer and a real compare by number.
// The flag ignores case: with it "ABC" precedes "abd", without it "abc" follows "ABD" because
// lower-case letters have higher codes.
TEST(Valor, OrdemComNulosPrimeiro) {
    EXPECT_LT(CompararValores(Valor(), Valor(1), false), 0);
    EXPECT_EQ(CompararValores(Valor(), Valor(), false), 0);
    EXPECT_LT(CompararValores(Valor(1), Valor(2.5), false), 0);
    EXPECT_LT(CompararValores(Valor("ABC"), Valor("abd"), true), 0);
    EXPECT_GT(CompararValores(Valor("abc"), Valor("ABD"), false), 0);
}

// Every kind survives copies, moves and the variant it is visited as; texts
// on both sides of the length kept inside, and with NULs in them.
TEST(Valor, CadaTipoIdaEVoltaCopiadoEMovido) {
    // The integer is -(2^53 + 1), which no double can hold, so a detour through a real would show.
    // The text with a NUL needs an explicit length, or it would end at "a".
    const std::vector<std::pair<const char*, Valor>> casos = {
        {"nulo", Valor()},
        {"inteiro", Valor(int64_t{-9007199254740993})},
        {"real", Valor(-0.1)},
        {"texto vazio", Valor("")},
        {"texto de 14", Valor("abcdefghijklmn")},
        {"texto de 15", Valor("abcdefghijklmno")},
        {"texto longo", Valor(std::string(1000, 'x') + "ção")},
        {"texto com NUL", Valor(std::string_view("a\0b", 3))},
        {"data", Valor(DataDe(2026, 12, 22))},
        {"data e hora", Valor(DataHora{46013.75})},
        {"hora", Valor(Hora{123456789})},
    };
    for (const auto& [nome, v] : casos) {
        SCOPED_TRACE(nome);
        const Valor copia = v;
        EXPECT_EQ(copia, v);
        EXPECT_EQ(copia.Bruto(), v.Bruto());
        Valor origem = v;
        Valor movido = std::move(origem);
        EXPECT_EQ(movido, v);
        // Starting from a long text makes the assignment replace a value that already owns
        // storage, a different path from construction.
        Valor atribuido = Valor("outro texto bem mais longo que catorze");
        atribuido = movido;
        EXPECT_EQ(atribuido, v);
        atribuido = std::move(movido);
        EXPECT_EQ(atribuido, v);
        // Assigning a value to itself must not release the text before it is read.
        atribuido = atribuido;
        EXPECT_EQ(atribuido, v);
        EXPECT_EQ(v.Texto(), std::holds_alternative<std::string>(v.Bruto()));
        if (v.Texto()) EXPECT_EQ(v.TextoBruto(), std::get<std::string>(v.Bruto()));
        Valor limpo = v;
        limpo.Limpar();
        EXPECT_TRUE(limpo.Nulo());
    }
    // Values of different kinds never equal, whatever their bytes.
    EXPECT_NE(Valor(int64_t{0}), Valor(0.0));
    EXPECT_NE(Valor(Data{5}), Valor(Hora{5}));
    EXPECT_NE(Valor(""), Valor());
    EXPECT_EQ(Valor(std::string("abc")).ComoTexto(), "abc");
    EXPECT_EQ(Valor(std::string(20, 'z')).TextoBruto().size(), 20u);
}

// The literal is split after \xC9 because a hex escape swallows following hex digits, and D is
// one. A character with no Windows-1252 code becomes one question mark, not one per UTF-8 byte.
// The emoji needs a surrogate pair in UTF-16.
TEST(Texto, Win1252IdaEVolta) {
    const std::string utf8 = "NÃO CRÉDITO MARÇO € “x”";
    const std::string cp = Utf8ParaWin1252(utf8);
    EXPECT_EQ(cp, "N\xC3O CR\xC9" "DITO MAR\xC7O \x80 \x93x\x94");
    EXPECT_EQ(Win1252ParaUtf8(cp), utf8);
    EXPECT_EQ(Utf8ParaWin1252("日本"), "??");
    EXPECT_EQ(Utf16ParaUtf8(Utf8ParaUtf16("Premiações 😀")), "Premiações 😀");
}

}  // namespace
}  // namespace quodrel
