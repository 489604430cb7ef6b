// The ranking's exports read back as another program would: the CSV byte for
// byte, the workbook unzipped and its XML read, the PDF's text extracted and
// its first page rendered; failures leave no file; the command line's codes.
#include <gtest/gtest.h>

#include <QLocale>
#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>

#include "data/Erros.h"
#include "export/ExportarRanking.h"
#include "scoring/TParametrosTrimestre.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/Artefatos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/Processo.h"
#include "report/Cores.h"

namespace quodrel {
namespace {

namespace fs = std::filesystem;
using teste::Colunas;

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
    const auto banco = teste::NovoBancoCentral();
    teste::InserirLimites(banco, 3, 2024, "VENDAS_BIKE", 100, 90, 100, 80, 90, 80);
    teste::InserirLimites(banco, 3, 2024, "CONCEITO", 10, 8, 10, 5, 8, 5);
    teste::InserirPesos(banco, 3, 2024, {{"PESO1", 10}, {"VARIACAO2", 50}, {"VARIACAO4", 100}, {"SALARIO1", 1}});
    teste::InserirResultado(banco, "ALFA", 3, 2024, Linha(100000, {{"RENTABILIDADE", 1234.5}}), "boa; \"ótima\"");
    teste::InserirResultado(banco, "-SUL", 3, 2024, Linha(80000));
    return banco;
}

using teste::Artefato;

// An entry of a zip file, as unzip gives it.
std::string EntradaZip(const std::string& zip, const std::string& entrada) {
    return teste::Rodar("unzip", "-p '" + zip + "' '" + entrada + "'").texto;
}

class ExportacaoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void SetUp() override {
        teste::Configurar(sessao_, BancoPequeno());
        sessao_.Conectar();
        sessao_.AbrirTrimestre(3, 2024);
        pasta_ = teste::NovoCaminho("exportacao");
        fs::create_directories(pasta_);
    }
    std::vector<std::string> Arquivos() const {
        std::vector<std::string> r;
        for (const auto& e : fs::directory_iterator(pasta_)) r.push_back(e.path().filename().string());
        std::sort(r.begin(), r.end());
        return r;
    }
    SessaoTrimestre sessao_;
    std::string pasta_;
};

TEST_F(ExportacaoTest, CsvByteAByte) {
    const std::string caminho = pasta_ + "/ranking.csv";
    ExportarRanking(MontarQuadro(sessao_), FormatoExportacao::Csv, caminho);
    const std::string esperado =
        "\xEF\xBB\xBF"
        "Pos.;Loja;Tri. Bike;Tri. Moto;Tri. Balcão;Tri. Geral;Rentab.;I. Trim.;I. Acum.;Perdidos;E.Quelva;"
        "E.V.Quelva;C. Giro;Despesas;Varied.;Linhas;D.Itens;D.Ped.;D.Total;Folha/Fat;Fat/Func;Conceito;P. Fin.;"
        "P. Adm;P. Total;Obs\r\n"
        "1;ALFA;100000;1;;100000;1234,5;;;;;;;;;1;;;;;;12;275;825;1100;\"boa; \"\"ótima\"\"\"\r\n"
        "2;'-SUL;80000;1;;100000;;;;;;;;;;1;;;;;;7;125;375;500;\r\n";
    EXPECT_EQ(teste::LerArquivo(caminho), esperado);
    EXPECT_EQ(Arquivos(), std::vector<std::string>{"ranking.csv"}) << "no temporary file left";

    sessao_.DefinirModo(ModoVisualizacao::Pontos);
    sessao_.Recalcular();
    const std::string pontos = TextoCsv(MontarQuadro(sessao_).EmVigor());
    EXPECT_NE(pontos.find("1;ALFA;10;0;0;0;0;0;0;0;;;0;0;0;0;0;0;0;0;0;12;"), std::string::npos) << pontos;
    EXPECT_EQ(sessao_.Modo(), ModoVisualizacao::Pontos) << "the view in force comes back";
}

