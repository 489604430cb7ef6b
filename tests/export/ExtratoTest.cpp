// The branch statements read back as another program would: the PDF's text
// (pdftotext) against the calculation's own trace (quodrel-cli explicar) for
// every branch of the demo data, a row stopped by a division, a long
// observation over two pages, the files' names, a batch that fails halfway,
// the command line's codes and both database modes.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "data/FechamentoTrimestre.h"
#include "export/ExtratosFiliais.h"
#include "report/Legenda.h"
#include "scoring/Catalogo.h"
#include "scoring/NomesCampos.h"
#include "scoring/TrimestreVizinho.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/Artefatos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/Processo.h"
#include "tests/support/SessaoTeste.h"
#include "tools/DadosDemo.h"
#include "tools/ServidorWeb.h"

namespace quodrel {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The arguments travel as one command line, not as a list, so a value that may hold blanks or
// quotes has to go through Aspas first.
teste::SaidaProcesso Cli(const std::string& argumentos) { return teste::Rodar(QUODREL_CLI, argumentos); }
// Single quotes keep blanks, double quotes and backslashes as they are, which the branch names
// further down rely on. Nothing inside is escaped, so s must hold no single quote itself.
std::string Aspas(const std::string& s) { return "'" + s + "'"; }

// The text of a PDF (one page, or all), laid out as on the page.
QString TextoPdf(const std::string& pdf, int pagina = 0) {
    // The tool counts pages from 1, which leaves 0 free to mean the whole document. Page 2 becomes
    // "-f 2 -l 2 ", the same page as first and last.
    const std::string paginas = pagina ? "-f " + std::to_string(pagina) + " -l " + std::to_string(pagina) + " " : "";
    // The closing "-" sends the text to standard output instead of a file. The layout option keeps
    // a table row on one line, and the searches by line below depend on that.
    return QString::fromStdString(teste::Rodar("pdftotext", "-layout " + paginas + Aspas(pdf) + " -").texto);
}
int Paginas(const std::string& pdf) {
    const std::string info = teste::Rodar("pdfinfo", Aspas(pdf)).texto;
    // "Pages:" is six characters long, and stoi skips the blanks after it and stops at the line's
    // end. Without that line, as when the PDF can't be read, the count is 0, so a check on it
    // fails instead of throwing.
    const auto p = info.find("Pages:");
    return p == std::string::npos ? 0 : std::stoi(info.substr(p + 6));
}
// Blank lines are kept, the last one after a final line break included, so callers have to pass
// over them.
QStringList Linhas(const QString& texto) { return texto.split(QLatin1Char('\n')); }
QStringList Palavras(QString linha) {
    // pdftotext may leave out the blanks around an arrow between two dashes.
    linha.replace(QStringLiteral("→"), QStringLiteral(" → "));
    // Empty parts are dropped, so the indentation of a row gives no empty first word and the width
    // of the gaps between columns doesn't matter.
    return linha.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The line that begins with the indicator's name (not with a longer name
// that begins with it: "Endividamento" and "Endividamento vencido").
QString LinhaDoIndicador(const QString& texto, const Indicador& ind) {
    // The name is a view with its own length, so the length is passed along rather than searched
    // for.
    const QString nome = QString::fromUtf8(ind.nome.data(), static_cast<int>(ind.nome.size()));
    for (const QString& l : Linhas(texto)) {
        const QString t = l.trimmed();
        if (!t.startsWith(nome + QLatin1Char(' '))) continue;
        // What follows the name decides the match: a dash, a digit or a minus begins a figure, any
        // other word means a longer name. For "Endividamento" the row "Endividamento vencido 1,00"
        // leaves "vencido" and is passed over. The first row that fits is returned, and an empty
        // text when none does.
        const QStringList resto = Palavras(t.mid(nome.size()));
        if (!resto.isEmpty() &&
            (resto[0] == QStringLiteral("—") || resto[0].front().isDigit() || resto[0].front() == '-'))
            return t;
    }
    return {};
}

// Here the comma marks the decimals and the point groups the thousands, so "1.200,00" is read as
// 1200.
const QLocale kPtBr(QLocale::Portuguese, QLocale::Brazil);

// A number as the statement writes it stands for the value: equal to it at
// the decimals shown.
::testing::AssertionResult Mostra(const QString& texto, double valor, const QLocale& l = kPtBr) {
    // The text has to be a number in the locale as a whole. A dash or a word gives a failure of
    // its own, apart from that of a wrong value.
    bool ok = false;
    const double lido = l.toDouble(texto, &ok);
    if (!ok) return ::testing::AssertionFailure() << texto.toStdString() << " is no number";
    const int virgula = static_cast<int>(texto.lastIndexOf(l.decimalPoint()));
    // The tolerance follows from the decimals written. "10,00" has five characters with the comma
    // at 2, so two decimals and a tolerance of 0.005; "300" has none and may be off by 0.5. The
    // tiny factor in the comparison lets a value exactly halfway pass despite binary rounding.
    const int casas = virgula < 0 ? 0 : static_cast<int>(texto.size()) - virgula - 1;
    if (std::abs(lido - valor) <= 0.5 * std::pow(10.0, -casas) * (1 + 1e-9)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << texto.toStdString() << " does not show " << valor;
}

// One indicator's row against its step of the trace: figure, goal or base,
// index, band, weight, points, money ("—" where the trace has none).
void ConferirLinha(const QString& texto, size_t i, const Json& t) {
    const Indicador& ind = kIndicadores[i];
    const QString linha = LinhaDoIndicador(texto, ind);
    // A fatal check leaves only this function, not the test that called it. The caller goes on
    // with the next indicator, so one run can report several bad rows.
    ASSERT_FALSE(linha.isEmpty()) << ind.nome;
    // The name is cut off by its length in QString characters. Its length in bytes would cut too
    // far, because an accented letter takes two bytes in UTF-8.
    QStringList p = Palavras(linha.mid(static_cast<int>(QString::fromUtf8(ind.nome.data()).size())));
    // A percent sign set apart from its number comes out as a word of its own. With those gone,
    // each value takes one word, and k can walk the row from left to right.
    p.removeAll(QStringLiteral("%"));
    int k = 0;
    // Takes the next word of the row and compares it with one value of the trace, a null standing
    // for the dash. It moves k on, so the calls below must keep the order of the printed columns.
    // Its fatal check leaves the lambda alone, with k unmoved.
    auto numeroOuNada = [&](const Json& v, const char* oque) {
        ASSERT_LT(k, p.size()) << ind.nome << ": " << oque << " missing in " << linha.toStdString();
        if (v.is_null())
            EXPECT_EQ(p[k], QStringLiteral("—")) << ind.nome << ": " << oque;
        else
            EXPECT_TRUE(Mostra(p[k], v.get<double>())) << ind.nome << ": " << oque << " in " << linha.toStdString();
        ++k;
    };
    // The trace gives null instead of the inputs for a row it never read, and then both input
    // columns must show the dash. When inputs are there, they must hold the indicator's columns,
    // since reading an absent key of a constant JSON object is not allowed.
    const Json& entradas = t["entradas"];
    numeroOuNada(entradas.is_null() ? Json() : entradas[std::string(ind.colunaA)], "figure");
    // An indicator without a second column shows a dash here even when it was calculated.
    numeroOuNada(entradas.is_null() || ind.colunaB.empty() ? Json() : entradas[std::string(ind.colunaB)], "base");
    numeroOuNada(t["indice"], "index");
    // Three cases are kept apart: no points means the row was not scored and shows a dash; points
    // without a band show the name of SemFaixa; otherwise the band's own name is expected. A band
    // other than the three compared here is taken as Vermelha.
    const QString faixa = t["pontos"].is_null()  ? QStringLiteral("—")
                          : t["faixa"].is_null() ? NomeDaFaixa(SemFaixa)
                                                 : NomeDaFaixa(t["faixa"] == "AZUL"      ? Azul
                                                               : t["faixa"] == "VERDE"   ? Verde
                                                               : t["faixa"] == "AMARELO" ? Amarela
                                                                                         : Vermelha);
    // A band's name may have more than one word, so it is compared word by word, and k moves on by
    // as many words as it has.
    for (const QString& palavra : Palavras(faixa)) {
        ASSERT_LT(k, p.size()) << ind.nome;
        EXPECT_EQ(p[k++], palavra) << ind.nome << ": band in " << linha.toStdString();
    }
    numeroOuNada(t["peso"], "weight");
    numeroOuNada(t["pontos"], "points");
    numeroOuNada(t["valor"], "money");
    // The row must be used up. A leftover word would mean a column the trace knows nothing of, or
    // one value split in two.
    EXPECT_EQ(k, p.size()) << ind.nome << ": more in " << linha.toStdString();
}

// Words against what they stand for: a text as it is, a number's value, or
// "—" for none.
void ConferirPalavras(const QStringList& p, const std::vector<Json>& esperado) {
    // The sizes are compared first and fatally, because the loop uses the index of one list in the
    // other.
    ASSERT_EQ(p.size(), static_cast<qsizetype>(esperado.size())) << p.join(' ').toStdString();
    for (size_t i = 0; i < esperado.size(); ++i) {
        const Json& e = esperado[i];
        const QString& w = p[static_cast<qsizetype>(i)];
        if (e.is_null())
            EXPECT_EQ(w, QStringLiteral("—")) << i;
        else if (e.is_string())
            EXPECT_EQ(w.toStdString(), e.get<std::string>()) << i;
        else
            EXPECT_TRUE(Mostra(w, e.get<double>())) << i;
    }
}

// ▲ a rise, ▼ a fall, = the same.
Json Seta(double antes, double agora) { return agora > antes ? "▲" : agora < antes ? "▼" : "="; }
// A null can't be read as a number and would throw, so callers test both sides first. Plain
// integers go to the overload above.
Json Seta(const Json& antes, const Json& agora) { return Seta(antes.get<double>(), agora.get<double>()); }

// The words of the line after the one that holds these captions.
QStringList ValoresSob(const QString& texto, const QString& legenda) {
    // The first line with the captions counts, then the first line after it that isn't blank,
    // since the layout may leave empty lines between captions and values. Nothing found gives an
    // empty list, which then fails the caller's comparison of sizes.
    const QStringList l = Linhas(texto);
    for (int i = 0; i + 1 < l.size(); ++i)
        if (l[i].contains(legenda))
            for (int j = i + 1; j < l.size(); ++j)
                if (!l[j].trimmed().isEmpty()) return Palavras(l[j]);
    return {};
}

Json Explicar(const std::string& banco, int q, int y, const std::string& filial) {
    const auto s = Cli("explicar --database " + banco + " --quarter " + std::to_string(q) + " --year " +
                       std::to_string(y) + " --filial " + Aspas(filial) + " --password x");
    // This check can't be the fatal kind, which is allowed only in functions that return nothing.
    // It does put the program's own message in the report before the parsing is tried.
    EXPECT_EQ(s.codigo, 0) << s.texto;
    // The output may begin with other lines, so the JSON is read from the first brace on.
    return Json::parse(s.texto.substr(s.texto.find('{')));
}

// The branches in the order the ranking gives them.
std::vector<std::string> Ordem(const std::string& banco, int q, int y) {
    const auto s = Cli("ranking --database " + banco + " --quarter " + std::to_string(q) + " --year " +
                       std::to_string(y) + " --password x");
    EXPECT_EQ(s.codigo, 0) << s.texto;
    std::vector<std::string> r;
    bool dados = false;
    for (const QString& l : Linhas(QString::fromStdString(s.texto))) {
        // The flag is tested before it is set, so the header "FILIAL,..." is not taken for a
        // branch, while the lines after it are. The name is what stands before the first comma, so
        // a branch with a comma in its name would come out shortened.
        if (dados && !l.isEmpty()) r.push_back(l.section(QLatin1Char(','), 0, 0).toStdString());
        dados = dados || l.startsWith(QStringLiteral("FILIAL,"));
    }
    return r;
}

// Every word's height on the page over the font's (Liberation Sans: ascent
// and descent 1.117 of the size), the smallest: nothing under 8 pt at A4.
double MenorFonte(const std::string& pdf) {
    const std::string html = teste::NovoCaminho("bbox") + ".html";
    // In this mode the tool writes a box for each word in page coordinates, in points, instead of
    // plain text.
    teste::Rodar("pdftotext", "-bbox " + Aspas(pdf) + " " + Aspas(html));
    const QString t = QString::fromStdString(teste::LerArquivo(html));
    // Only the top and the bottom of each box are captured. The pattern relies on the order in
    // which the attributes are written: yMin, xMax, yMax.
    static const QRegularExpression palavra(QStringLiteral("yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\""));
    double menor = 1e9;
    for (auto it = palavra.globalMatch(t); it.hasNext();) {
        // A box 8.936 points high gives 8.936 / 1.117 = 8. Callers ask for 7.95 rather than 8,
        // which leaves room for the rounding of the coordinates.
        const auto m = it.next();
        menor = std::min(menor, (m.captured(2).toDouble() - m.captured(1).toDouble()) / 1.117);
    }
    return menor;
}

// ---- the demo data: every branch against its trace ----------------------------------

TEST(ExtratoDemo, OTextoDeCadaFilialEORastroDoCalculo) {
    // Today's quarter and the one before collected, as the demo makes them
    // (the collection reads some figures up to the server's today).
    demo::OpcoesDemo o;
    o.pasta = teste::NovoCaminho("demo");
    o.hoje = HojeLocal();
    o.pedidosPorAno = 600;
    // The second quarter is needed for the comparison with the quarter before, which would
    // otherwise have nothing to show.
    o.trimestresColetados = 2;
    const std::string central = demo::GerarDadosDemo(o);
    // Months 1 to 3 give quarter 1, and so on: in August (8 - 1) / 3 is 2 in whole numbers, plus 1
    // makes 3.
    const int ano = Civil(o.hoje).ano, q = (Civil(o.hoje).mes - 1) / 3 + 1;
    // Taking 1 from q would give quarter 0 at the start of a year, so the year has to be worked
    // out along with the quarter.
    const TrimestreAno antes = TrimestreVizinho(q, ano, Sentido::Anterior);
    const std::string pasta = teste::NovoCaminho("extratos-demo");
    const auto r = Cli("extrato --database " + central + " --quarter " + std::to_string(q) + " --year " +
                       std::to_string(ano) + " --todas --pasta " + pasta + " --password x");
    // Fatal, since everything below reads the files this run should have written.
    ASSERT_EQ(r.codigo, 0) << r.texto;
    const std::vector<std::string> ordem = Ordem(central, q, ano),
                                   anterior = Ordem(central, antes.trimestre, antes.ano);
    // The positions below come from a search in this list. A branch absent from it would get a
    // place one past the last instead of an error, so the size is settled first.
    ASSERT_EQ(ordem.size(), demo::NomesFiliais().size());
    // Counts the branches whose calculation stopped. If all of them had, rows full of dashes could
    // agree with the trace and prove little, hence the check after the loop.
    int paradas = 0;
    for (const std::string& filial : demo::NomesFiliais()) {
        SCOPED_TRACE(filial);
        const std::string pdf = pasta + "/" + NomeArquivoExtrato(q, ano, filial);
        ASSERT_TRUE(fs::exists(pdf));
        EXPECT_EQ(Paginas(pdf), 1);
        EXPECT_GE(MenorFonte(pdf), 7.95);
        const QString texto = TextoPdf(pdf);
        const Json j = Explicar(central, q, ano, filial);
        // The catalogue and the trace list the indicators in the same order, so one index serves
        // both.
        for (size_t i = 0; i < kNumIndicadores; ++i) ConferirLinha(texto, i, j["indicadores"][i]);
        ConferirPalavras(
            ValoresSob(texto, QStringLiteral("Financeiro (25 %)")),
            {j["conceito"], j["premiacao"]["financeiro"], j["premiacao"]["administrador"], j["premiacao"]["total"]});

        // The search gives an offset from 0 and the page shows a place from 1.
        const int posicao = static_cast<int>(std::find(ordem.begin(), ordem.end(), filial) - ordem.begin()) + 1;
        EXPECT_TRUE(
            texto.contains(QStringLiteral("Posição no trimestre: %1ª de %2 filiais").arg(posicao).arg(ordem.size())));
        EXPECT_TRUE(texto.contains(QStringLiteral("Extrato da filial %1").arg(QString::fromStdString(filial))));
        EXPECT_TRUE(texto.contains(QStringLiteral("%1º trimestre de %2").arg(q).arg(ano)));
        EXPECT_TRUE(texto.contains(QStringLiteral(" por SYSDBA"))) << "who issued it";

        // Position, concept and award of the quarter before, each with its
        // arrow (none where a side has no value).
        const Json a = Explicar(central, antes.trimestre, antes.ano, filial);
        const int antiga = static_cast<int>(std::find(anterior.begin(), anterior.end(), filial) - anterior.begin()) + 1;
        // The number of branches of the current quarter is expected on both sides of the arrow, so
        // both quarters must rank equally many.
        const std::string n = std::to_string(ordem.size());
        // Reads for example as "3ª de 12 → 1ª de 12 ▲". The places go to Seta with a minus because
        // a smaller place is better: from 3rd to 1st is -3 to -1, a rise.
        std::vector<Json> esperado = {std::to_string(antiga) + "ª",  "de", n, "→",
                                      std::to_string(posicao) + "ª", "de", n, Seta(-antiga, -posicao)};
        for (const auto& [x, y] :
             {std::pair(a["conceito"], j["conceito"]), std::pair(a["premiacao"]["total"], j["premiacao"]["total"])}) {
            // Each pair adds three words, and a fourth for the arrow when both sides have a value.
            // With everything known the line has 8 + 4 + 4 = 16 words; a concept missing on one
            // side takes it to 15.
            for (const Json& v : {x, Json("→"), y}) esperado.push_back(v);
            if (!x.is_null() && !y.is_null()) esperado.push_back(Seta(x, y));
        }
        ConferirPalavras(ValoresSob(texto, QStringLiteral("Premiação total (R$)")), esperado);
        paradas += !j["falha"].is_null();
    }
    EXPECT_LT(paradas, static_cast<int>(ordem.size())) << "branches calculated to the end";
    // Two branches' first pages, to look at.
    for (const std::string filial : {ordem.front(), ordem.back()}) {
        // The branch's name goes into the picture's name in lower case and with hyphens for
        // blanks.
        const std::string png =
            teste::Artefato("extrato-" + QString::fromStdString(filial).toLower().replace(' ', '-').toStdString());
        // With the single file option the tool adds just ".png" to the given name and no page
        // number, which is why the check below can know the full name.
        const auto p =
            teste::Rodar("pdftoppm", "-png -r 110 -f 1 -l 1 -singlefile " +
                                         Aspas(pasta + "/" + NomeArquivoExtrato(q, ano, filial)) + " " + Aspas(png));
        EXPECT_EQ(p.codigo, 0) << p.texto;
        EXPECT_TRUE(fs::exists(png + ".png"));
    }
}

// ---- a quarter made by hand ----------------------------------------------------------

using teste::Colunas;

// One row of results in which the Bike sale and its goal are what the tests vary. The index is
// sale × 100 / goal: 120000 against 100000 gives 120, and a goal of 0 makes the division that
// stops the calculation.
Colunas Linha(double bike, double metaBike = 100000) {
    Colunas c = teste::LinhaSoBike(bike, metaBike);
    c["ENDIV_QUELVA"] = 200000;
    return c;
}

// The 2nd quarter of 2024 with Vendas Bike weighing 10, the concept blue
// from 10; the 1st with ALFA alone.
std::string BancoTrimestre() {
    const auto banco = teste::NovoBancoCentral();
    // Both quarters get the same limits and weights, so ALFA's first quarter can be calculated too
    // and set beside its second.
    for (const int q : {1, 2}) {
        teste::InserirLimites(banco, q, 2024, "VENDAS_BIKE", 100, 90, 100, 80, 90, 80);
        teste::InserirLimites(banco, q, 2024, "CONCEITO", 10, 8, 10, 5, 8, 5);
        teste::InserirPesos(banco, q, 2024, {{"PESO1", 10}, {"VARIACAO2", 50}, {"VARIACAO4", 100}, {"SALARIO1", 1}});
    }
    teste::InserirResultado(banco, "ALFA", 1, 2024, Linha(85000));
    teste::InserirResultado(banco, "ALFA", 2, 2024, Linha(120000), "Boa venda.");
    // An index of 85, below the 90 and above the 80 of the limits, so BETA scores less than ALFA
    // with its 120.
    teste::InserirResultado(banco, "BETA", 2, 2024, Linha(85000));
    // The goal of 0 stops this branch at Vendas Bike, so the quarter also holds one without a
    // concept or an award.
    teste::InserirResultado(banco, "PARADA", 2, 2024, Linha(50000, 0));
    return banco;
}

// Each test gets a new database and a new folder path, so it may add branches or change rows
// without touching the others.
class ExtratoTest : public ::testing::Test {
protected:
    void SetUp() override {
        banco_ = BancoTrimestre();
        // Only a path, with no folder made: one test checks that a refused request leaves it
        // absent.
        pasta_ = teste::NovoCaminho("extratos");
    }
    // The quarter and year are fixed, so a test that needs another quarter calls the program
    // itself. Options go after these in mais, and ambiente holds assignments of environment
    // variables, which must stand before the program's name.
    teste::SaidaProcesso Extrato(const std::string& mais, const std::string& ambiente = "") {
        return teste::Rodar(ambiente + " " QUODREL_CLI,
                            "extrato --database " + banco_ + " --quarter 2 --year 2024 --password x " + mais);
    }
    std::vector<std::string> Arquivos(const std::string& pasta) const {
        std::vector<std::string> r;
        // Just the folder's own entries are listed, subfolders among them by name. They come in no
        // fixed order, hence the sort before they can be compared. A folder that doesn't exist
        // throws.
        for (const auto& e : fs::directory_iterator(pasta)) r.push_back(e.path().filename().string());
        std::sort(r.begin(), r.end());
        return r;
    }
    std::string banco_, pasta_;
};

TEST_F(ExtratoTest, LinhaParadaDizQualDivisaoAParou) {
    const auto r = Extrato("--filial PARADA --pasta " + pasta_);
    ASSERT_EQ(r.codigo, 0) << r.texto;
    const QString texto = TextoPdf(pasta_ + "/" + NomeArquivoExtrato(2, 2024, "PARADA"));
    const Json j = Explicar(banco_, 2, 2024, "PARADA");
    // The same comparison as for a complete branch: what the trace holds must be printed, and each
    // null after the stop must be a dash.
    for (size_t i = 0; i < kNumIndicadores; ++i) ConferirLinha(texto, i, j["indicadores"][i]);
    // The trace's divisor, in the manager's words, under the row that stopped.
    ASSERT_NE(j["falha"].get<std::string>().find("META_VENDA_BIKE = 0"), std::string::npos);
    // The words are asked of the catalogue of field names, so this test follows a change of
    // wording there.
    const QString divisor = QString::fromStdString(NomeDoCampo("META_VENDA_BIKE"));
    EXPECT_TRUE(texto.contains(QStringLiteral("O cálculo parou aqui: divisão por zero em Venda do trimestre — Bike × "
                                              "100 / Meta de venda — Bike: %1 = 0.")
                                   .arg(divisor)))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Não calculado: o cálculo parou no indicador Vendas Bike.")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Premiação não apurada: o cálculo parou no indicador Vendas Bike")));
    // Without a concept no share of the award may appear, not even as a zero.
    EXPECT_EQ(ValoresSob(texto, QStringLiteral("Financeiro (25 %)")), (QStringList{"—", "—", "—", "—"}));
    // Never a column's name: the figures are named in words.
    for (const Indicador& ind : kIndicadores)
        for (const std::string_view coluna : {ind.colunaA, ind.colunaB})
            if (!coluna.empty()) EXPECT_FALSE(texto.contains(QString::fromUtf8(coluna.data(), coluna.size())));
    // This branch has a row in the second quarter alone, so a sentence takes the place of the
    // comparison.
    EXPECT_TRUE(texto.contains(QStringLiteral("A filial não tem resultados no 1º trimestre de 2024.")));
}

