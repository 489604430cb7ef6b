// The ranking's exports read back as another program would: the CSV byte for
// byte, the workbook unzipped and its XML read, the PDF's text extracted, its
// text sizes measured and its pages rendered; failures leave no file; the
// command line's codes and its locale.
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "data/Erros.h"
#include "export/ExportarRanking.h"
#include "export/NumeroCsv.h"
#include "export/PaginasRanking.h"
#include "scoring/TParametrosTrimestre.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/Artefatos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/Processo.h"
#include "report/Cores.h"
#include "report/Legenda.h"

namespace quodrel {
namespace {

namespace fs = std::filesystem;
using teste::Colunas;

// A full set of one branch's figures with goals of 100000, so the bike sales read directly as an
// index: 80000 gives 80. The entries in mais are written last and therefore override the defaults
// or add to them.
Colunas Linha(double bike, const Colunas& mais = {}) {
    Colunas c = {{"TRIMESTRE_ATUAL_BIKE", bike}, {"META_VENDA_BIKE", 100000}, {"TRIMESTRE_ATUAL_MOTO", 1},
                 {"META_VENDA_MOTO", 1},         {"TRIMESTRE_ATUAL_GERAL", 100000}, {"META_VENDA", 100000},
                 {"VENDA_TOTAL", 1},             {"PERDIDOS_ANTERIOR", 1},          {"VARIEDADE_ANTERIOR", 1},
                 {"LINHAS", 1},                  {"LINHAS_ANTERIOR", 1}};
    for (const auto& [k, v] : mais) c[k] = v;
    return c;
}

// Quarter 3 of 2024: Vendas Bike weighs 10 (yellow 50 %, blue 100 %, a
// salary of 1 % of sales), the debt 2 fixed; concept blue from 10.
std::string BancoPequeno() {
    // ALFA reaches index 100 and earns the whole weight, 10; -SUL reaches 80 and earns the yellow
    // half, 5. With the fixed 2 the concepts are 12 and 7, so one branch passes the blue limit and
    // the other does not. The tests below rest on these numbers. The semicolon and quotes in the
    // remark, and the name with a leading minus, are there for the CSV's quoting rules.
    const auto banco = teste::NovoBancoCentral();
    teste::InserirLimites(banco, 3, 2024, "VENDAS_BIKE", 100, 90, 100, 80, 90, 80);
    teste::InserirLimites(banco, 3, 2024, "CONCEITO", 10, 8, 10, 5, 8, 5);
    teste::InserirPesos(banco, 3, 2024, {{"PESO1", 10}, {"VARIACAO2", 50}, {"VARIACAO4", 100}, {"SALARIO1", 1}});
    teste::InserirResultado(banco, "ALFA", 3, 2024, Linha(100000, {{"RENTABILIDADE", 1234.5}}), "boa; \"ótima\"");
    teste::InserirResultado(banco, "-SUL", 3, 2024, Linha(80000));
    return banco;
}

using teste::Artefato;

// The host's ini with the firm's name (an ampersand in it, which a printed
// header of a workbook takes for a code) and nothing of the web server.
std::string IniComEmpresa() {
    const std::string ini = teste::NovoCaminho("empresa") + ".ini";
    // The stream is a temporary that closes at the end of the statement, so the ini is complete on
    // disk before its path is returned.
    std::ofstream(ini, std::ios::binary) << "[General]\r\nWebServerActive=0\r\n[Quodrel]\r\n"
                                            "NomeEmpresa=Distribuidora Sul & Cia\r\n";
    return ini;
}

// The CSV of the view as it is now.
std::string TextoCsv(const SessaoTrimestre& s) {
    // EscreverCsv hands its bytes to the callback, which may run more than once, so the pieces are
    // appended. No file is involved.
    std::string csv;
    EscreverCsv(VisaoRanking(s), [&](std::string_view bytes) { csv += bytes; });
    return csv;
}

// An entry of a zip file, as unzip gives it.
std::string EntradaZip(const std::string& zip, const std::string& entrada) {
    // With -p unzip writes the entry's bytes to standard output, so nothing is unpacked to disk
    // and the XML comes straight back as the command's text.
    return teste::Rodar("unzip", "-p '" + zip + "' '" + entrada + "'").texto;
}

// Gives each test a connected session with quarter 3 of 2024 open and an empty folder for its
// output. The folder starts empty so that a listing after an export shows any leftover beside the
// expected file.
class ExportacaoTest : public ::testing::Test {
protected:
    // The default QLocale is process-wide and decides how numbers and dates are written; fixed
    // here, the expected Brazilian texts don't depend on the machine.
    static void SetUpTestSuite() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void SetUp() override {
        // Order matters: database, ini and user are set before the connection, and the quarter is
        // opened on a live one. The user's name returns in the printed footers.
        teste::Configurar(sessao_, BancoPequeno());
        sessao_.DefinirIni(IniComEmpresa());
        sessao_.DefinirUsuario("GERENTE");
        sessao_.Conectar();
        sessao_.AbrirTrimestre(3, 2024);
        pasta_ = teste::NovoCaminho("exportacao");
        fs::create_directories(pasta_);
    }
    std::vector<std::string> Arquivos() const {
        std::vector<std::string> r;
        for (const auto& e : fs::directory_iterator(pasta_)) r.push_back(e.path().filename().string());
        // A directory iterator promises no order, so the names are sorted to compare with a fixed
        // list.
        std::sort(r.begin(), r.end());
        return r;
    }
    SessaoTrimestre sessao_;
    std::string pasta_;
};

TEST_F(ExportacaoTest, CsvByteAByte) {
    const std::string caminho = pasta_ + "/ranking.csv";
    ExportarRanking(sessao_, FormatoExportacao::Csv, caminho);
    // Starts with the UTF-8 byte order mark and ends each row with CR LF. Numbers have a decimal
    // comma and no thousands separator; a missing figure is an empty field. The remark is quoted
    // because it contains the separator, with its inner quotes doubled. The apostrophe before -SUL
    // keeps a spreadsheet from reading the name as a formula.
    const std::string esperado =
        "\xEF\xBB\xBF"
        "Pos.;Loja;Tri. Bike;Tri. Moto;Tri. Balcão;Tri. Geral;Rentab.;I. Trim.;I. Acum.;Perdidos;E.Quelva;"
        "E.V.Quelva;C. Giro;Despesas;Varied.;Linhas;D.Itens;D.Ped.;D.Total;Folha/Fat;Fat/Func;Conceito;P. Fin.;"
        "P. Adm;P. Total;Obs\r\n"
        "1;ALFA;100000;1;;100000;1234,5;;;;;;;;;1;;;;;;12;275;825;1100;\"boa; \"\"ótima\"\"\"\r\n"
        "2;'-SUL;80000;1;;100000;;;;;;;;;;1;;;;;;7;125;375;500;\r\n";
    EXPECT_EQ(teste::LerArquivo(caminho), esperado);
    EXPECT_EQ(Arquivos(), std::vector<std::string>{"ranking.csv"}) << "no temporary file left";

    // The mode alone is not enough: the session is recalculated before the view is read again. The
    // bike column then holds the 10 points earned in place of the 100000 sold.
    sessao_.DefinirModo(ModoVisualizacao::Pontos);
    sessao_.Recalcular();
    const std::string pontos = TextoCsv(sessao_);
    EXPECT_NE(pontos.find("1;ALFA;10;0;0;0;0;0;0;0;;;0;0;0;0;0;0;0;0;0;12;"), std::string::npos) << pontos;
    EXPECT_EQ(sessao_.Modo(), ModoVisualizacao::Pontos) << "the view in force comes back";
}

// Reads one worksheet along with the two parts its cells refer to. A cell stores mostly indexes: a
// text is a position in the shared strings, and a style is a position in cellXfs, whose entry in
// turn points to a fill and a number format. The accessors follow those links, so a test names a
// cell and gets what a reader would see.
struct LeitorXlsx {
    pugi::xml_document folha, estilos, textos;
    // Sheets are counted from 1, in the order the workbook lists them.
    explicit LeitorXlsx(const std::string& arquivo, int numero) {
        EXPECT_TRUE(folha.load_string(EntradaZip(arquivo, "xl/worksheets/sheet" + std::to_string(numero) + ".xml").c_str()));
        EXPECT_TRUE(estilos.load_string(EntradaZip(arquivo, "xl/styles.xml").c_str()));
        EXPECT_TRUE(textos.load_string(EntradaZip(arquivo, "xl/sharedStrings.xml").c_str()));
    }
    // An absent cell comes back as an empty node, which tests as false. That is how the tests tell
    // a cell that was not written from one that is blank but styled.
    pugi::xml_node Celula(const std::string& ref) const {
        return folha.select_node(("//c[@r='" + ref + "']").c_str()).node();
    }
    std::string Texto(const std::string& ref) const {
        const auto c = Celula(ref);
        // Type "s" marks a shared string, whose value is a zero-based index. Any other type gives
        // the raw content of v.
        if (std::string(c.attribute("t").value()) != "s") return c.child("v").text().get();
        const int i = c.child("v").text().as_int();
        return textos.select_nodes("//si")[static_cast<size_t>(i)].node().child("t").text().get();
    }
    double Numero(const std::string& ref) const { return Celula(ref).child("v").text().as_double(); }
    pugi::xml_node Xf(const std::string& ref) const {
        // A cell without a style attribute yields 0, the first format of the list.
        const int s = Celula(ref).attribute("s").as_int();
        return estilos.select_nodes("/styleSheet/cellXfs/xf")[static_cast<size_t>(s)].node();
    }
    // The fill's colour as ARGB text ("FFC6E2FF").
    std::string Fundo(const std::string& ref) const {
        const int f = Xf(ref).attribute("fillId").as_int();
        return estilos.select_nodes("/styleSheet/fills/fill")[static_cast<size_t>(f)]
            .node()
            .child("patternFill")
            .child("fgColor")
            .attribute("rgb")
            .value();
    }
    // Looks among the workbook's own formats, so a built-in format id, which has no entry there,
    // gives an empty text.
    std::string FormatoNumero(const std::string& ref) const {
        const int id = Xf(ref).attribute("numFmtId").as_int();
        return estilos.select_node(("/styleSheet/numFmts/numFmt[@numFmtId='" + std::to_string(id) + "']").c_str())
            .node()
            .attribute("formatCode")
            .value();
    }
};

// Puts a TColor into the form the workbook stores: opaque alpha, then red, green and blue in hex.
// Going through CorQt keeps the channel order right. Eight characters and the terminator fit the
// buffer.
std::string Argb(uint32_t tcolor) {
    const QColor c = CorQt(tcolor);
    char buf[16];
    std::snprintf(buf, sizeof buf, "FF%02X%02X%02X", c.red(), c.green(), c.blue());
    return buf;
}

TEST_F(ExportacaoTest, XlsxLidoDeVolta) {
    const std::string caminho = pasta_ + "/ranking.xlsx";
    ExportarRanking(sessao_, FormatoExportacao::Xlsx, caminho);
    EXPECT_EQ(Arquivos(), std::vector<std::string>{"ranking.xlsx"});
    pugi::xml_document livro;
    ASSERT_TRUE(livro.load_string(EntradaZip(caminho, "xl/workbook.xml").c_str()));
    std::vector<std::string> folhas;
    for (const auto& n : livro.select_nodes("//sheet")) folhas.push_back(n.node().attribute("name").value());
    // The order counts as well as the names, because the readers below open sheets by number: 1
    // Normal, 2 Índices, 3 Pontos, 4 Legenda.
    EXPECT_EQ(folhas, (std::vector<std::string>{"Normal", "Índices", "Pontos", "Legenda"}));

    const LeitorXlsx x(caminho, 1);
    EXPECT_EQ(x.Texto("A1"), "Ranking das filiais — 3º Trimestre de 2024 — Normal");
    EXPECT_EQ(x.Texto("A2"), "Meta:");
    // The two branches' goals of 100000 each, summed. The concept beside it is the mean of 12 and
    // 7.
    EXPECT_EQ(x.Numero("B2"), 200000);
    EXPECT_EQ(x.Texto("G2"), "Conceito:");
    EXPECT_EQ(x.Numero("H2"), 9.5);
    EXPECT_EQ(x.Fundo("B2"), Argb(kCorAzul)) << "Σ Tri / Σ Meta = 100 is blue";
    EXPECT_EQ(x.Fundo("H2"), Argb(kCorVerde)) << "the average concept 9.5 is green";
    // Captions of the 26 columns in the fourth row.
    EXPECT_EQ(x.Texto("A4"), "Pos.");
    EXPECT_EQ(x.Texto("B4"), "Loja");
    EXPECT_EQ(x.Texto("C4"), "Tri. Bike");
    EXPECT_EQ(x.Texto("V4"), "Conceito");
    EXPECT_EQ(x.Texto("Z4"), "Obs");
    EXPECT_EQ(x.Fundo("C4"), Argb(kCorTitulo));
    // The rows in the grid's order, values as numbers with the grid's formats and colours.
    EXPECT_EQ(x.Numero("A5"), 1);
    EXPECT_EQ(x.Texto("B5"), "ALFA");
    EXPECT_EQ(x.Texto("B6"), "-SUL") << "a workbook keeps a text as text";
    EXPECT_EQ(x.Numero("C5"), 100000);
    EXPECT_EQ(x.FormatoNumero("C5"), "#,###,###,##0.00");
    EXPECT_EQ(x.Fundo("C5"), Argb(kCorAzul));
    EXPECT_EQ(x.Fundo("C6"), Argb(kCorAmarela));
    EXPECT_EQ(x.Fundo("A5"), Argb(kCorColunaLoja));
    EXPECT_EQ(x.Fundo("V5"), Argb(kCorAzul)) << "concept 12 reaches its blue";
    EXPECT_EQ(x.Fundo("V6"), Argb(kCorAmarela)) << "concept 7 is yellow";
    EXPECT_EQ(x.Fundo("W5"), Argb(kCorPremioDevido));
    EXPECT_EQ(x.Fundo("W6"), Argb(kCorPremioNaoDevido));
    EXPECT_EQ(x.Fundo("Z5"), Argb(kCorComObservacao));
    EXPECT_EQ(x.Numero("Y5"), 1100);
    EXPECT_EQ(x.Texto("Z5"), "boa; \"ótima\"");
    EXPECT_EQ(x.Fundo("E5"), Argb(kCorAzul)) << "an empty balcão goal is coloured as 100";
    EXPECT_TRUE(x.Celula("Z6")) << "an empty cell keeps its colour";
    EXPECT_EQ(x.Fundo("Z6"), Argb(kCorBranca));
    // The split counts columns and rows, so 2 and 4 hold A to B and the title, summary, blank and
    // caption rows.
    const auto painel = x.folha.select_node("//sheetView/pane").node();
    EXPECT_STREQ(painel.attribute("state").value(), "frozen");
    EXPECT_EQ(painel.attribute("xSplit").as_int(), 2) << "Pos. and Loja stay in sight";
    EXPECT_EQ(painel.attribute("ySplit").as_int(), 4) << "the header row stays in sight";

    // Under the rows, the goal and the total as the summary panel sums them.
    EXPECT_EQ(x.Texto("B7"), "Meta");
    // Two branches fill rows 5 and 6, which puts the goal in row 7 and the total in row 8.
    EXPECT_EQ(x.Numero("F7"), 200000);
    EXPECT_EQ(x.Texto("B8"), "Total");
    EXPECT_EQ(x.Numero("F8"), 200000);
    EXPECT_EQ(x.FormatoNumero("F8"), "#,###,###,##0.00");
    EXPECT_EQ(x.Fundo("F8"), Argb(kCorAzul)) << "on the panel's Trim. Atual colour";
    // Only the awards due: ALFA's, since -SUL's concept stays below the blue.
    EXPECT_EQ(x.Numero("W8"), 275);
    EXPECT_EQ(x.Numero("X8"), 825);
    EXPECT_EQ(x.Numero("Y8"), 1100);
    EXPECT_TRUE(x.Celula("W7").child("v").empty()) << "no award on the goal's row";
    EXPECT_TRUE(x.Celula("C8").child("v").empty()) << "no sum where the panel makes none";
    EXPECT_FALSE(x.Celula("A9")) << "nothing below the totals";
    // Printed: A4 across, two pages side by side with "Pos.", "Loja" and the
    // captions on each; the firm and the title above, when, who and the page below.
    const auto pagina = x.folha.select_node("//pageSetup").node();
    EXPECT_STREQ(pagina.attribute("paperSize").value(), "9");
    EXPECT_STREQ(pagina.attribute("orientation").value(), "landscape");
    EXPECT_STREQ(pagina.attribute("pageOrder").value(), "overThenDown");
    EXPECT_STREQ(pagina.attribute("fitToWidth").value(), "2");
    // The print titles are a defined name local to a sheet, with the sheet counted from 0 here,
    // unlike the number in its file name. Columns A to B and row 4 repeat on every printed page.
    EXPECT_STREQ(livro.select_node("//definedName[@localSheetId='0']").node().text().get(), "Normal!$A:$B,Normal!$4:$4");
    // In a header &L and &C open the left and centre sections, so an ampersand in the firm's name
    // must be doubled to print as one.
    EXPECT_STREQ(x.folha.select_node("//headerFooter/oddHeader").node().text().get(),
                 "&LDistribuidora Sul && Cia&C&\"Arial,Bold\"Ranking das filiais — 3º Trimestre de 2024 — Normal");
    // The moment of issue varies from run to run, so just the fixed text on either side of it is
    // compared.
    const std::string rodape = x.folha.select_node("//headerFooter/oddFooter").node().text().get();
    EXPECT_EQ(rodape.rfind("&LEmitido em ", 0), 0u) << rodape;
    EXPECT_NE(rodape.find(", por GERENTE&RPágina &P de &N"), std::string::npos) << rodape;

    const LeitorXlsx pontos(caminho, 3);
    EXPECT_EQ(pontos.Texto("A1"), "Ranking das filiais — 3º Trimestre de 2024 — Pontos");
    EXPECT_EQ(pontos.Numero("C5"), 10);
    EXPECT_EQ(pontos.Numero("C6"), 5);
    EXPECT_EQ(pontos.Fundo("C6"), Argb(kCorAmarela)) << "the colours follow the band in every view";
    EXPECT_EQ(pontos.Numero("F8"), 200000) << "the totals are money in every view";
    EXPECT_EQ(pontos.FormatoNumero("F8"), "#,###,###,##0.00");
    EXPECT_EQ(pontos.Numero("Y8"), 1100);
    const LeitorXlsx indices(caminho, 2);
    // The index is 80000 / 100000 as a percentage.
    EXPECT_EQ(indices.Numero("C6"), 80);

    // The legend: every colour of the grid with what it means in this quarter.
    const LeitorXlsx legenda(caminho, 4);
    EXPECT_EQ(legenda.Texto("A1"), "Legenda das cores — 3º Trimestre de 2024");
    // The expected items come from the session's own parameters. Eight of them from row 4 end at
    // row 11, which is why row 12 must be absent. The literal texts that follow keep the
    // comparison from depending on Legenda alone: row 6 is the third item and row 10 the seventh.
    const auto itens = Legenda(sessao_.Parametros());
    ASSERT_EQ(itens.size(), 8u);
    for (size_t i = 0; i < itens.size(); ++i) {
        const std::string linha = std::to_string(4 + i);
        EXPECT_EQ(legenda.Fundo("A" + linha), Argb(itens[i].cor)) << i;
        EXPECT_EQ(legenda.Texto("B" + linha), itens[i].titulo.toStdString()) << i;
        EXPECT_EQ(legenda.Texto("C" + linha), itens[i].texto.toStdString()) << i;
    }
    EXPECT_EQ(legenda.Texto("B6"), "Amarelo");
    EXPECT_EQ(legenda.Texto("C6"), "rende 50,00 % do peso");
    EXPECT_EQ(legenda.Fundo("A10"), Argb(kCorPremioNaoDevido));
    EXPECT_EQ(legenda.Texto("C10"), "o conceito ficou abaixo do limite azul do conceito (10,00)");
    EXPECT_EQ(legenda.Texto("B11"), "Obs");
    EXPECT_FALSE(legenda.Celula("A12"));
}

// A PDF's text, page by page as pdftotext lays it out.
std::string TextoPdf(const std::string& pdf, int pagina = 0) {
    // Page 0 stands for the whole document; any other number becomes both the first and the last
    // page. The final dash in the command sends the text to standard output.
    const std::string paginas = pagina ? " -f " + std::to_string(pagina) + " -l " + std::to_string(pagina) : "";
    const auto r = teste::Rodar("pdftotext", "-layout" + paginas + " '" + pdf + "' -");
    EXPECT_EQ(r.codigo, 0) << r.texto;
    return r.texto;
}
// Takes the number after the six characters of "Pages:"; atoi skips the padding between them.
// Without that label the result is 0, which fails any expected count.
int Paginas(const std::string& pdf) {
    const auto info = teste::Rodar("pdfinfo", "'" + pdf + "'");
    const auto p = info.texto.find("Pages:");
    return p == std::string::npos ? 0 : std::atoi(info.texto.c_str() + p + 6);
}
// The height of the smallest word on the pages, in points: a word's box is
// at least its font's size.
double MenorPalavra(const std::string& pdf) {
    // With -bbox the tool writes XHTML with a box for each word, so the height is yMax - yMin. On
    // a failure to parse, the start of the output is shown.
    const auto r = teste::Rodar("pdftotext", "-bbox '" + pdf + "' -");
    pugi::xml_document d;
    EXPECT_TRUE(d.load_string(r.texto.c_str())) << r.texto.substr(0, 300);
    double menor = 1e9;
    for (const auto& w : d.select_nodes("//word"))
        menor = std::min(menor, w.node().attribute("yMax").as_double() - w.node().attribute("yMin").as_double());
    return menor;
}
// The text with every run of blanks as one space, for words that a layout wraps.
std::string Compacto(const std::string& s) {
    // A blank is dropped at the start and after another blank, so "a \n b" becomes "a b". Other
    // bytes pass unchanged, which leaves UTF-8 sequences whole.
    std::string r;
    for (const char c : s) {
        const bool branco = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (branco && (r.empty() || r.back() == ' ')) continue;
        r += branco ? ' ' : c;
    }
    return r;
}

TEST_F(ExportacaoTest, PdfComEmpresaLegendaTotaisERodape) {
    const std::string caminho = pasta_ + "/ranking.pdf";
    ExportarRanking(sessao_, FormatoExportacao::Pdf, caminho);
    EXPECT_EQ(Arquivos(), std::vector<std::string>{"ranking.pdf"});
    // Twenty-six columns do not fit across A4 at a legible size: two pages side by side.
    ASSERT_EQ(Paginas(caminho), 2);
    const std::string esquerda = TextoPdf(caminho, 1), direita = TextoPdf(caminho, 2);
    const QuadroRanking q = LerQuadro(sessao_);
    // Written with the default locale the fixture set, the same Brazilian form the export is
    // expected to use.
    const std::string emitido = "Emitido em " + QLocale().toString(QDate::currentDate(), "d MMM yyyy").toStdString();
    // Both pages must stand on their own once printed, so the firm, title, summary, row names and
    // footer are looked for on each.
    for (const std::string* pagina : {&esquerda, &direita}) {
        for (const char* t : {"Distribuidora Sul & Cia", "Ranking das filiais — 3º Trimestre de 2024 — Normal", "Meta:",
                              "200.000,00", "Premiação:", "1.100,00", "Pos.", "Loja", "ALFA", "-SUL", "Meta", "Total",
                              ", por GERENTE"})
            EXPECT_NE(pagina->find(t), std::string::npos) << t << "\n" << *pagina;
        EXPECT_NE(pagina->find(emitido), std::string::npos) << emitido << "\n" << *pagina;
        // The legend, on every page: each colour's name and what it means here.
        const std::string texto = Compacto(TextoPdf(caminho, pagina == &esquerda ? 1 : 2));
        for (const ItemLegenda& i : q.legenda) {
            EXPECT_NE(texto.find(i.titulo.toStdString() + " —"), std::string::npos) << i.titulo.toStdString();
            // The layout may wrap a long explanation and put other text between its lines, so its
            // first 20 characters are enough here.
            EXPECT_NE(pagina->find(i.texto.left(20).toStdString()), std::string::npos) << i.texto.toStdString();
        }
    }
    EXPECT_NE(esquerda.find("Página 1 de 2"), std::string::npos);
    EXPECT_NE(direita.find("Página 2 de 2"), std::string::npos);
    EXPECT_NE(esquerda.find("Tri. Bike"), std::string::npos);
    // Each side must lack the other's columns; otherwise a page that repeated everything would
    // pass.
    EXPECT_EQ(esquerda.find("P. Total"), std::string::npos) << "the awards are on the page beside";
    for (const char* t : {"P. Fin.", "P. Adm", "P. Total", "Conceito", "275,00", "825,00"})
        EXPECT_NE(direita.find(t), std::string::npos) << t << "\n" << direita;
    EXPECT_EQ(direita.find("Tri. Bike"), std::string::npos);
    EXPECT_NE(esquerda.find("faixa mais alta: rende 100,00 % do peso"), std::string::npos);
    EXPECT_NE(esquerda.find("rende 50,00 % do peso"), std::string::npos) << "the quarter's own percentages";

    // Nothing under 7 pt: the grid's text prints at 7.2 pt.
    EXPECT_GE(MenorPalavra(caminho), 7.0);
    // The pages are also drawn to images kept as artefacts for a person to look at. With
    // -singlefile the tool adds .png and no page number, which is why the name carries it.
    for (int p = 1; p <= 2; ++p) {
        const std::string png = Artefato("ranking-pdf-" + std::to_string(p));
        const auto r = teste::Rodar("pdftoppm", "-png -r 110 -f " + std::to_string(p) + " -l " + std::to_string(p) +
                                                    " -singlefile '" + caminho + "' '" + png + "'");
        EXPECT_EQ(r.codigo, 0) << r.texto;
        EXPECT_TRUE(fs::exists(png + ".png"));
    }
}

TEST_F(ExportacaoTest, PdfComTodasAsFiliaisEmPaginasLadoALado) {
    // Sixty more branches: the grid takes three pages down, each as two pages side by side.
    auto banco = BancoPequeno();
    // Sales run from 70000 to 99500 in steps of 500, so each stays below ALFA's 100000 and ALFA
    // still leads the ranking. Names run from FILIAL100 to FILIAL159 and are all equally long, so
    // none is part of another.
    for (int i = 0; i < 60; ++i) teste::InserirResultado(banco, "FILIAL" + std::to_string(100 + i), 3, 2024, Linha(70000 + 500 * i));
    // A session of its own, without the fixture's ini, so no firm's name is set for the header.
    SessaoTrimestre s;
    teste::Configurar(s, banco);
    s.Conectar();
    s.AbrirTrimestre(3, 2024);
    const std::string caminho = pasta_ + "/ranking.pdf";
    ExportarRanking(s, FormatoExportacao::Pdf, caminho);
    const auto info = teste::Rodar("pdfinfo", "'" + caminho + "'");
    EXPECT_NE(info.texto.find("842 x 595 pts (A4)"), std::string::npos) << "A4 landscape: " << info.texto;
    // Three blocks of rows times two column parts. Pages go across before down: 1 and 2 share the
    // first block of branches, 3 and 4 the second, 5 and 6 the last.
    ASSERT_EQ(Paginas(caminho), 6);
    const std::string tudo = TextoPdf(caminho);
    EXPECT_NE(tudo.find("Ranking das filiais — 3º Trimestre de 2024 — Normal"), std::string::npos) << tudo;
    EXPECT_EQ(tudo.find("Distribuidora"), std::string::npos) << "no firm where the ini names none";
    // The branches of a page in their order, as a reader of the pages side by side finds them.
    auto filiais = [](const std::string& t) {
        // A branch's line begins with its position, all digits, followed by its name. Captions,
        // totals and legend lines begin with a word and are passed over. Names here have no
        // spaces, so one word holds the whole name.
        std::vector<std::string> r;
        std::istringstream linhas(t);
        for (std::string l; std::getline(linhas, l);) {
            std::istringstream palavras(l);
            std::string pos, nome;
            if (palavras >> pos >> nome && std::all_of(pos.begin(), pos.end(), ::isdigit)) r.push_back(nome);
        }
        return r;
    };
    std::vector<std::string> todas;
    // Steps over pairs of pages. The two sides must list the same branches in the same order, and
    // the left side alone is collected, or each branch would count twice.
    for (int p = 1; p <= 6; p += 2) {
        const std::string esquerda = TextoPdf(caminho, p), direita = TextoPdf(caminho, p + 1);
        EXPECT_EQ(filiais(esquerda), filiais(direita)) << "pages " << p << " and " << p + 1;
        for (const auto& f : filiais(esquerda)) todas.push_back(f);
        EXPECT_NE(esquerda.find("Tri. Bike"), std::string::npos) << p;
        EXPECT_NE(direita.find("P. Total"), std::string::npos) << p + 1;
        for (const int q : {p, p + 1})
            EXPECT_NE(TextoPdf(caminho, q).find("Página " + std::to_string(q) + " de 6"), std::string::npos) << q;
    }
    // 60 added branches plus ALFA and -SUL.
    ASSERT_EQ(todas.size(), 62u) << "every branch once, on a page and its neighbour";
    EXPECT_EQ(todas[0], "ALFA");
    for (int i = 0; i < 60; ++i)
        EXPECT_NE(std::find(todas.begin(), todas.end(), "FILIAL" + std::to_string(100 + i)), todas.end()) << i;
    // The totals close the last pages only.
    auto comTotais = [](const std::string& t) {
        // Looks at a line's first word, so the caption "P. Total", which begins with "P.", is not
        // taken for the totals row.
        std::istringstream linhas(t);
        for (std::string l, primeira; std::getline(linhas, l);)
            if (std::istringstream(l) >> primeira && primeira == "Total") return true;
        return false;
    };
    // The last block is printed on pages 5 and 6, so p >= 5 is the expected answer for each page.
    for (int p = 1; p <= 6; ++p) EXPECT_EQ(comTotais(TextoPdf(caminho, p)), p >= 5) << p;
    // The awards' total as the session sums it, formatted as money. It belongs to the award
    // columns, which are on the right-hand page.
    const std::string premiacao = FormatarNumero(s.Resumo().premiacao, kFormatoMoeda).toStdString();
    EXPECT_NE(TextoPdf(caminho, 6).find(premiacao), std::string::npos) << premiacao;
    const std::string png = Artefato("ranking-pdf-muitas");
    const auto r = teste::Rodar("pdftoppm", "-png -r 110 -f 1 -l 1 -singlefile '" + caminho + "' '" + png + "'");
    EXPECT_EQ(r.codigo, 0) << r.texto;
}

// Pages side by side: every part starts with "Pos." and "Loja", a column
// never splits, a column wider than a page goes alone; rows in blocks, with
// the totals kept whole under the last one.
TEST(PaginasRanking, ColunasELinhas) {
    using Partes = std::vector<std::vector<int>>;
    // The second argument is how many leading columns repeat; here they take 28 + 68 = 96. All
    // five need 276, so a width of 275 pushes the last one to a second part that starts with 0 and
    // 1 again. At 200 one further column fits, 156, but two would need 216.
    EXPECT_EQ(DividirColunas({28, 68, 60, 60, 60}, 2, 1000), (Partes{{0, 1, 2, 3, 4}}));
    EXPECT_EQ(DividirColunas({28, 68, 60, 60, 60}, 2, 276), (Partes{{0, 1, 2, 3, 4}})) << "exactly the width";
    EXPECT_EQ(DividirColunas({28, 68, 60, 60, 60}, 2, 275), (Partes{{0, 1, 2, 3}, {0, 1, 4}}));
    EXPECT_EQ(DividirColunas({28, 68, 60, 60, 60}, 2, 200), (Partes{{0, 1, 2}, {0, 1, 3}, {0, 1, 4}}));
    // 96 + 500 is over 300, yet the column is still placed, alone after the repeated ones. With
    // nothing but repeated columns there is one part, even if they are too wide.
    EXPECT_EQ(DividirColunas({28, 68, 500, 60}, 2, 300), (Partes{{0, 1, 2}, {0, 1, 3}}));
    EXPECT_EQ(DividirColunas({28, 68}, 2, 50), (Partes{{0, 1}}));
    using Blocos = std::vector<std::pair<int, int>>;
    // The arguments are rows, lines per page and lines of totals; blocks are half-open ranges. No
    // rows still gives one block, so a page exists to print on.
    EXPECT_EQ(DividirLinhas(0, 30, 2), (Blocos{{0, 0}}));
    EXPECT_EQ(DividirLinhas(5, 30, 2), (Blocos{{0, 5}}));
    // 28 rows and 2 totals fill the 30 lines exactly. With 29 the totals no longer fit, so an
    // empty block {29, 29} follows to hold them.
    EXPECT_EQ(DividirLinhas(28, 30, 2), (Blocos{{0, 28}}));
    EXPECT_EQ(DividirLinhas(29, 30, 2), (Blocos{{0, 29}, {29, 29}}));
    EXPECT_EQ(DividirLinhas(62, 31, 2), (Blocos{{0, 31}, {31, 62}, {62, 62}}));
    // The second block has 30 rows, and 30 + 2 exceeds 31, so the totals move on. At 60 rows it
    // has 29, and 29 + 2 just fits.
    EXPECT_EQ(DividirLinhas(61, 31, 2), (Blocos{{0, 31}, {31, 61}, {61, 61}}));
    EXPECT_EQ(DividirLinhas(60, 31, 2), (Blocos{{0, 31}, {31, 60}}));
}

// What a spreadsheet keeps, without the noise of sums of cents.
TEST(NumeroCsv, AlgarismosSignificativos) {
    // Values are rounded to 14 significant digits and trailing zeros are cut: 123456789012345678
    // keeps 12345678901235 and is filled with zeros. No exponent appears at either extreme, the
    // decimal mark is a comma, and negative zero loses its sign.
    const struct {
        double valor;
        const char* texto;
    } casos[] = {
        {79.39999999999999, "79,4"},
        {3504811.340000006, "3504811,34"},
        {2646618.3799999948, "2646618,38"},
        {24797.355957500025, "24797,3559575"},
        {0.1 + 0.2, "0,3"},
        {-1326815.2299999993, "-1326815,23"},
        {-0.5, "-0,5"},
        {0.0, "0"},
        {-0.0, "0"},
        {42, "42"},
        {1e20, "100000000000000000000"},
        {123456789012345678.0, "123456789012350000"},
        {999999999999.99, "999999999999,99"},
        {0.000123, "0,000123"},
        {1.5e-7, "0,00000015"},
        {1.0 / 3, "0,33333333333333"},
        {100.0 / 3, "33,333333333333"},
    };
    for (const auto& c : casos) {
        std::string s;
        NumeroCsv(c.valor, s);
        EXPECT_EQ(s, c.texto) << c.valor;
    }
    std::string infinito;
    // A value that is not finite has no decimal form, so it leaves the field empty.
    NumeroCsv(std::numeric_limits<double>::infinity(), infinito);
    EXPECT_EQ(infinito, "");
}

TEST_F(ExportacaoTest, FalhaNaoDeixaArquivo) {
    for (const auto formato : {FormatoExportacao::Xlsx, FormatoExportacao::Csv, FormatoExportacao::Pdf}) {
        // The parent folder does not exist and is not created for the user; the failure surfaces
        // as an EErroArquivo for each format.
        EXPECT_THROW(ExportarRanking(sessao_, formato, pasta_ + "/nao-ha/ranking.out"), EErroArquivo);
        // A folder where the file should be: written whole, then refused at the rename.
        fs::create_directories(pasta_ + "/ocupado");
        EXPECT_THROW(ExportarRanking(sessao_, formato, pasta_ + "/ocupado"), EErroArquivo);
        // One listing covers both failures: neither the missing folder nor a partial or temporary
        // file may appear beside the occupied one.
        EXPECT_EQ(Arquivos(), std::vector<std::string>{"ocupado"}) << "no half file, no temporary file";
        EXPECT_TRUE(fs::is_empty(pasta_ + "/ocupado"));
    }
    try {
        ExportarRanking(sessao_, FormatoExportacao::Csv, pasta_ + "/nao-ha/ranking.csv");
    } catch (const EErroArquivo& e) {
        // The message has to name the path the user gave, so that it can be corrected.
        EXPECT_NE(std::string(e.what()).find("nao-ha/ranking.csv"), std::string::npos) << e.what();
    }
}

// Runs the real program and separates its exit codes: 0 for a written file, 2 for arguments it
// can't accept, 1 for arguments that are fine but a folder or database that is not there.
TEST(QuodrelCliExport, MesmoCaminhoSemJanelaECodigosDeSaida) {
    const auto banco = BancoPequeno();
    const auto pasta = teste::NovoCaminho("cli-export");
    fs::create_directories(pasta);
    const std::string base = "export --database " + banco + " --quarter 3 --year 2024 --password x";
    auto rodar = [](const std::string& a) { return teste::Rodar(QUODREL_CLI, a); };
    for (const char* f : {"csv", "xlsx", "pdf"}) {
        const std::string saida = pasta + "/r." + f;
        const auto s = rodar(base + " --formato " + f + " --saida " + saida + " --view Pontos");
        EXPECT_EQ(s.codigo, 0) << s.texto;
        EXPECT_TRUE(fs::exists(saida)) << f;
    }
    // The CSV shows that --view took effect: ALFA's bike column holds 10 points, not 100000.
    EXPECT_NE(teste::LerArquivo(pasta + "/r.csv").find("1;ALFA;10;"), std::string::npos) << "the view asked for";
    EXPECT_EQ(rodar(base + " --formato ods --saida " + pasta + "/r.ods").codigo, 2);
    EXPECT_EQ(rodar(base + " --formato csv").codigo, 2) << "--saida is required";
    // View names are matched with their case, so "normal" is a bad argument.
    EXPECT_EQ(rodar(base + " --formato csv --saida x --view normal").codigo, 2);
    const auto semPasta = rodar(base + " --formato pdf --saida " + pasta + "/nao-ha/r.pdf");
    EXPECT_EQ(semPasta.codigo, 1) << semPasta.texto;
    EXPECT_FALSE(fs::exists(pasta + "/nao-ha"));
    // The database is missing here while the output folder exists, so the failure comes from the
    // reading side and must leave no CSV behind.
    EXPECT_EQ(rodar("export --quarter 3 --year 2024 --formato csv --saida " + pasta + "/x.csv --password x --database " +
                    pasta + "/nao-ha.fdb")
                  .codigo,
              1);
    EXPECT_FALSE(fs::exists(pasta + "/x.csv"));
}

// The command line follows the host's rule: a system without a locale (C,
// as a scheduler runs it) writes as a Brazilian desk does; a system's locale
// or --locale is kept; a name that names none is a bad argument.
TEST(QuodrelCliExport, LocaleDoHospedeiro) {
    const auto banco = BancoPequeno();
    const auto pasta = teste::NovoCaminho("cli-locale");
    fs::create_directories(pasta);
    const QDate hoje = QDate::currentDate();
    // Each row pairs the system's LANG and an option with the texts expected in the PDF. 200000 is
    // the sum of the two goals and 9.5 the average concept; their separators show which locale
    // wrote them. The last rows set the option against LANG in both directions, with both
    // spellings, a space and an equals sign.
    const struct {
        const char* lang;
        const char* opcao;
        const char *numero, *conceito;
        QLocale local;
    } casos[] = {
        {"C", "", "200.000,00", "9,50 %", QLocale(QLocale::Portuguese, QLocale::Brazil)},
        {"POSIX", "", "200.000,00", "9,50 %", QLocale(QLocale::Portuguese, QLocale::Brazil)},
        {"en_US.UTF-8", "", "200,000.00", "9.50 %", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"C", " --locale en_US", "200,000.00", "9.50 %", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"en_US.UTF-8", " --locale=pt_BR", "200.000,00", "9,50 %", QLocale(QLocale::Portuguese, QLocale::Brazil)},
    };
    int n = 0;
    for (const auto& c : casos) {
        const std::string saida = pasta + "/r" + std::to_string(++n) + ".pdf";
        // LC_ALL, LC_NUMERIC and LC_TIME take precedence over LANG, and LANGUAGE can sway the
        // language too, so all four are removed; otherwise the machine's settings would decide the
        // outcome. QUODREL_CLI is joined to the literals around it, so it has to be a string
        // literal itself.
        const auto r = teste::Rodar("env", std::string("-u LC_ALL -u LC_NUMERIC -u LC_TIME -u LANGUAGE LANG=") + c.lang +
                                               " " QUODREL_CLI " export --database " + banco +
                                               " --quarter 3 --year 2024 --password x --formato pdf --saida " + saida +
                                               c.opcao);
        ASSERT_EQ(r.codigo, 0) << c.lang << c.opcao << r.texto;
        const std::string texto = TextoPdf(saida, 1);
        EXPECT_NE(texto.find(c.numero), std::string::npos) << c.lang << c.opcao << "\n" << texto;
        EXPECT_NE(texto.find(c.conceito), std::string::npos) << c.lang << c.opcao;
        // The expected date is built with the case's own QLocale rather than the default one,
        // since each run may use another locale.
        const std::string emitido = "Emitido em " + c.local.toString(hoje, "d MMM yyyy").toStdString();
        EXPECT_NE(texto.find(emitido), std::string::npos) << emitido << "\n" << texto;
    }
    // Some months abbreviate alike in both languages, so today's date might not show a wrong
    // locale. A fixed day in December, where the names differ, proves that the format can.
    EXPECT_NE(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(QDate(2026, 12, 25), "d MMM yyyy"),
              QLocale::c().toString(QDate(2026, 12, 25), "d MMM yyyy"))
        << "the month's name tells the two apart";
    const auto desconhecido = teste::Rodar(QUODREL_CLI, "export --database " + banco +
                                                            " --quarter 3 --year 2024 --password x --formato csv "
                                                            "--saida " + pasta + "/x.csv --locale xx_nada");
    EXPECT_EQ(desconhecido.codigo, 2) << desconhecido.texto;
    // The message repeats the name as typed, and the refusal comes before any file is made.
    EXPECT_NE(desconhecido.texto.find("locale desconhecido: xx_nada"), std::string::npos) << desconhecido.texto;
    EXPECT_FALSE(fs::exists(pasta + "/x.csv"));
    // Only a command that writes in the locale takes it.
    EXPECT_EQ(teste::Rodar(QUODREL_CLI, "ranking --database " + banco + " --quarter 3 --year 2024 --locale pt_BR").codigo, 2);
}

}  // namespace
}  // namespace quodrel
