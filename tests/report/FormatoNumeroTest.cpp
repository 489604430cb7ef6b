// Numbers written straight from their digits give the locale's own text,
// for every display format, the halves the locale rounds away from zero, the
// signs of a zero and the largest amounts; a locale whose numbers are not the
// plain ones is asked, as before. The text is written into storage kept from
// one number to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "data/TDataSetMemoria.h"
#include "report/FormatoNumero.h"
#include "report/LeitorGrade.h"

namespace quodrel {
namespace {

constexpr std::string_view kFormatos[] = {"#,###,###,##0.00", "#,###,###,##0.00 %", "0", ",0.00 %;-,0.00 %",
                                          ",0.00000", "0.0000", "#,##0"};

std::vector<double> Valores() {
    std::vector<double> v = {0.0,    -0.0,  0.125,  -0.125, 0.375,   2.5,     -2.5,   0.5,          1.005,
                             0.004,  -0.004, 0.005, -0.005, 999.995, 1e-7,    -1e-7,  1234567.125,  -98765432.105,
                             1e15,   1e21,  -1e21,  1.7976931348623157e308, 9.5,  99.5,         123456789.125};
    std::mt19937_64 g(28);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < 3000; ++i) v.push_back(u(g) * std::pow(10.0, i % 13));
    // Exact halves at two and four decimals, which the locale rounds away from zero.
    for (int k = -40; k <= 40; ++k) {
        v.push_back(k / 8.0);
        v.push_back(k / 32.0 + 1000);
        v.push_back(k * 0.00005);
    }
    return v;
}

TEST(FormatoNumero, EscritoDiretoComoOLocalEscreve) {
    const struct {
        QLocale local;
        bool direto;
    } casos[] = {
        {QLocale(QLocale::Portuguese, QLocale::Brazil), true},
        {QLocale::c(), true},
        {QLocale(QLocale::English, QLocale::UnitedStates), true},
        {QLocale(QLocale::German, QLocale::Germany), true},
        {QLocale(QLocale::Spanish, QLocale::Spain), false},  // 1234 is written without a group
        {QLocale(QLocale::English, QLocale::India), false},  // groups of two above the thousands
        {QLocale(QLocale::Arabic, QLocale::Egypt), false},   // other digits
    };
    const auto valores = Valores();
    for (const auto& c : casos) {
        const LocaisNumero locais(c.local);
        EXPECT_EQ(locais.escritaDireta, c.direto) << c.local.name().toStdString();
        QString escrito;
        for (const std::string_view f : kFormatos)
            for (const double v : valores) {
                EscreverNumero(v, f, locais, escrito);
                ASSERT_EQ(escrito, FormatarNumero(v, f, c.local))
                    << c.local.name().toStdString() << " " << f << " " << v;
            }
    }
}

TEST(FormatoNumero, GuardaOEspacoDeUmNumeroParaOOutro) {
    const LocaisNumero locais(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QString escrito;
    EscreverNumero(-1234567890123.25, "#,###,###,##0.00 %", locais, escrito);
    EXPECT_EQ(escrito, "-1.234.567.890.123,25 %");
    const QChar* espaco = escrito.constData();
    for (const double v : {1.0, 98765.4321, -0.5, 0.0}) {
        EscreverNumero(v, "#,###,###,##0.00", locais, escrito);
        EXPECT_EQ(escrito.constData(), espaco) << v;
    }
    EXPECT_EQ(escrito, "0,00");
    EXPECT_EQ(FormatarNumero(-0.001, ",0.00 %;-,0.00 %", locais), "0,00 %") << "a zero shows no sign";
    EXPECT_EQ(FormatarNumero(0.125, "0.00", locais), "0,13");
}

}  // namespace
}  // namespace quodrel

namespace quodrel {
namespace {

// Every kind of cell's text as the grid writes it: a number without a display
// format in fifteen significant digits, an integer's digits, a name in
// UTF-8, a formatted amount; into one string kept from cell to cell.
TEST(FormatoNumero, TextoDeCadaTipoDeCelula) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TDataSetMemoria ds;
    ds.DefinirCampo({"V", TipoCampo::Real, false, "V", "#,###,###,##0.00"});
    using T = TipoCampo;
    const std::vector<double> reais = {2903, -3, 0.5, 1234567, 123456789012345, 1e15, -0.0, 1e-5, 0.1 + 0.2, 7.25};
    std::vector<std::vector<Valor>> linhas;
    for (size_t i = 0; i < reais.size(); ++i)
        linhas.push_back({Valor(i % 2 ? std::string("FILIAL ÁGUA") : std::string("BRUNELA")), Valor(reais[i]),
                          Valor(static_cast<int64_t>(i * 1000 - 2500)), Valor(reais[i])});
    ds.CarregarLinhas({{"FILIAL", T::Texto, 30}, {"N", T::Real}, {"I", T::Inteiro}, {"V", T::Real}}, linhas);
    LeitorGrade leitor(ds);
    leitor.DefinirCampos({"FILIAL", "N", "I", "V"}, 0);
    const QLocale br;
    QString escrito;
    for (int r = 0; r < leitor.Linhas(); ++r) {
        const double x = reais[static_cast<size_t>(ds.LinhaFisica(r + 1))];
        const QString esperados[] = {QString::fromUtf8(ds.Celula(ds.LinhaFisica(r + 1), 0).ComoTexto().c_str()),
                                     br.toString(x, 'g', 15),
                                     QString::number(ds.Celula(ds.LinhaFisica(r + 1), 2).ComoInteiro()),
                                     FormatarNumero(x, "#,###,###,##0.00", br)};
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(leitor.Texto(r, c), esperados[c]) << r << " " << c;
            leitor.EscreverTexto(r, c, escrito);
            EXPECT_EQ(escrito, esperados[c]) << r << " " << c;
        }
    }
    EXPECT_EQ(leitor.Texto(0, 1), "2.903");
}

}  // namespace
}  // namespace quodrel