TEST_F(ExtratoTest, ObservacaoLongaLevaOCabecalhoParaASegundaPagina) {
    QString longa;
    for (int i = 1; i <= 90; ++i)
        longa += QStringLiteral("Parágrafo %1: a filial reformou a loja e trocou o gerente de vendas no trimestre.\n")
                     .arg(i);
    // The text is put straight into the SQL, which works because it holds no apostrophe.
    teste::Executar(banco_,
                    "UPDATE QUODREL SET OBS = '" + longa.toStdString() + "' WHERE FILIAL = 'BETA' AND TRIMESTRE = 2");
    const std::string ini = teste::NovoCaminho("kiv") + ".ini";
    // The accented letter is written as the single byte E3, not as UTF-8, and the header checked
    // below must still show it as "ã". Binary mode keeps the line ends exactly as given.
    std::ofstream(ini, std::ios::binary) << "[Quodrel]\r\nNomeEmpresa=Distribuidora S\xe3o Jo\xe3o\r\n";
    const auto r = Extrato("--filial BETA --pasta " + pasta_, "QUODREL_KIV_INI=" + Aspas(ini));
    ASSERT_EQ(r.codigo, 0) << r.texto;
    const std::string pdf = pasta_ + "/" + NomeArquivoExtrato(2, 2024, "BETA");
    const int n = Paginas(pdf);
    // With a single page the checks on the continuation would be skipped and the test would pass
    // without testing them.
    ASSERT_GE(n, 2);
    QString todas;
    for (int p = 1; p <= n; ++p) {
        SCOPED_TRACE(p);
        // Each page is read alone. In the text of the whole document, one header on the first page
        // would satisfy the checks for all.
        const QString t = TextoPdf(pdf, p);
        for (const char* cabecalho : {"Distribuidora São João", "Extrato da filial BETA", "2º trimestre de 2024",
                                      "Posição no trimestre: 2ª de 3 filiais"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(cabecalho))) << cabecalho;
        EXPECT_TRUE(t.contains(QStringLiteral("Página %1 de %2").arg(p).arg(n)));
        // The first page carries the observation's beginning, so the continuation heading is asked
        // for from page 2 on.
        if (p > 1) EXPECT_TRUE(t.contains(QStringLiteral("Observação (continuação)")));
        todas += t;
    }
    // Every paragraph once, in order, over the pages.
    qsizetype desde = 0;
    for (int i = 1; i <= 90; ++i) {
        // The search starts at the hit before, so a paragraph out of order isn't found and gives
        // -1. The colon keeps "Parágrafo 1:" from matching paragraph 10.
        const qsizetype em = todas.indexOf(QStringLiteral("Parágrafo %1:").arg(i), desde);
        ASSERT_GE(em, 0) << i;
        desde = em;
    }
    // The long text has to flow onto more pages, not shrink to fit.
    EXPECT_GE(MenorFonte(pdf), 7.95);
}