struct LeitorXlsx {
    pugi::xml_document folha, estilos, textos;
    explicit LeitorXlsx(const std::string& arquivo, int numero) {
        EXPECT_TRUE(folha.load_string(EntradaZip(arquivo, "xl/worksheets/sheet" + std::to_string(numero) + ".xml").c_str()));
        EXPECT_TRUE(estilos.load_string(EntradaZip(arquivo, "xl/styles.xml").c_str()));
        EXPECT_TRUE(textos.load_string(EntradaZip(arquivo, "xl/sharedStrings.xml").c_str()));
    }
    pugi::xml_node Celula(const std::string& ref) const {
        return folha.select_node(("//c[@r='" + ref + "']").c_str()).node();
    }
    std::string Texto(const std::string& ref) const {
        const auto c = Celula(ref);
        if (std::string(c.attribute("t").value()) != "s") return c.child("v").text().get();
        const int i = c.child("v").text().as_int();
        return textos.select_nodes("//si")[static_cast<size_t>(i)].node().child("t").text().get();
    }
    double Numero(const std::string& ref) const { return Celula(ref).child("v").text().as_double(); }
    pugi::xml_node Xf(const std::string& ref) const {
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
    std::string FormatoNumero(const std::string& ref) const {
        const int id = Xf(ref).attribute("numFmtId").as_int();
        return estilos.select_node(("/styleSheet/numFmts/numFmt[@numFmtId='" + std::to_string(id) + "']").c_str())
            .node()
            .attribute("formatCode")
            .value();
    }
};

std::string Argb(uint32_t tcolor) {
    const QColor c = CorQt(tcolor);
    char buf[16];
    std::snprintf(buf, sizeof buf, "FF%02X%02X%02X", c.red(), c.green(), c.blue());
    return buf;
}

TEST_F(ExportacaoTest, XlsxLidoDeVolta) {
    const std::string caminho = pasta_ + "/ranking.xlsx";
    ExportarRanking(MontarQuadro(sessao_), FormatoExportacao::Xlsx, caminho);
    EXPECT_EQ(Arquivos(), std::vector<std::string>{"ranking.xlsx"});
    pugi::xml_document livro;
    ASSERT_TRUE(livro.load_string(EntradaZip(caminho, "xl/workbook.xml").c_str()));
    std::vector<std::string> folhas;
    for (const auto& n : livro.select_nodes("//sheet")) folhas.push_back(n.node().attribute("name").value());
    EXPECT_EQ(folhas, (std::vector<std::string>{"Normal", "Índices", "Pontos"}));

    const LeitorXlsx x(caminho, 1);
    EXPECT_EQ(x.Texto("A1"), "Ranking das filiais — 3º Trimestre de 2024 — Normal");
    EXPECT_EQ(x.Texto("A2"), "Meta:");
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
    const auto painel = x.folha.select_node("//sheetView/pane").node();
    EXPECT_STREQ(painel.attribute("state").value(), "frozen");
    EXPECT_EQ(painel.attribute("xSplit").as_int(), 2) << "Pos. and Loja stay in sight";
    EXPECT_EQ(painel.attribute("ySplit").as_int(), 4) << "the header row stays in sight";

    const LeitorXlsx pontos(caminho, 3);
    EXPECT_EQ(pontos.Texto("A1"), "Ranking das filiais — 3º Trimestre de 2024 — Pontos");
    EXPECT_EQ(pontos.Numero("C5"), 10);
    EXPECT_EQ(pontos.Numero("C6"), 5);
    EXPECT_EQ(pontos.Fundo("C6"), Argb(kCorAmarela)) << "the colours follow the band in every view";
    const LeitorXlsx indices(caminho, 2);
    EXPECT_EQ(indices.Numero("C6"), 80);
}

TEST_F(ExportacaoTest, PdfComTodasAsFiliaisEmPaginas) {
    // Sixty more branches: the grid takes a second page.
    auto banco = BancoPequeno();
    for (int i = 0; i < 60; ++i) teste::InserirResultado(banco, "FILIAL" + std::to_string(100 + i), 3, 2024, Linha(70000 + 500 * i));
    SessaoTrimestre s;
    teste::Configurar(s, banco);
    s.Conectar();
    s.AbrirTrimestre(3, 2024);
    const std::string caminho = pasta_ + "/ranking.pdf";
    ExportarRanking(MontarQuadro(s), FormatoExportacao::Pdf, caminho);
    const auto texto = teste::Rodar("pdftotext", "-layout '" + caminho + "' -");
    ASSERT_EQ(texto.codigo, 0) << texto.texto;
    EXPECT_NE(texto.texto.find("Ranking das filiais — 3º Trimestre de 2024 — Normal"), std::string::npos) << texto.texto;
    for (const auto* nome : {"ALFA", "-SUL"}) EXPECT_NE(texto.texto.find(nome), std::string::npos) << nome;
    for (int i = 0; i < 60; ++i) EXPECT_NE(texto.texto.find("FILIAL" + std::to_string(100 + i)), std::string::npos) << i;
    EXPECT_NE(texto.texto.find("Página 2 de 2"), std::string::npos);
    EXPECT_NE(texto.texto.find("Premiação:"), std::string::npos);
    EXPECT_NE(texto.texto.find("Emitido em"), std::string::npos);
    const auto info = teste::Rodar("pdfinfo", "'" + caminho + "'");
    EXPECT_NE(info.texto.find("Pages:           2"), std::string::npos) << info.texto;
    EXPECT_NE(info.texto.find("842 x 595 pts (A4)"), std::string::npos) << "A4 landscape: " << info.texto;
    const std::string png = Artefato("ranking-pdf");
    const auto r = teste::Rodar("pdftoppm", "-png -r 110 -f 1 -l 1 -singlefile '" + caminho + "' '" + png + "'");
    EXPECT_EQ(r.codigo, 0) << r.texto;
    EXPECT_TRUE(fs::exists(png + ".png"));
}

TEST_F(ExportacaoTest, FalhaNaoDeixaArquivo) {
    const auto quadro = MontarQuadro(sessao_);
    for (const auto formato : {FormatoExportacao::Xlsx, FormatoExportacao::Csv, FormatoExportacao::Pdf}) {
        EXPECT_THROW(ExportarRanking(quadro, formato, pasta_ + "/nao-ha/ranking.out"), EErroArquivo);
        // A folder where the file should be: written whole, then refused at the rename.
        fs::create_directories(pasta_ + "/ocupado");
        EXPECT_THROW(ExportarRanking(quadro, formato, pasta_ + "/ocupado"), EErroArquivo);
        EXPECT_EQ(Arquivos(), std::vector<std::string>{"ocupado"}) << "no half file, no temporary file";
        EXPECT_TRUE(fs::is_empty(pasta_ + "/ocupado"));
    }
    try {
        ExportarRanking(quadro, FormatoExportacao::Csv, pasta_ + "/nao-ha/ranking.csv");
    } catch (const EErroArquivo& e) {
        EXPECT_NE(std::string(e.what()).find("nao-ha/ranking.csv"), std::string::npos) << e.what();
    }
}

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
    EXPECT_NE(teste::LerArquivo(pasta + "/r.csv").find("1;ALFA;10;"), std::string::npos) << "the view asked for";
    EXPECT_EQ(rodar(base + " --formato ods --saida " + pasta + "/r.ods").codigo, 2);
    EXPECT_EQ(rodar(base + " --formato csv").codigo, 2) << "--saida is required";
    EXPECT_EQ(rodar(base + " --formato csv --saida x --view normal").codigo, 2);
    const auto semPasta = rodar(base + " --formato pdf --saida " + pasta + "/nao-ha/r.pdf");
    EXPECT_EQ(semPasta.codigo, 1) << semPasta.texto;
    EXPECT_FALSE(fs::exists(pasta + "/nao-ha"));
    EXPECT_EQ(rodar("export --quarter 3 --year 2024 --formato csv --saida " + pasta + "/x.csv --password x --database " +
                    pasta + "/nao-ha.fdb")
                  .codigo,
              1);
    EXPECT_FALSE(fs::exists(pasta + "/x.csv"));
}

}  // namespace
}  // namespace quodrel
