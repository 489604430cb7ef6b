// The history viewer on a small table: its filters, the locale's formats,
// and a central database without the history.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <filesystem>

#include "schema/CriarBanco.h"
#include "session/SessaoTrimestre.h"
#include "tests/support/Artefatos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "ui/history/ModeloHistorico.h"
#include "ui/history/TFormHistorico.h"

namespace quodrel {
namespace {

using teste::ArtefatoPng;

// Reads one column from the top row down, in the model's current order, so comparing the result
// checks the sorting as well as the content. A null value comes back as an empty string. With
// another role the same walk reads the stored names instead of the shown words.
QStringList Coluna(QAbstractItemModel* m, int c, int papel = Qt::DisplayRole) {
    QStringList r;
    for (int i = 0; i < m->rowCount(); ++i) r << m->index(i, c).data(papel).toString();
    return r;
}

// Qt does not emit activated when the index is set from code, so the helper emits it by hand, as a
// user's choice would. A text missing from the list ends this helper with a failure and leaves the
// combo as it was.
void Escolher(QComboBox* c, const QString& texto) {
    const int i = c->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    c->setCurrentIndex(i);
    emit c->activated(i);
}

TEST(TFormHistorico, FiltrosEFormatosDoLocal) {
    // The default locale must be set before the window is built, because a QLocale object made
    // earlier keeps the old one. The grouped and comma-decimal figures expected below depend on
    // it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const std::string banco = teste::NovoBancoCentral();
    const std::string colunas =
        "INSERT INTO QUODREL_HISTORICO (ID, MOMENTO, USUARIO, ESTACAO, ACAO, TRIMESTRE, ANO, CHAVE, COLUNA, "
        "VALOR_ANTERIOR, VALOR_NOVO) VALUES ";
    // Row 3 is the only one of another quarter and row 4 the only one without a key, so each
    // filter below has a row to drop.
    teste::ExecutarTodos(banco, {
        "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO) VALUES ('ALFA', 2, 2024)",
        "INSERT INTO QUODREL (FILIAL, TRIMESTRE, ANO) VALUES ('BETA', 2, 2024)",
        colunas + "(1, '2024-07-01 09:30:00', 'ANA', 'PC1', 'METAS', 2, 2024, 'ALFA', 'META_VENDA_BIKE', '5000', '4500.5')",
        colunas + "(2, '2024-07-02 10:00:00', 'ANA', 'PC1', 'OBS', 2, 2024, 'BETA', 'OBS', NULL, 'nova nota')",
        colunas + "(3, '2024-07-03 11:00:00', 'RUI', 'PC2', 'METAS', 1, 2024, 'ALFA', 'META_VENDA', '1', '2')",
        colunas + "(4, '2024-07-04 12:00:00', 'RUI', 'PC2', 'COLETA', 2, 2024, NULL, 'FILIAIS', NULL, '2 filiais; 1250 ms')",
    });
    // The clock is fixed on a day of the second quarter, so the test does not depend on the day it
    // runs.
    SessaoTrimestre sessao([] { return DataDe(2024, 6, 30); });
    teste::Configurar(sessao, banco);
    // The quarter is opened before the window is built, as the window starts filtered on it.
    sessao.AbrirTrimestre(2, 2024);

    TFormHistorico janela(sessao, nullptr);
    auto* grade = janela.findChild<QTableView*>("GradeHistorico");
    ASSERT_NE(grade, nullptr);
    // The tester listens to the model's own change signals, so the filter changes below are
    // checked too. In fatal mode an inconsistent model aborts the run.
    QAbstractItemModelTester testador(grade->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto* m = grade->model();
    EXPECT_EQ(Coluna(m, 0), (QStringList{"04/07/2024 12:00", "02/07/2024 10:00", "01/07/2024 09:30"}))
        << "the opened quarter, newest first";
    // A NULL old value shows as empty, and the stored '5000' gets its thousands separator.
    EXPECT_EQ(Coluna(m, 7), (QStringList{"", "", "5.000"}));
    // Only values that are plain numbers are reformatted: '4500.5' becomes 4.500,5, while the text
    // with 1250 inside stays as stored.
    EXPECT_EQ(Coluna(m, 8), (QStringList{"2 filiais; 1250 ms", "nova nota", "4.500,5"}));
    EXPECT_EQ(Coluna(m, 4), (QStringList{"2/2024", "2/2024", "2/2024"}));
    EXPECT_EQ(m->headerData(7, Qt::Horizontal).toString(), "Valor anterior");

    // The columns in words, their stored names behind them (drawn in small under them).
    EXPECT_EQ(Coluna(m, 6), (QStringList{"Filiais coletadas", "Observação", "Meta de venda — Bike"}));
    EXPECT_EQ(Coluna(m, 6, ModeloHistorico::kPapelNomeGuardado), (QStringList{"FILIAIS", "OBS", "META_VENDA_BIKE"}));
    EXPECT_EQ(m->index(2, 6).data(Qt::ToolTipRole).toString(), "Meta de venda — Bike\nMETA_VENDA_BIKE");
    // Of the quarter's three rows only ID 1 has the key ALFA; the collection row has no key and
    // drops out.
    Escolher(janela.findChild<QComboBox*>("CFilial"), "ALFA");
    EXPECT_EQ(Coluna(m, 6, ModeloHistorico::kPapelNomeGuardado), (QStringList{"META_VENDA_BIKE"}));
    // The filters add up: ALFA is still chosen, so opening the quarters brings back only ID 3,
    // which is newer and comes first.
    Escolher(janela.findChild<QComboBox*>("CTrimestre"), "Todos");
    EXPECT_EQ(Coluna(m, 6), (QStringList{"Meta de venda — Geral", "Meta de venda — Bike"}));
    EXPECT_EQ(Coluna(m, 6, ModeloHistorico::kPapelNomeGuardado), (QStringList{"META_VENDA", "META_VENDA_BIKE"}));
    // The branch filter is lifted first, because the COLETA row has no branch and would stay
    // hidden under ALFA.
    Escolher(janela.findChild<QComboBox*>("CFilial"), "Todas");
    Escolher(janela.findChild<QComboBox*>("CAcao"), "COLETA");
    EXPECT_EQ(Coluna(m, 1), (QStringList{"RUI"}));
    Escolher(janela.findChild<QComboBox*>("CAcao"), "Todas");
    EXPECT_EQ(m->rowCount(), 4);
    janela.resize(1000, 300);
    janela.show();
    QApplication::processEvents();
    EXPECT_TRUE(janela.grab().save(QString::fromStdString(ArtefatoPng("historico"))));
}

// Every kind of row names its key and column in words, the stored names kept
// behind them.
TEST(TFormHistorico, ChavesEColunasEmPalavras) {
    // The position in this table is also the row in the model. The same stored name can read
    // differently by its place: LINHAS is "Linhas" as a key but "Linhas gravadas da chave" as a
    // column. A branch name used as a key is shown unchanged.
    const struct {
        const char *acao, *chave, *coluna, *chaveEmPalavras, *colunaEmPalavras;
    } casos[] = {
        {"PARAMETROS", "VENDAS_BIKE", "AZUL", "Vendas Bike", "Limite azul"},
        {"PARAMETROS", "DEV_PEDIDOS", "AMARELO2", "Dev. Pedidos", "Limite amarelo, fim"},
        {"PARAMETROS", "PESOS", "PESO1", "Pesos, percentuais das faixas e bases salariais", "Peso — Vendas Bike"},
        {"PARAMETROS", "PESOS", "SALARIO17", "Pesos, percentuais das faixas e bases salariais",
         "Base salarial — Faturamento/Funcionários"},
        {"PARAMETROS", "PESOS", "VARIACAO4", "Pesos, percentuais das faixas e bases salariais", "Percentual da faixa azul"},
        {"PARAMETROS", "LINHAS", "MODIFICADOR2", "Linhas", "Modificador 2"},
        {"COPIA", "CONCEITO", "VERDE1", "Conceito", "Limite verde, início"},
        {"COPIA", "VARIEDADE", "LINHAS", "Variedade", "Linhas gravadas da chave"},
        {"METAS", "ALFA", "META_VENDA", "ALFA", "Meta de venda — Geral"},
        {"EXPECTATIVAS", "BETA", "EXPECTATIVA_MOTO", "BETA", "Expectativa de crescimento — Moto"},
        {"OBS", "BETA", "OBS", "BETA", "Observação"},
        {"COLETA", "", "FILIAIS", "", "Filiais coletadas"},
    };
    // Only action, key and column are filled, since the words are worked out from these three; the
    // other fields keep their defaults.
    std::vector<LinhaHistorico> linhas;
    for (const auto& c : casos) {
        LinhaHistorico l;
        l.acao = c.acao;
        l.chave = c.chave;
        l.coluna = c.coluna;
        linhas.push_back(l);
    }
    // The model is used alone here, without window, session or database.
    ModeloHistorico m;
    m.DefinirLinhas(linhas);
    for (int r = 0; r < m.rowCount(); ++r) {
        const auto& c = casos[r];
        EXPECT_EQ(m.index(r, 5).data().toString(), QString::fromUtf8(c.chaveEmPalavras)) << c.chave;
        EXPECT_EQ(m.index(r, 6).data().toString(), QString::fromUtf8(c.colunaEmPalavras)) << c.coluna;
        EXPECT_EQ(m.index(r, 5).data(ModeloHistorico::kPapelNomeGuardado).toString(), c.chave);
        EXPECT_EQ(m.index(r, 6).data(ModeloHistorico::kPapelNomeGuardado).toString(), c.coluna);
    }
}

TEST(TFormHistorico, BancoSemHistoricoDizComoAtivar) {
    const std::string caminho = teste::NovoCaminho("antigo") + ".fdb";
    {
        // This database gets only the central script, which leaves it without the history table.
        // The inner scope closes the connection before the session uses the same file.
        auto cx = isc::Conexao::Criar(caminho, teste::CredenciaisEmbarcado());
        schema::ExecutarScript(cx, schema::ScriptCentral());
    }
    SessaoTrimestre sessao([] { return DataDe(2024, 6, 30); });
    teste::Configurar(sessao, caminho);
    TFormHistorico janela(sessao, nullptr);
    // A child widget counts as visible only once its window is shown, so without this the check
    // that the grid is hidden would prove nothing.
    janela.show();
    QApplication::processEvents();
    auto* aviso = janela.findChild<QLabel*>("LAviso");
    ASSERT_NE(aviso, nullptr);
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_EQ(aviso->text().toStdString(), std::string(kHistoricoDesativado));
    EXPECT_FALSE(janela.findChild<QTableView*>("GradeHistorico")->isVisible());
}

}  // namespace
}  // namespace quodrel