// A figure the check of the quarter flags is said under every indicator that
// reads it, with the rule's numbers in the statement's locale; the others say
// nothing of it.
TEST(ExtratoConferencia, FiguraSinalizadaDitaSobOIndicadorQueALe) {
    const std::string banco = teste::NovoBancoCentral();
    std::vector<std::string> sql;
    for (int k = 1; k <= 8; ++k) {
        // Steps back k quarters from the second of 2024: k = 1 gives the first of 2024 and k = 8
        // the second of 2022.
        TrimestreAno t{2, 2024};
        for (int i = 0; i < k; ++i) t = TrimestreVizinho(t.trimestre, t.ano, Sentido::Anterior);
        // The history moves between 1010 and 1080, so 1000 in the quarter under test is nothing
        // unusual, while 25000 stands far outside.
        sql.push_back(teste::InsercaoFiguras("ALFA", t.trimestre, t.ano, 1000 + 10 * k));
    }
    // All figures stay at 1000 but this one, so a remark under another indicator can't come from
    // its own data.
    sql.push_back(teste::InsercaoFiguras("ALFA", 2, 2024, 1000, {{"DESPESAS", 25000}}));
    teste::ExecutarTodos(banco, sql);
    SessaoTrimestre s;
    teste::Configurar(s, banco);
    s.AbrirResultados(2, 2024);
    const LeitorExtratos leitor(s);
    // The locale is given at the reading, because the remarks are already finished texts with
    // numbers in them when the page is drawn.
    const auto e = leitor.Ler("ALFA", QDateTime(QDate(2024, 7, 1), QTime(9, 30)), kPtBr);
    // The indicator is looked up by the column it reads, not by a fixed place in the catalogue.
    // The search has no end of its own, so that column must be there.
    size_t despesas = 0;
    while (kIndicadores[despesas].colunaA != "DESPESAS") ++despesas;
    for (size_t i = 0; i < kNumIndicadores; ++i) {
        SCOPED_TRACE(kIndicadores[i].nome);
        if (i != despesas) {
            EXPECT_TRUE(e.observacoes[i].empty());
            continue;
        }
        // Fatal, as the next line reads the first remark.
        ASSERT_EQ(e.observacoes[i].size(), 1u);
        EXPECT_TRUE(e.observacoes[i][0].startsWith(QStringLiteral("Conferência: Despesas de ALFA: 25.000,00 — fora do "
                                                                  "padrão")))
            << e.observacoes[i][0].toStdString();
    }
    OpcoesExtrato o;
    o.local = kPtBr;
    const QByteArray pdf = PdfDoExtrato(e, o);
    const std::string caminho = teste::NovoCaminho("extrato-conferencia") + ".pdf";
    // Binary mode and an explicit size are needed because a PDF may hold any byte, zeros and line
    // breaks included.
    std::ofstream(caminho, std::ios::binary).write(pdf.constData(), pdf.size());
    EXPECT_TRUE(TextoPdf(caminho).contains(QStringLiteral("Conferência: Despesas de ALFA: 25.000,00")));
}

