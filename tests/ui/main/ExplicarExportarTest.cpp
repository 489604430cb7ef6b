// The main window's explanation of a cell (right button, read-only panel)
// and its exports and printing, with real widgets offscreen over a real
// database, the exports given as the composition root gives them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <filesystem>

#include "host/ExportacaoJanela.h"
#include "report/Cores.h"
#include "scoring/CorCelula.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/Artefatos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/DialogosTeste.h"
#include "tests/support/LinhasTeste.h"
#include "tests/support/Processo.h"
#include "ui/MensageiroDialogos.h"
#include "ui/explain/TPainelExplicacao.h"
#include "ui/main/TFormPrincipal.h"

namespace quodrel {
namespace {

namespace fs = std::filesystem;

// The bike index is sales × 100 / goal, so 50000 against the default goal gives 50. The figures of
// 1 keep the other divisions away from zero; a goal of 0 makes the very first indicator fail,
// which is how a row that stops is built.
teste::Colunas Linha(double bike, double meta = 100000) {
    return {{"TRIMESTRE_ATUAL_BIKE", bike}, {"META_VENDA_BIKE", meta}, {"TRIMESTRE_ATUAL_MOTO", 1},
            {"META_VENDA_MOTO", 1},         {"TRIMESTRE_ATUAL_GERAL", 1000}, {"META_VENDA", 1000},
            {"VENDA_TOTAL", 1},             {"PERDIDOS_ANTERIOR", 1},        {"VARIEDADE_ANTERIOR", 1},
            {"LINHAS", 1},                  {"LINHAS_ANTERIOR", 1},          {"ENDIV_QUELVA", 200000}};
}

using teste::Artefato;

// Each test gets its own database, export folder and window, with three branches: ALFA at a bike
// index of 100, BETA at 50, and PARADA, whose scoring stops. The quarter is already open and the
// grid filled when a test body starts.
class ExplicarExportarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void SetUp() override {
        banco_ = teste::NovoBancoCentral();
        // For bike sales yellow covers 0 to 100, blue starts at 100, and green is put at 1e9, out
        // of reach. ALFA therefore lands on the blue threshold and BETA inside yellow.
        teste::InserirLimites(banco_, 2, 2024, "VENDAS_BIKE", 100, 1e9, 1e9, 0, 100, 0);
        teste::InserirLimites(banco_, 2, 2024, "CONCEITO", 70, 60, 70, 40, 60, 40);
        // Only the first indicator has a weight, so a branch's concept equals its bike points.
        // Yellow pays 50 percent of the weight: BETA gets 100 × 50 % = 50 points, which falls in
        // the concept's yellow band of 40 to 60.
        teste::InserirPesos(banco_, 2, 2024, {{"PESO1", 100}, {"VARIACAO2", 50}, {"VARIACAO4", 90}, {"SALARIO1", 10}});
        teste::InserirResultado(banco_, "ALFA", 2, 2024, Linha(100000), "nota");
        teste::InserirResultado(banco_, "BETA", 2, 2024, Linha(50000));
        teste::InserirResultado(banco_, "PARADA", 2, 2024, Linha(1, 0));
        pasta_ = teste::NovoCaminho("janela-exportacao");
        fs::create_directories(pasta_);
        // The container is the host the main window lives in. Its width of 1280 matters to the
        // scrolling test, which needs a grid wider than the screen.
        container_ = std::make_unique<QWidget>();
        container_->resize(1280, 600);
        container_->show();
        auto sessao = std::make_unique<SessaoTrimestre>([] { return DataDe(2024, 6, 30); });
        teste::Configurar(*sessao, banco_);
        // The container is the window's parent and so its owner, which is why a plain new is
        // enough. The window takes over the session and the dialog messenger.
        janela_ = new TFormPrincipal(container_.get(), std::move(sessao),
                                     std::make_unique<MensageiroDialogos>(container_.get()));
        janela_->DefinirExportacao(CriarExportacaoRanking());
        janela_->Sessao().Conectar();
        // Never collected: the opening's 30-day notice is answered and forgotten.
        teste::DialogosTeste aviso;
        // The object answering the dialogs has to exist before the quarter is opened, or the
        // notice would wait for a user. It ends with this method, so a test's own recorder starts
        // empty.
        janela_->AbrirTrimestreAtual();
        janela_->MostrarMaximizado();
        QApplication::processEvents();
    }
    // The window is closed and its pending events run while the container still exists; only then
    // is the container destroyed, taking the window with it if it is still there. The pointer is
    // checked because the window may already be gone.
    void TearDown() override {
        if (janela_) janela_->close();
        QApplication::processEvents();
        container_.reset();
    }
    QTableView* Grade() { return janela_->findChild<QTableView*>(QStringLiteral("Grade1")); }
    // The row of a branch and the column of a field, as the grid shows them.
    QModelIndex Celula(const QString& filial, int coluna) {
        auto* m = Grade()->model();
        // Rows are found by the branch name shown in column 1, because their order follows the
        // ranking and not the order of insertion. An unknown branch gives an invalid index.
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 1).data().toString() == filial) return m->index(r, coluna);
        return {};
    }
    // A right click on the cell, then the menu's one item, as a user would.
    TPainelExplicacao* ExplicarPeloMenu(const QModelIndex& i) {
        auto* menu = janela_->findChild<QMenu*>(QStringLiteral("MenuGrade1"));
        EXPECT_NE(menu, nullptr);
        // The cell is scrolled into view first, since the menu is asked for at a point of the
        // viewport and a cell outside it has no usable point there.
        Grade()->scrollTo(i);
        emit Grade()->customContextMenuRequested(Grade()->visualRect(i).center());
        QApplication::processEvents();
        EXPECT_TRUE(menu->isVisible());
        auto* acao = janela_->findChild<QAction*>(QStringLiteral("ExplicarCelula1"));
        EXPECT_EQ(acao->text(), "Explicar esta célula");
        // The popup is closed before the action runs. The window must therefore remember the cell
        // from the moment the menu was asked for, not from the menu being open.
        menu->hide();
        acao->trigger();
        QApplication::processEvents();
        // The panel is looked up by its object name and is null when none was opened, so callers
        // assert on it before use.
        return janela_->findChild<TPainelExplicacao*>(QStringLiteral("PainelExplicacao"));
    }
    // The panel's text as one line: its cells one after the other.
    static QString Plano(const TPainelExplicacao* p) {
        // Non-breaking spaces become ordinary ones, and line breaks and runs of blanks shrink to a
        // single space. An expected fragment can then run across neighbouring cells of the panel.
        QString t = p->Texto();
        t.replace(QChar(0xA0), QLatin1Char(' '));
        return t.simplified();
    }

    std::string banco_, pasta_;
    std::unique_ptr<QWidget> container_;
    // The container owns the window; this pointer only watches it and turns null when the window
    // is deleted.
    QPointer<TFormPrincipal> janela_;
};

