/*
 * Exercises the data layer's helpers for whole-word search and replace, splitting, SQL number
 * text, the maximum of an array and the message for a null column. The replacement cases are a
 * table run through one parameterised body, while the other tests state their inputs inline. The
 * null-column cases go one step further: a status vector is built by hand, turned into a database
 * error, passed to MensagemCampoNulo and judged by what a recording messenger kept. The locale
 * test changes process-wide state and must restore it before it ends.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <initializer_list>
#include <utility>
#include <vector>

#include <ibase.h>

#include "data/Erros.h"
#include "data/Isc.h"
#include "data/Mensageiro.h"
#include "data/Utilitarios.h"

namespace quodrel {
namespace {

struct CasoSubstituir {
    const char* nome;
    const char* texto;
    const char* palavra;
    const char* resultado;
};

class SubstituirPalavraTest : public ::testing::TestWithParam<CasoSubstituir> {};

// All cases share the replacement "5", the standard delimiters and both flags, so a row differs by
// text and word alone. A match needs a delimiter or the text's edge on both sides: a space, comma
// or closing parenthesis will do, "=" and ";" will not.
TEST_P(SubstituirPalavraTest, PalavraInteiraComDelimitadoresDoModulo) {
    const auto& c = GetParam();
    EXPECT_EQ(SubstituirPalavra(c.texto, c.palavra, "5", DelimitadoresPadrao(), rfReplaceAll | rfIgnoreCase),
              c.resultado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SubstituirPalavraTest,
    ::testing::Values(
        CasoSubstituir{"apos_igual_nao", "A=:x", ":x", "A=:x"},
        CasoSubstituir{"entre_branco_e_virgula", "(A, :x, B)", ":x", "(A, 5, B)"},
        CasoSubstituir{"palavra_maior_nao", "A :xy", ":x", "A :xy"},
        CasoSubstituir{"ignora_caixa", "ANO = :xAno)", ":XANO", "ANO = 5)"},
        CasoSubstituir{"inicio_e_fim_do_texto", ":x + :x", ":x", "5 + 5"},
        CasoSubstituir{"ponto_e_virgula_nao_delimita", ":x;", ":x", ":x;"},
        CasoSubstituir{"novo_texto_nao_e_buscado_de_novo", ":x :x", ":x", "5 5"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Both ends are one-based and inclusive: in "ab :x." the colon is the fourth character and the x
// the fifth. The last two calls fail for different reasons, a letter touching the word and a
// difference of case without rfIgnoreCase.
TEST(LocalizarPalavra, PosicoesUmBaseadas) {
    int ini = 0, fim = 0;
    ASSERT_TRUE(LocalizarPalavra("ab :x.", ":x", rfIgnoreCase, DelimitadoresPadrao(), ini, fim));
    EXPECT_EQ(ini, 4);
    EXPECT_EQ(fim, 5);
    EXPECT_FALSE(LocalizarPalavra("ab:x", ":x", 0, DelimitadoresPadrao(), ini, fim));
    EXPECT_FALSE(LocalizarPalavra("A :X", ":x", 0, DelimitadoresPadrao(), ini, fim));
}

TEST(SubstituirPalavra, SemReplaceAllSoAPrimeira) {
    EXPECT_EQ(SubstituirPalavra(":x :x", ":x", "1", DelimitadoresPadrao(), 0), "1 :x");
}

// Parts are appended, so the caller clears the list between calls. A trailing separator yields a
// final empty part, and an empty text yields one empty part, not an empty list.
TEST(Separar, PartesAnexadas) {
    std::vector<std::string> l{"antes"};
    Separar("A;B", ";", l);
    EXPECT_EQ(l, (std::vector<std::string>{"antes", "A", "B"}));
    l.clear();
    Separar("A;", ";", l);
    EXPECT_EQ(l, (std::vector<std::string>{"A", ""}));
    l.clear();
    Separar("", ";", l);
    EXPECT_EQ(l, (std::vector<std::string>{""}));
    l.clear();
    Separar(std::string(300, 'a') + ";b", ";", l);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1], "b");
}

TEST(FloatParaTextoSQL, PontoEmQualquerLocale) {
    const char* locales[] = {"C", "pt_BR.UTF-8", "de_DE.UTF-8"};
    for (const char* loc : locales) {
        // setlocale returns null where the system lacks the locale, so that round is skipped. "C"
        // exists everywhere, which leaves at least one round to run.
        if (!std::setlocale(LC_NUMERIC, loc)) continue;
        SCOPED_TRACE(loc);
        EXPECT_EQ(FloatParaTextoSQL(-1.5), "-1.5000");
        EXPECT_EQ(FloatParaTextoSQL(12.0 + 1.0 / 3), "12.3333");
        EXPECT_EQ(FloatParaTextoSQL(1234.5), "1234.5000");
        EXPECT_EQ(FloatParaTextoSQL(1e7), "10000000.0000");
    }
    // The numeric locale belongs to the whole process; left as it was, it would change number text
    // in later tests.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(MaiorValor, NuncaAbaixoDeZero) {
    const double a[] = {-5, -2, -9};
    const double b[] = {3, 7, 7};
    EXPECT_EQ(MaiorValor(a), 0);
    EXPECT_EQ(MaiorValor(b), 7);
}

// The status vectors as the server lays them out: each code followed by its
// text arguments (for a not-null violation, the column and the null's mark).
EErroBancoDados ErroDoServidor(std::initializer_list<std::pair<ISC_STATUS, std::vector<const char*>>> codigos) {
    // The vector stores the texts' addresses, not their characters, so callers pass literals that
    // outlive it. One code with two texts takes seven slots: a tag and a value for each of the
    // three, then isc_arg_end.
    std::vector<ISC_STATUS> v;
    for (const auto& [codigo, textos] : codigos) {
        v.insert(v.end(), {isc_arg_gds, codigo});
        for (const char* t : textos) v.insert(v.end(), {isc_arg_string, reinterpret_cast<ISC_STATUS>(t)});
    }
    v.push_back(isc_arg_end);
    return isc::ErroDoStatus(v.data(), "gravando");
}

TEST(MensagemCampoNulo, MostraSoONomeDaColuna) {
    const struct {
        EErroBancoDados erro;
        bool reconhecida;
        const char* mostrada;
    } casos[] = {
        {ErroDoServidor({{isc_not_valid, {"\"QUODREL\".\"VALOR\"", "*** null ***"}}}), true,
         "O campo VALOR não pode ficar nulo."},
        {ErroDoServidor({{isc_not_valid, {"VALOR", "*** null ***"}}}), true, "O campo VALOR não pode ficar nulo."},
        // Behind another code; a quote inside the name.
        {ErroDoServidor({{isc_random, {"no procedimento"}}, {isc_not_valid, {"\"T\".\"A\"\"B\"", "*** null ***"}}}), true,
         "O campo A\"B não pode ficar nulo."},
        {ErroDoServidor({{isc_unique_key_violation, {"UK_QUODREL", "QUODREL"}}}), false, nullptr},
        // A value a domain's check refused is no null.
        {ErroDoServidor({{isc_not_valid, {"\"QUODREL\".\"ANO\"", "-1"}}}), false, nullptr},
    };
    // A new messenger for each case makes "exactly one record" or "none" hold for that case alone.
    for (const auto& c : casos) {
        MensageiroGravador m;
        EXPECT_EQ(MensagemCampoNulo(c.erro, m), c.reconhecida) << c.erro.what();
        if (c.mostrada) {
            ASSERT_EQ(m.registros.size(), 1u);
            EXPECT_EQ(m.registros[0].tipo, MensageiroGravador::Tipo::Erro);
            EXPECT_EQ(m.registros[0].texto, c.mostrada);
        } else {
            EXPECT_TRUE(m.registros.empty());
        }
    }
    // Only the database's refusal counts, whatever its text says.
    MensageiroGravador m;
    EXPECT_FALSE(MensagemCampoNulo(EErroServidorWeb("validation error for column VALOR, value \"*** null ***\""), m));
    EXPECT_TRUE(m.registros.empty());
}

}  // namespace
}  // namespace quodrel