TEST(ExtratoNomes, ArquivosQueOSistemaAceita) {
    // Slashes and backslashes become "_" on every system, since either could be taken for a
    // folder. Quotes, colons and the like are replaced on Windows alone, where a file name can't
    // hold them.
    const struct {
        const char* filial;
        const char* arquivo;
    } casos[] = {
        {"CADORIM", "Extrato 4-2026 CADORIM.pdf"},
        {"VARZEL I", "Extrato 4-2026 VARZEL I.pdf"},
        {"NORTE/SUL", "Extrato 4-2026 NORTE_SUL.pdf"},
        {"A\\B", "Extrato 4-2026 A_B.pdf"},
#ifdef _WIN32
        {"\"Centro\" 1:2*?<>|", "Extrato 4-2026 _Centro_ 1_2_____.pdf"},
#else
        {"\"Centro\" 1:2", "Extrato 4-2026 \"Centro\" 1:2.pdf"},
#endif
        {"São João", "Extrato 4-2026 São João.pdf"},
    };
    for (const auto& c : casos) EXPECT_EQ(NomeArquivoExtrato(4, 2026, c.filial), c.arquivo) << c.filial;
    // The length is given because the text would otherwise end at the zero byte, which is the
    // character under test.
    EXPECT_EQ(NomeArquivoExtrato(1, 2025, std::string("A\0B", 3)), "Extrato 1-2025 A_B.pdf");
    // "A/B" and "A\B" both become "A_B", so the second gets a number. "a_b" differs only in case
    // and counts as the same name, because some file systems don't tell the two apart; it gets
    // (3), not a second (2). The answers keep the order of the branches.
    EXPECT_EQ(NomesArquivosExtratos(1, 2025, {"A/B", "A\\B", "a/b", "C"}),
              (std::vector<std::string>{"Extrato 1-2025 A_B.pdf", "Extrato 1-2025 A_B (2).pdf",
                                        "Extrato 1-2025 a_b (3).pdf", "Extrato 1-2025 C.pdf"}))
        << "two branches never on one file";
}