TEST_F(ExplicarExportarTest, BotaoDireitoExplicaACelula) {
    teste::DialogosTeste dialogos;
    // BETA's figures can be followed through the fragments below: 50.000 × 100 / 100.000 gives the
    // index 50, which lies between 0 and 100 and so in yellow, and half of the weight 100 gives
    // 50,00 points. With no other weight set, the concept is 50,00 as well.
    TPainelExplicacao* painel = ExplicarPeloMenu(Celula("BETA", 2));
    ASSERT_NE(painel, nullptr);
    const QString t = Plano(painel);
    // Figures and fields in words, each with its column's name under it.
    for (const char* trecho : {"BETA", "Tri. Bike", "Venda do trimestre — Bike = 50.000 TRIMESTRE_ATUAL_BIKE",
                               "Meta de venda — Bike = 100.000 META_VENDA_BIKE",
                               "Campo Vendas Bike: índice ou pontos CTRIMESTRE_ATUAL_BIKE — chave VENDAS_BIKE",
                               "Fórmula Venda do trimestre — Bike × 100 / Meta de venda — Bike "
                               "TRIMESTRE_ATUAL_BIKE × 100 / META_VENDA_BIKE",
                               "Índice 50", "crescente",
                               "AMARELO1 0 · AMARELO2 100", "Faixa AMARELO", "Peso 100", "Pontos 50,00",
                               "Valor 2.500,00", "Conceito 50,00 — AMARELO", "Total 2.500,00", "Premiação devida não"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(trecho))) << trecho << "\n" << t.toStdString();
    // The property is read by name, so the test does not depend on the class of the text widget.
    EXPECT_TRUE(painel->findChild<QWidget*>(QStringLiteral("TextoExplicacao"))->property("readOnly").toBool());
    // Above the numbers, the indicator's band ruler as a picture: the
    // thresholds 0 and 100 split it into yellow (below 100) and blue, the
    // marker stands at the index 50.
    const QImage regua = painel->ImagemRegua();
    ASSERT_FALSE(regua.isNull());
    // The image is measured in device pixels, so the nominal size is multiplied by the screen's
    // pixel ratio.
    EXPECT_EQ(regua.size(), QSize(TPainelExplicacao::kLarguraRegua, TPainelExplicacao::kAlturaRegua) *
                                regua.devicePixelRatio());
    // U+FFFC is the character Qt's text documents hold in the place of an embedded picture, so its
    // position tells where the ruler stands.
    EXPECT_LT(t.indexOf(QChar(0xFFFC)), t.indexOf(QStringLiteral("Valores lidos"))) << "the picture above the numbers";
    // Looks for one pixel of exactly this colour, after turning it into the same numeric form as
    // the colour constants. It stops at the first match.
    auto tem = [&](uint32_t cor) {
        for (int y = 0; y < regua.height(); ++y)
            for (int x = 0; x < regua.width(); ++x)
                if (CorWindows(regua.pixelColor(x, y)) == cor) return true;
        return false;
    };
    EXPECT_TRUE(tem(kCorAmarela));
    EXPECT_TRUE(tem(kCorAzul));
    EXPECT_FALSE(tem(kCorVerde)) << "green lies beyond 1e9, past the ruler's end";
    painel->resize(560, 600);
    QApplication::processEvents();
    EXPECT_TRUE(painel->grab().save(QString::fromStdString(Artefato("painel-explicacao.png"))));
    // The helper finds a panel by name, so this one is closed before the next cell is explained.
    painel->close();

    // A cell of no indicator lists every indicator of the row in short.
    TPainelExplicacao* resumo = ExplicarPeloMenu(Celula("ALFA", 21));
    ASSERT_NE(resumo, nullptr);
    // The ruler belongs to a single indicator, so a summary of the whole row has none.
    EXPECT_TRUE(resumo->ImagemRegua().isNull());
    EXPECT_TRUE(Plano(resumo).contains(QStringLiteral("E.V.Quelva"))) << Plano(resumo).toStdString();
    EXPECT_TRUE(Plano(resumo).contains(QStringLiteral("Premiação devida sim"))) << Plano(resumo).toStdString();
    EXPECT_TRUE(Plano(resumo).contains(QStringLiteral("soma dos pontos dos dezenove indicadores (peso × percentual")))
        << Plano(resumo).toStdString();
    resumo->close();
    EXPECT_TRUE(dialogos.vistos.empty());
}