TEST_F(ExtratoTest, BarrasEAspasNoNomeDaFilial) {
    teste::InserirResultado(banco_, "NORTE/SUL \"NOVA\"", 2, 2024, Linha(95000));
    teste::InserirResultado(banco_, "NORTE\\SUL \"NOVA\"", 2, 2024, Linha(99000));
    const auto r = Extrato("--todas --pasta " + pasta_);
    ASSERT_EQ(r.codigo, 0) << r.texto;
    // The numbered file comes before the plain one because the list is sorted by character, and a
    // blank comes before a point.
    EXPECT_EQ(Arquivos(pasta_),
              (std::vector<std::string>{"Extrato 2-2024 ALFA.pdf", "Extrato 2-2024 BETA.pdf",
                                        "Extrato 2-2024 NORTE_SUL \"NOVA\" (2).pdf",
                                        "Extrato 2-2024 NORTE_SUL \"NOVA\".pdf", "Extrato 2-2024 PARADA.pdf"}));
    // The files hold their own branch, whatever their names became (the table orders by name: "/" before "\").
    EXPECT_TRUE(TextoPdf(pasta_ + "/Extrato 2-2024 NORTE_SUL \"NOVA\".pdf")
                    .contains(QStringLiteral("Extrato da filial NORTE/SUL \"NOVA\"")));
    EXPECT_TRUE(TextoPdf(pasta_ + "/Extrato 2-2024 NORTE_SUL \"NOVA\" (2).pdf")
                    .contains(QStringLiteral("Extrato da filial NORTE\\SUL \"NOVA\"")));
}