TEST_F(ExplicarExportarTest, LinhaQueParouDizQualDivisaoFalhou) {
    // PARADA's goal is 0, so the bike indicator already fails. The cell asked for is the next one,
    // Tri. Moto, so the panel has to explain both the failed division and why this indicator has
    // no result.
    TPainelExplicacao* painel = ExplicarPeloMenu(Celula("PARADA", 3));
    ASSERT_NE(painel, nullptr);
    const QString t = Plano(painel);
    // The reason is given twice in a row, first in words and then with the stored field names,
    // each time ending with the divisor that was 0.
    EXPECT_TRUE(t.contains(QStringLiteral("divisão por zero em Venda do trimestre — Bike × 100 / Meta de venda — Bike: "
                                          "Meta de venda — Bike = 0 "
                                          "divisão por zero em TRIMESTRE_ATUAL_BIKE × 100 / META_VENDA_BIKE: "
                                          "META_VENDA_BIKE = 0")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("parou antes deste indicador"))) << "Tri. Moto was never reached";
    // A row that stopped gets no concept at all, rather than a total of the indicators scored so
    // far.
    EXPECT_TRUE(t.contains(QStringLiteral("Conceito vazio"))) << t.toStdString();
    EXPECT_TRUE(painel->grab().save(QString::fromStdString(Artefato("painel-explicacao-falha.png"))));
    painel->close();
}