TEST_F(ExtratoTest, FalhaNoMeioNaoDeixaArquivoPelaMetade) {
    // Where the third statement must go there is a folder: no one, root
    // included, can put a file on that name.
    fs::create_directories(pasta_ + "/" + NomeArquivoExtrato(2, 2024, "PARADA"));
    const auto r = Extrato("--todas --pasta " + pasta_);
    // Code 1 is for a request that was right but couldn't be carried out; the test below expects 2
    // for one that can't be answered or is badly put.
    EXPECT_EQ(r.codigo, 1) << r.texto;
    EXPECT_NE(r.texto.find("O extrato de PARADA não foi gravado; já gravados: ALFA, BETA."), std::string::npos)
        << r.texto;
    EXPECT_EQ(Arquivos(pasta_), (std::vector<std::string>{"Extrato 2-2024 ALFA.pdf", "Extrato 2-2024 BETA.pdf",
                                                          "Extrato 2-2024 PARADA.pdf"}))
        << "no temporary file left";
    // Nothing may have been written inside the folder in the way either.
    EXPECT_TRUE(fs::is_empty(pasta_ + "/" + NomeArquivoExtrato(2, 2024, "PARADA")));
    for (const char* f : {"ALFA", "BETA"})
        EXPECT_EQ(Paginas(pasta_ + "/" + NomeArquivoExtrato(2, 2024, f)), 1) << "whole";
}