// Under a goal or a threshold the panel says when it last changed and by whom,
// from the change history: the newest row of that value in the quarter.
TEST_F(ExplicarExportarTest, PainelDizQuemAlterouMetaELimites) {
    const std::string colunas =
        "INSERT INTO QUODREL_HISTORICO (ID, MOMENTO, USUARIO, ESTACAO, ACAO, TRIMESTRE, ANO, CHAVE, COLUNA, "
        "VALOR_ANTERIOR, VALOR_NOVO) VALUES ";
    // Rows 2, 5 and 7 are the ones to be shown. Row 1 is an older change of the same goal, row 3
    // belongs to another branch and row 4 to another quarter, although both are newer than row 2.
    // Row 6 has the right key and is newer than row 5, but its column is a weight and not a
    // threshold.
    teste::ExecutarTodos(banco_, {
        colunas + "(1, '2024-05-01 08:00:00', 'RUI', 'PC2', 'METAS', 2, 2024, 'ALFA', 'META_VENDA_BIKE', '1', '5000')",
        colunas + "(2, '2024-05-02 09:30:00', 'ANA', 'PC1', 'METAS', 2, 2024, 'ALFA', 'META_VENDA_BIKE', '5000', '100000')",
        colunas + "(3, '2024-05-03 10:00:00', 'ANA', 'PC1', 'METAS', 2, 2024, 'BETA', 'META_VENDA_BIKE', '7', '8')",
        colunas + "(4, '2024-05-04 11:00:00', 'ANA', 'PC1', 'METAS', 1, 2024, 'ALFA', 'META_VENDA_BIKE', '7', '8')",
        colunas + "(5, '2024-05-05 12:00:00', 'LIA', 'PC3', 'PARAMETROS', 2, 2024, 'VENDAS_BIKE', 'AZUL', '90.5', '100')",
        colunas + "(6, '2024-05-06 13:00:00', 'LIA', 'PC3', 'PARAMETROS', 2, 2024, 'VENDAS_BIKE', 'PESO1', '1', '2')",
        colunas + "(7, '2024-05-07 14:00:00', 'RUI', 'PC2', 'COPIA', 2, 2024, 'CONCEITO', 'VERDE1', NULL, '60')",
    });
    TPainelExplicacao* painel = ExplicarPeloMenu(Celula("ALFA", 2));
    ASSERT_NE(painel, nullptr);
    const QString t = Plano(painel);
    // The values appear in the locale's format, so 90.5 reads 90,5, and a NULL old value reads
    // "vazio". The COPIA action adds the remark that the threshold came from another quarter.
    for (const char* trecho :
         {"Meta alterada em 02/05/2024 09:30 por ANA (PC1): Meta de venda — Bike 5.000 → 100.000 META_VENDA_BIKE",
          "Limites alterados em 05/05/2024 12:00 por LIA (PC3): Limite azul 90,5 → 100 AZUL",
          "Limites alterados em 07/05/2024 14:00 por RUI (PC2): Limite verde, início vazio → 60 (copiado de outro "
          "trimestre) VERDE1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(trecho))) << trecho << "\n" << t.toStdString();
    painel->close();

    // An indicator without a typed goal has no goal line; its thresholds were never changed.
    TPainelExplicacao* outro = ExplicarPeloMenu(Celula("ALFA", 6));
    ASSERT_NE(outro, nullptr);
    EXPECT_FALSE(Plano(outro).contains(QStringLiteral("Meta alterada"))) << Plano(outro).toStdString();
    EXPECT_EQ(Plano(outro).count(QStringLiteral("Limites alterados")), 1) << "the concept's alone";
    outro->close();
}

TEST_F(ExplicarExportarTest, ExportarAoLadoDeConfiguracoesGravaOuAvisa) {
    auto* botao = janela_->findChild<QToolButton*>(QStringLiteral("BtExportar"));
    ASSERT_NE(botao, nullptr);
    EXPECT_TRUE(botao->isEnabled());
    auto* barra = qobject_cast<QHBoxLayout*>(botao->parentWidget()->layout());
    ASSERT_NE(barra, nullptr);
    // The button's neighbour is checked by layout position, so inserting another widget between
    // the two fails here.
    EXPECT_EQ(barra->indexOf(botao), barra->indexOf(janela_->findChild<QWidget*>(QStringLiteral("BtConfig"))) + 1);
    QStringList itens;
    // A separator would add an empty text to this list, so the expected items also fix that the
    // menu has none.
    for (QAction* a : botao->menu()->actions()) itens << a->text();
    EXPECT_EQ(itens, (QStringList{"Excel", "CSV", "PDF", "Extratos das filiais (PDF)…", "Imprimir…"}));

    QString escolhido = QString::fromStdString(pasta_ + "/ranking.csv");
    std::vector<FormatoExportacao> pedidos;
    // Takes the place of the file dialog and records each format asked for. The path is captured
    // by reference, so changing escolhido below changes the answer to the next export.
    janela_->EscolherArquivo = [&](FormatoExportacao f) {
        pedidos.push_back(f);
        return escolhido;
    };
    teste::DialogosTeste dialogos;
    janela_->findChild<QAction*>(QStringLiteral("ExportarCSV"))->trigger();
    QApplication::processEvents();
    const std::string csv = teste::LerArquivo(pasta_ + "/ranking.csv");
    // The leading line break ties the match to the start of a line after the header. The sales
    // figure is written without a thousands separator, unlike in the grid.
    EXPECT_NE(csv.find("\r\n1;ALFA;100000;"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n2;BETA;50000;"), std::string::npos) << "the grid's order";
    EXPECT_TRUE(dialogos.vistos.empty());

    // The parent folder does not exist. The export has to report this and must not create the
    // folder.
    escolhido = QString::fromStdString(pasta_ + "/nao-ha/ranking.csv");
    janela_->findChild<QAction*>(QStringLiteral("ExportarCSV"))->trigger();
    // The message may come only after later events, so they are processed in up to 50 rounds,
    // ending as soon as a dialog was seen.
    for (int i = 0; i < 50 && dialogos.vistos.empty(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(dialogos.vistos.size(), 1u);
    EXPECT_TRUE(dialogos.vistos[0].texto.contains(QStringLiteral("Não foi possível gravar o arquivo")))
        << dialogos.vistos[0].texto.toStdString();
    EXPECT_FALSE(fs::exists(pasta_ + "/nao-ha"));
    // The failed export must leave nothing behind, not even a partial file, so the folder still
    // holds a single entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(pasta_), fs::directory_iterator()), 1) << "only the first export";

    escolhido.clear();  // the user closed the file dialog
    janela_->findChild<QAction*>(QStringLiteral("ExportarExcel"))->trigger();
    EXPECT_EQ(dialogos.vistos.size(), 1u) << "nothing to say";
    // The cancelled Excel export is in the list too: the question was asked, and only the empty
    // answer stopped it.
    EXPECT_EQ(pedidos, (std::vector<FormatoExportacao>{FormatoExportacao::Csv, FormatoExportacao::Csv,
                                                        FormatoExportacao::Xlsx}));
}

// A branch's statement from its row's menu, and every branch's under
// "Exportar", into the folder the user picks, the bar naming each branch.
TEST_F(ExplicarExportarTest, ExtratosPeloMenuDaGradeEPelaExportacao) {
    // SetUp creates only the outer folder, so the first statement also shows that the chosen
    // folder is created when missing.
    const std::string pasta = pasta_ + "/extratos";
    QString escolhida = QString::fromStdString(pasta);
    int perguntas = 0;
    // Takes the place of the folder dialog. The counter is compared at the end, to show that each
    // of the four requests asked exactly once.
    janela_->EscolherPasta = [&] {
        ++perguntas;
        return escolhida;
    };
    teste::DialogosTeste dialogos;
    auto* menu = janela_->findChild<QMenu*>(QStringLiteral("MenuGrade1"));
    auto* extrato = janela_->findChild<QAction*>(QStringLiteral("ExtratoFilial1"));
    ASSERT_NE(extrato, nullptr);
    EXPECT_EQ(menu->actions().indexOf(extrato), 1) << "after the explanation";
    EXPECT_EQ(extrato->text(), "Extrato desta filial…");
    // Column 5 has no special meaning: the statement depends on the row of the cell and not on its
    // column.
    const QModelIndex beta = Celula("BETA", 5);
    Grade()->scrollTo(beta);
    emit Grade()->customContextMenuRequested(Grade()->visualRect(beta).center());
    QApplication::processEvents();
    // Checked while the menu is open on a branch's row.
    EXPECT_TRUE(extrato->isEnabled());
    menu->hide();
    extrato->trigger();
    for (int i = 0; i < 50 && dialogos.vistos.empty(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    const std::string arquivoBeta = pasta + "/Extrato 2-2024 BETA.pdf";
    ASSERT_TRUE(fs::exists(arquivoBeta));
    ASSERT_EQ(dialogos.vistos.size(), 1u);
    EXPECT_EQ(dialogos.vistos[0].texto.toStdString(), "Extrato gravado em " + arquivoBeta + ".");
    // The file name contains spaces, hence the quotes around it. The final dash sends the text to
    // standard output, where the helper picks it up.
    const auto texto = teste::Rodar("pdftotext", "-layout '" + arquivoBeta + "' -").texto;
    EXPECT_NE(texto.find("Extrato da filial BETA"), std::string::npos) << texto;
    // The statement also looks at the previous quarter, for which this database has no rows, and
    // says so in a sentence.
    EXPECT_NE(texto.find("A filial não tem resultados no 1º trimestre de 2024."), std::string::npos);

    // Every branch, the bar saying which one is being written.
    auto* barra = janela_->findChild<QProgressBar*>(QStringLiteral("P1"));
    QStringList vistos;
    // The bar's text is noted at each change of value, but only while text is shown, so progress
    // without a branch name stays out of the list.
    QObject::connect(barra, &QProgressBar::valueChanged, barra, [&] {
        if (barra->isTextVisible()) vistos << barra->format();
    });
    auto* todos = janela_->findChild<QAction*>(QStringLiteral("ExtratosFiliais1"));
    ASSERT_NE(todos, nullptr);
    todos->trigger();
    // The recorder still holds the first statement's message, so the loop waits for the second
    // one.
    for (int i = 0; i < 50 && dialogos.vistos.size() < 2; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(dialogos.vistos.size(), 2u);
    EXPECT_EQ(dialogos.vistos[1].texto.toStdString(), "3 extratos gravados em " + pasta + ".");
    EXPECT_EQ(vistos, (QStringList{"Gravando o extrato de ALFA (1 de 3)", "Gravando o extrato de BETA (2 de 3)",
                                   "Gravando o extrato de PARADA (3 de 3)"}));
    // Once the statements are done the bar must stop showing text, or the last branch's name would
    // stay on it.
    EXPECT_FALSE(barra->isTextVisible());
    std::vector<std::string> arquivos;
    for (const auto& e : fs::directory_iterator(pasta)) arquivos.push_back(e.path().filename().string());
    // A directory is listed in no defined order, so the names are sorted before comparing. BETA's
    // statement was written twice under the same name and still counts as one file.
    std::sort(arquivos.begin(), arquivos.end());
    EXPECT_EQ(arquivos, (std::vector<std::string>{"Extrato 2-2024 ALFA.pdf", "Extrato 2-2024 BETA.pdf",
                                                  "Extrato 2-2024 PARADA.pdf"}));

    // A folder that cannot be made is said, and nothing is written; a
    // dialog closed writes nothing either.
    escolhida = QString::fromStdString(arquivoBeta + "/dentro");
    todos->trigger();
    for (int i = 0; i < 50 && dialogos.vistos.size() < 3; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(dialogos.vistos.size(), 3u);
    EXPECT_TRUE(dialogos.vistos[2].texto.contains(QStringLiteral("Não foi possível criar a pasta")))
        << dialogos.vistos[2].texto.toStdString();
    escolhida.clear();
    todos->trigger();
    QApplication::processEvents();
    EXPECT_EQ(dialogos.vistos.size(), 3u);
    // One question for BETA's statement and three for all branches: the successful run, the
    // refused folder and the closed dialog.
    EXPECT_EQ(perguntas, 4);
}

TEST_F(ExplicarExportarTest, ImprimirDesenhaOMesmoRanking) {
    const std::string pdf = pasta_ + "/impresso.pdf";
    // Takes the place of the print dialog. Sending the pages to a PDF file lets the test read back
    // what was printed, and returning true lets the printing go on.
    janela_->ConfigurarImpressora = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    janela_->findChild<QAction*>(QStringLiteral("Imprimir1"))->trigger();
    QApplication::processEvents();
    const auto texto = teste::Rodar("pdftotext", "-layout '" + pdf + "' -");
    // The exit code is asserted first, so a file that was not written shows the tool's own message
    // instead of a list of missing names.
    ASSERT_EQ(texto.codigo, 0) << texto.texto;
    // The columns on two pages side by side, at the size the PDF prints them.
    for (const char* nome : {"ALFA", "BETA", "PARADA", "Ranking das filiais — 2º Trimestre de 2024 — Normal",
                             "Página 1 de 2", "Página 2 de 2"})
        EXPECT_NE(texto.texto.find(nome), std::string::npos) << nome << "\n" << texto.texto;
}

TEST_F(ExplicarExportarTest, PosELojaFicamFixosAoRolarParaOsPremios) {
    // Forty more branches make 43 rows, enough for the vertical scroll bar to reach 10 in a window
    // 600 pixels high.
    for (int i = 0; i < 40; ++i) teste::InserirResultado(banco_, "LOJA" + std::to_string(10 + i), 2, 2024, Linha(60000 + i));
    {
        teste::DialogosTeste aviso;
        // The new rows went straight into the database, so the quarter is opened again to bring
        // them into the grid. A notice shown on the way is caught by the local recorder.
        janela_->AbrirTrimestre(2, 2024);
    }
    janela_->Exibir();
    QApplication::processEvents();
    auto* fixa = janela_->findChild<QTableView*>(QStringLiteral("Grade1Fixa"));
    ASSERT_NE(fixa, nullptr);
    EXPECT_TRUE(fixa->isVisible());
    EXPECT_FALSE(fixa->isColumnHidden(0));
    EXPECT_FALSE(fixa->isColumnHidden(1));
    for (int c = 2; c < fixa->model()->columnCount(); ++c) EXPECT_TRUE(fixa->isColumnHidden(c)) << c;
    // The frozen view is exactly as wide as the two columns it covers, so it neither cuts them nor
    // hides part of the third.
    EXPECT_EQ(fixa->width(), Grade()->columnWidth(0) + Grade()->columnWidth(1));
    const QPoint antes = fixa->pos();
    // Both directions are scrolled together: sideways to the end, where the frozen view must stay
    // put, and down by 10, where it must follow.
    Grade()->horizontalScrollBar()->setValue(Grade()->horizontalScrollBar()->maximum());
    Grade()->verticalScrollBar()->setValue(10);
    QApplication::processEvents();
    EXPECT_GT(Grade()->horizontalScrollBar()->maximum(), 0) << "the grid is wider than a 1280-pixel screen";
    EXPECT_EQ(fixa->pos(), antes) << "the frozen columns do not scroll sideways";
    EXPECT_EQ(fixa->verticalScrollBar()->value(), 10) << "but follow the rows";
    // Equal scroll values alone would not show that the rows line up on screen, so the row at half
    // height is compared in both views.
    EXPECT_EQ(fixa->rowAt(fixa->viewport()->height() / 2), Grade()->rowAt(Grade()->viewport()->height() / 2));
    // Both views show the same selection; after a rebinding the columns stay frozen.
    Grade()->setCurrentIndex(Grade()->model()->index(12, 24));
    // The two views share one selection object, so a row picked in either is current in both
    // without any copying.
    EXPECT_EQ(fixa->selectionModel(), Grade()->selectionModel());
    {
        teste::DialogosTeste aviso;
        // Switching to the points display binds the grid anew, which could bring hidden columns
        // back in the frozen view; columns 5 and 1 are checked afterwards for that.
        emit janela_->findChild<QAction*>(QStringLiteral("Pontos1"))->triggered();
        QApplication::processEvents();
    }
    EXPECT_TRUE(fixa->isColumnHidden(5));
    EXPECT_FALSE(fixa->isColumnHidden(1));
    EXPECT_TRUE(janela_->grab().save(QString::fromStdString(Artefato("grade-colunas-fixas.png"))));
}

}  // namespace
}  // namespace quodrel