TEST_F(ExtratoTest, CodigosDeSaidaAntesDeGravarQualquerCoisa) {
    // A folder that cannot be made: a file stands where it would be.
    const std::string arquivo = teste::NovoCaminho("arquivo");
    // The stream is a temporary, closed at the end of the statement, so the file is on disk before
    // the program runs.
    std::ofstream(arquivo) << "x";
    auto r = Extrato("--todas --pasta " + arquivo + "/extratos");
    EXPECT_EQ(r.codigo, 1) << r.texto;
    EXPECT_NE(r.texto.find("Não foi possível criar a pasta"), std::string::npos) << r.texto;
    // Here the file stands at the very path asked for, not at its parent as above.
    r = Extrato("--todas --pasta " + arquivo);
    EXPECT_EQ(r.codigo, 1) << r.texto;

    r = Extrato("--filial GAMA --pasta " + pasta_);
    EXPECT_EQ(r.codigo, 2) << r.texto;
    EXPECT_NE(r.texto.find("a filial \"GAMA\" não tem resultados no 2º trimestre de 2024"), std::string::npos)
        << r.texto;
    EXPECT_FALSE(fs::exists(pasta_)) << "nothing made for a request that cannot be answered";
    // The third quarter has no rows at all, so asking for all branches must fail as well instead
    // of writing nothing and reporting success.
    r = teste::Rodar(QUODREL_CLI, "extrato --database " + banco_ +
                                      " --quarter 3 --year 2024 --todas --password x --pasta " + pasta_);
    EXPECT_EQ(r.codigo, 2) << r.texto;

    // In turn: neither a branch nor all of them, both at once, no folder, and a locale that
    // doesn't exist.
    for (const std::string& errado : {std::string("--pasta ") + pasta_, "--todas --filial ALFA --pasta " + pasta_,
                                      std::string("--todas"), "--todas --pasta " + pasta_ + " --locale xx_YY"}) {
        r = Extrato(errado);
        EXPECT_EQ(r.codigo, 2) << errado << "\n" << r.texto;
    }
    EXPECT_NE(Extrato("--pasta " + pasta_).texto.find("quodrel-cli extrato --database BANCO"), std::string::npos)
        << "the usage follows";
    // Still absent after all the refused requests, so each was turned down before the folder was
    // made.
    EXPECT_FALSE(fs::exists(pasta_));

    // Another locale writes the numbers its way.
    r = Extrato("--filial ALFA --pasta " + pasta_ + " --locale en_US");
    ASSERT_EQ(r.codigo, 0) << r.texto;
    const QString t = TextoPdf(pasta_ + "/" + NomeArquivoExtrato(2, 2024, "ALFA"));
    // ALFA's Bike sale of 120000, which the Brazilian form would write as 120.000,00.
    EXPECT_TRUE(t.contains(QStringLiteral("120,000.00"))) << t.toStdString();
}

// ---- through the session, in both database modes ---------------------------------

// The letters of a text, in order of their code, blanks left out.
QString Letras(const QString& t) {
    QString r = t;
    r.remove(QRegularExpression(QStringLiteral("\\s")));
    // Sorting makes the result independent of the order in which the words were read from the
    // page: "PRÉVIA" becomes "AIPRVÉ", the accented letter last because its code is higher.
    std::sort(r.begin(), r.end());
    return r;
}
// The letters a has that b has not (each as many times as it is more).
QString LetrasAMais(const QString& a, const QString& b) {
    const QString la = Letras(a), lb = Letras(b);
    QString r;
    // Both texts must be sorted for this, and Letras sees to that. Repeats are counted: three A
    // against one leave two. The result is sorted too, so it can be compared with Letras of the
    // expected text. Letters that only b has don't show.
    std::set_difference(la.begin(), la.end(), lb.begin(), lb.end(), std::back_inserter(r));
    return r;
}

// The session must already have its quarter opened. The moment of issue is fixed, so two
// statements of the same data give the same text and can be compared whole.
QString TextoDoExtrato(SessaoTrimestre& s, const std::string& filial, const OpcoesExtrato& o = {}) {
    const LeitorExtratos leitor(s);
    const QByteArray pdf = PdfDoExtrato(leitor.Ler(filial, QDateTime(QDate(2024, 7, 1), QTime(9, 30))), o);
    const std::string caminho = teste::NovoCaminho("extrato") + ".pdf";
    std::ofstream(caminho, std::ios::binary).write(pdf.constData(), pdf.size());
    return TextoPdf(caminho);
}

TEST_F(ExtratoTest, OsDoisModosDoBancoDaoOMesmoExtrato) {
    OpcoesExtrato o;
    o.local = kPtBr;
    SessaoTrimestre comum;
    teste::Configurar(comum, banco_);
    comum.DefinirUsuario("ANA");
    comum.AbrirResultados(2, 2024);
    const QString esperado = TextoDoExtrato(comum, "ALFA", o);
    EXPECT_TRUE(esperado.contains(QStringLiteral("Emitido em 01/07/2024 09:30 por ANA"))) << esperado.toStdString();
    // ALFA's index of 120 is blue and earns the full weight of 10. The concept is then exactly the
    // limit of 10, so this also shows that reaching the limit is enough.
    EXPECT_TRUE(esperado.contains(
        QStringLiteral("Premiação devida: o conceito 10,00 alcançou o limite azul do conceito (10,00).")));
    // The financial share is 25 % of 1.200,00, which is 300,00; the other 900,00 go to the
    // administrator.
    EXPECT_EQ(ValoresSob(esperado, QStringLiteral("Financeiro (25 %)")),
              (QStringList{"10,00", "300,00", "900,00", "1.200,00"}));

    // Declared before the session that talks to it, so it is destroyed after it.
    ServidorWebKiv servidor(ServidorWebKiv::Opcoes{});
    SessaoTrimestre web;
    teste::Configurar(web, banco_);
    // This points the session at the server's address, and comes before the quarter is opened so
    // that the data is read through it.
    web.DefinirIni(teste::IniServidorWeb(servidor.Url()));
    web.DefinirUsuario("ANA");
    web.AbrirResultados(2, 2024);
    // If the session had fallen back to the direct connection, the comparison below would set one
    // mode against itself and pass.
    ASSERT_TRUE(web.ModoServidorWeb());
    EXPECT_EQ(TextoDoExtrato(web, "ALFA", o).toStdString(), esperado.toStdString());

    // The stamp is the caller's ("PRÉVIA" unless told): its letters are on
    // every page, and nothing else changes (a turned text comes out of
    // pdftotext in pieces, so its letters are compared).
    o.carimbo.clear();
    // The same statement without a stamp is the base from which the stamp's letters are counted.
    const QString semCarimbo = TextoDoExtrato(comum, "ALFA", o);
    EXPECT_EQ(LetrasAMais(esperado, semCarimbo), Letras(QStringLiteral("PRÉVIA")));
    o.carimbo = QStringLiteral("Trimestre fechado em 05/07/2024 por ANA");
    // The second stamp is compared with the same base, so a text given by the caller has to
    // replace the default, not join it.
    EXPECT_EQ(LetrasAMais(TextoDoExtrato(comum, "ALFA", o), semCarimbo), Letras(o.carimbo));
}

// A closed quarter's statements say when and by whom it was closed where an
// open one's say "PRÉVIA".
TEST_F(ExtratoTest, TrimestreFechadoNoLugarDaPrevia) {
    SessaoTrimestre s;
    teste::Configurar(s, banco_);
    s.DefinirUsuario("ANA");
    s.AbrirResultados(2, 2024);
    EXPECT_EQ(CarimboDoTrimestre(s.SituacaoFechamentoAberto()), CarimboPrevia());
    // The record of the closing is kept because the stamp has to show its moment. Taking today's
    // date instead could fail around midnight.
    const FechamentoTrimestre f = s.FecharTrimestre(2, 2024);
    // The quarter is opened again after the closing, and the stamp is then taken from the
    // situation of the open quarter.
    s.AbrirResultados(2, 2024);
    const QString carimbo = CarimboDoTrimestre(s.SituacaoFechamentoAberto());
    EXPECT_EQ(carimbo, QStringLiteral("Trimestre fechado em %1 por ANA")
                           .arg(QString::fromStdString(DataDoFechamento(f.momento))));
    OpcoesExtrato o;
    o.local = kPtBr;
    o.carimbo.clear();
    const QString semCarimbo = TextoDoExtrato(s, "ALFA", o);
    o.carimbo = carimbo;
    // The stamp from the session must reach the page whole, each letter as often as it occurs in
    // the text.
    EXPECT_EQ(LetrasAMais(TextoDoExtrato(s, "ALFA", o), semCarimbo), Letras(carimbo));
}

}  // namespace
}  // namespace quodrel
