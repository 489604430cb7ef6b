// The goals and observation dialogs opened from the results grid, through the
// real window (offscreen) on fresh databases: which click opens what, the
// goal and percentage rules, the earlier goals, what OK and Fechar write, a
// refused write, and the observation in both database modes.
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/Utilitarios.h"
#include "tests/support/DialogosTeste.h"
#include "tests/support/JanelaTeste.h"
#include "tests/support/LinhasTeste.h"
#include "ui/Cores.h"
#include "ui/TEditCurrencyXP.h"
#include "ui/main/DelegadoGrade1.h"

namespace quodrel {
namespace {

using teste::Colunas;
using teste::W;

// Scored on Vendas Bike alone: below 100 % of the goal yellow, from 100 % blue.
Colunas Linha(double bike, double metaBike, const Colunas& mais = {}) {
    Colunas c = {{"TRIMESTRE_ATUAL_BIKE", bike}, {"META_VENDA_BIKE", metaBike}, {"TRIMESTRE_ATUAL_MOTO", 1},
                 {"META_VENDA_MOTO", 1},         {"TRIMESTRE_ATUAL_GERAL", 1000}, {"META_VENDA", 1000},
                 {"VENDA_TOTAL", 1}};
    for (const auto& [k, v] : mais) c[k] = v;
    return c;
}

class MetasTest : public teste::JanelaComBanco {
protected:
    void SetUp() override {
        JanelaComBanco::SetUp();
        teste::InserirLimites(banco_, 2, 2024, "VENDAS_BIKE", 100, 1e9, 1e9, 0, 100, 0);
        teste::InserirPesos(banco_, 2, 2024, {{"PESO1", 100}, {"VARIACAO2", 50}, {"VARIACAO4", 90}});
    }
    void DuasFiliais() {
        teste::InserirResultado(banco_, "ALFA", 2, 2024,
                                Linha(100, 100000,
                                      {{"TRIMESTRE_ANO_ANTERIOR_BIKE", 100}, {"TRIMESTRE_ANO_ANTERIOR_MOTO", 200},
                                       {"TRIMESTRE_ANO_ANTERIOR_BALCAO", 0}, {"TRIMESTRE_ANO_ANTERIOR", 1000},
                                       {"META_VENDA_BIKE", 120}, {"META_VENDA_MOTO", 0}, {"META_VENDA_BALCAO", 50},
                                       {"META_VENDA", 1100}, {"TRIMESTRE_ANTERIOR", 900}, {"MEDIA_ANO_ANTERIOR", 1234.5},
                                       {"MEDIA_ANO_ATUAL", 2345.25}, {"VENDA_TOTAL", 7654321.125}}),
                                "nota");
        teste::InserirResultado(banco_, "BETA", 2, 2024, Linha(120000, 100000));
        teste::Executar(banco_, "UPDATE QUODREL SET ATUALIZADO = '2024-06-29'");
    }
    std::map<std::string, std::map<std::string, Valor>> Linhas() {
        teste::ConexaoTeste cx(banco_);
        return teste::LinhasPorFilial(cx.db, "SELECT * FROM QUODREL");
    }
    static TEditCurrencyXP* Edit(QDialog& d, const char* nome) { return W<TEditCurrencyXP>(d, nome); }
    static QString TextoLabel(QDialog& d, const char* nome) { return W<QLabel>(d, nome)->text(); }
    // Types into a box as the user does: the box focused (the percentages are
    // reached with the mouse), the text, then the focus to another box.
    static void Digitar(QDialog& d, const char* nome, const QString& texto, const char* depois = "EMetaGeral") {
        TEditCurrencyXP* e = Edit(d, nome);
        teste::Ativar(d);
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::mouseClick(Edit(d, depois), Qt::LeftButton);
        QApplication::processEvents();
    }
    static void Botao(QDialog& d, const char* nome) { QTest::mouseClick(W<QPushButton>(d, nome), Qt::LeftButton); }
};

// Every column of the grid in every view: the four current-sales columns open
// the goals in the "Normal" view only, the observation column opens in every
// view, the rest do nothing.
TEST_F(MetasTest, CliqueNaGradeAbreODialogoDaColuna) {
    DuasFiliais();
    teste::DialogosTeste mensagens;
    auto& j = Abrir();
    const char* vistas[] = {"Normal1", "ndices1", "Pontos1"};
    for (const char* vista : vistas) {
        W<QAction>(j, vista)->trigger();
        QApplication::processEvents();
        for (int c = 0; c < Modelo()->ColunasPrimarias(); ++c) {
            teste::RespostasDialogo respostas;
            Clicar(0, c);
            QApplication::processEvents();
            QStringList esperado;
            const bool normal = std::string(vista) == "Normal1";
            if (normal && c >= 2 && c <= 5) esperado << "FormDetalhar";
            if (c == Modelo()->ColunasPrimarias() - 1) esperado << "FormObs";
            EXPECT_EQ(respostas.vistos, esperado) << vista << " column " << c << " " << Modelo()->Campos()[c];
        }
    }
    EXPECT_TRUE(mensagens.vistos.empty());
}

// The dialog as it opens, then each line's rules on leaving a box: the line's
// base is its sales of the same quarter one year back; 4 decimals.
TEST_F(MetasTest, RegrasDaMetaEDoPercentual) {
    DuasFiliais();
    teste::DialogosTeste mensagens;
    Abrir();
    teste::RespostasDialogo respostas;
    struct Caso {
        const char* caixa;
        QString digitado;
        const char* outra;
        QString esperado;  // the other box of the line, as it shows
    };
    // Bases: bike 100, moto 200, balcão 0, geral 1000.
    const std::vector<Caso> casos = {
        {"EMetaBike", "150", "EPerBike", "50,00 %"},
        {"EPerBike", "20", "EMetaBike", "120,00"},
        {"EPerBike", "-12,345", "EMetaBike", "87,66"},  // 87,655 shown with two decimals
        {"EMetaMoto", "0", "EPerMoto", "-100,00 %"},
        {"EMetaMoto", "1.234,56", "EPerMoto", "517,28 %"},
        {"EMetaBalcao", "500", "EPerBalcao", "0,00 %"},  // base 0: the percentage stays
        {"EPerBalcao", "20", "EMetaBalcao", "0,00"},     // base 0: the goal becomes 0
        {"EMetaGeral", "1.000", "EPerGeral", "0,00 %"},
        {"EPerGeral", "33,3333", "EMetaGeral", "1.333,33"},
    };
    std::map<std::string, QString> iniciais;
    std::vector<QString> obtidos;
    Moeda exata{}, inicialBike{};
    respostas.acoes.push_back([&](QDialog& d) {
        for (const char* n : {"EPerBike", "EPerMoto", "EPerBalcao", "EPerGeral", "EMetaGeral"})
            iniciais[n] = Edit(d, n)->text();
        inicialBike = Edit(d, "EMetaBike")->Valor();
        for (const Caso& c : casos) {
            // The focus leaves for a box of another line.
            const bool bike = std::string(c.caixa).ends_with("Bike");
            Digitar(d, c.caixa, c.digitado, bike ? "EMetaGeral" : "EMetaBike");
            obtidos.push_back(Edit(d, c.outra)->text());
            if (std::string(c.caixa) == "EPerBike" && c.digitado == "-12,345") exata = Edit(d, "EMetaBike")->Valor();
        }
        EXPECT_TRUE(d.grab().save(QString::fromStdString(teste::ArtefatoPng("dialogo-metas"))));
        Botao(d, "BtFechar");
    });
    Clicar(LinhaDe("ALFA"), 2);
    ASSERT_EQ(respostas.vistos, QStringList{"FormDetalhar"});
    EXPECT_EQ(iniciais["EPerBike"], "20,00 %") << "120 over 100";
    EXPECT_EQ(iniciais["EPerMoto"], "-100,00 %") << "0 over 200";
    EXPECT_EQ(iniciais["EPerBalcao"], "0,00 %") << "base 0";
    EXPECT_EQ(iniciais["EPerGeral"], "10,00 %");
    EXPECT_EQ(inicialBike, Moeda{1200000});
    EXPECT_EQ(iniciais["EMetaGeral"], "1.100,00");
    ASSERT_EQ(obtidos.size(), casos.size());
    for (size_t i = 0; i < casos.size(); ++i)
        EXPECT_EQ(obtidos[i], casos[i].esperado) << casos[i].caixa << " " << casos[i].digitado.toStdString();
    EXPECT_EQ(exata, Moeda{876550}) << "100 − 12.345 % of 100, four decimals exactly";
    EXPECT_TRUE(mensagens.vistos.empty());
}

// The history labels, the caption, the focus; quarter 1 looks back to quarter
// 4 of the year before; a name with a quote finds its own earlier goals.
TEST_F(MetasTest, MetasAnterioresTrimestre1EAspasNoNome) {
    hoje_ = DataDe(2024, 2, 15);
    const std::string nome = "D'ÁGUA";
    auto metas = [](double b, double m, double v, double g) {
        return Colunas{{"META_VENDA_BIKE", b}, {"META_VENDA_MOTO", m}, {"META_VENDA_BALCAO", v}, {"META_VENDA", g}};
    };
    Colunas atual = metas(1, 2, 3, 4);
    atual["TRIMESTRE_ANO_ANTERIOR"] = 1111.11;
    atual["TRIMESTRE_ATUAL_GERAL"] = 3333.33;
    teste::InserirResultado(banco_, nome, 1, 2024, atual);
    teste::InserirResultado(banco_, nome, 1, 2023, metas(10, 20, 30, 40));      // one year back
    teste::InserirResultado(banco_, nome, 4, 2023, metas(100, 200, 300, 400));  // the previous quarter
    teste::InserirResultado(banco_, "D", 1, 2023, metas(9, 9, 9, 9));          // another branch
    teste::InserirResultado(banco_, "D", 4, 2023, metas(9, 9, 9, 9));
    teste::InserirResultado(banco_, "SEM HISTÓRIA", 1, 2024, metas(5, 5, 5, 5));
    teste::Executar(banco_, "UPDATE QUODREL SET ATUALIZADO = '2024-02-14'");
    teste::DialogosTeste mensagens;
    Abrir();
    std::map<std::string, QString> vistos;
    QString titulo, foco;
    bool tudoSelecionado = false;
    const char* labels[] = {"LMetaAnoBike",         "LMetaAnoMoto",        "LMetaAnoBalcao",
                            "LMetaAnoGeral",        "LMetaTrimestreBike",  "LMetaTrimestreMoto",
                            "LMetaTrimestreBalcao", "LMetaTrimestreGeral", "LAnoAnt",
                            "LAtual",               "LVendaTotal"};
    auto ler = [&](QDialog& d) {
        vistos.clear();
        for (const char* l : labels) vistos[l] = TextoLabel(d, l);
        titulo = d.windowTitle();
        if (QWidget* f = QApplication::focusWidget()) foco = f->objectName();
        tudoSelecionado = Edit(d, "EMetaBike")->selectedText() == Edit(d, "EMetaBike")->text();
        d.reject();
    };
    {
        teste::RespostasDialogo respostas;
        respostas.acoes.push_back(ler);
        Clicar(LinhaDe(nome), 5);
        ASSERT_EQ(respostas.vistos, QStringList{"FormDetalhar"});
    }
    EXPECT_EQ(titulo.toStdString(), nome);
    EXPECT_EQ(foco, "EMetaBike");
    EXPECT_TRUE(tudoSelecionado);
    const std::map<std::string, QString> esperado = {
        {"LMetaAnoBike", "10,00"},         {"LMetaAnoMoto", "20,00"},          {"LMetaAnoBalcao", "30,00"},
        {"LMetaAnoGeral", "40,00"},        {"LMetaTrimestreBike", "100,00"},   {"LMetaTrimestreMoto", "200,00"},
        {"LMetaTrimestreBalcao", "300,00"}, {"LMetaTrimestreGeral", "400,00"}, {"LAnoAnt", "1.111,11"},
        {"LAtual", "3.333,33"},            {"LVendaTotal", "0,00"}};
    EXPECT_EQ(vistos, esperado);
    {
        teste::RespostasDialogo respostas;
        respostas.acoes.push_back(ler);
        Clicar(LinhaDe("SEM HISTÓRIA"), 2);
        ASSERT_EQ(respostas.vistos, QStringList{"FormDetalhar"});
    }
    EXPECT_EQ(vistos["LMetaAnoBike"], "0,00") << "no row one year back";
    EXPECT_EQ(vistos["LMetaTrimestreGeral"], "0,00");
    EXPECT_TRUE(mensagens.vistos.empty());
}

// OK writes the four goals of the row and nothing else, and the quarter comes
// back with the colours of the new goals; Fechar writes nothing.
// Tab and Enter walk the four goals only, then the buttons; Enter on OK saves.
TEST_F(MetasTest, EnterPercorreAsMetasEConfirma) {
    DuasFiliais();
    teste::DialogosTeste mensagens;
    Abrir();
    QStringList focos;
    teste::RespostasDialogo respostas;
    respostas.acoes.push_back([&](QDialog& d) {
        for (int i = 0; i < 5; ++i) {
            focos << QApplication::focusWidget()->objectName();
            if (i == 1) QTest::keyClicks(QApplication::focusWidget(), "7");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        focos << (d.isVisible() ? "aberto" : "fechado");
    });
    Clicar(LinhaDe("ALFA"), 2);
    EXPECT_EQ(focos, (QStringList{"EMetaBike", "EMetaMoto", "EMetaBalcao", "EMetaGeral", "BtOk", "fechado"}));
    EXPECT_EQ(Linhas().at("ALFA").at("META_VENDA_MOTO"), Valor(7.0));
    EXPECT_TRUE(mensagens.vistos.empty());
}

TEST_F(MetasTest, OkGravaAsQuatroMetasERecarregaFecharNaoGrava) {
    DuasFiliais();
    teste::DialogosTeste mensagens;
    auto& j = Abrir();
    const auto antes = Linhas();
    const int alfa = LinhaDe("ALFA"), bike = ColunaDoCampo("TRIMESTRE_ATUAL_BIKE");
    auto cor = [&](int linha) {
        QColor f, t;
        static_cast<DelegadoGrade1*>(Grade1()->itemDelegate())
            ->Cores(Modelo()->index(linha, bike), false, Grade1()->palette(), f, t);
        return CorWindows(f);
    };
    EXPECT_EQ(cor(alfa), kCorAmarela) << "100 against a goal of 120";
    {
        teste::RespostasDialogo respostas;
        respostas.acoes.push_back([&](QDialog& d) {
            Digitar(d, "EMetaBike", "40.000");
            Digitar(d, "EMetaGeral", "999,99", "EMetaBike");
            Botao(d, "BtFechar");
        });
        Clicar(alfa, bike);
        ASSERT_EQ(respostas.vistos, QStringList{"FormDetalhar"});
    }
    EXPECT_EQ(Linhas(), antes) << "Fechar writes nothing";
    EXPECT_TRUE(Historico().empty());
    {
        teste::RespostasDialogo respostas;
        respostas.acoes.push_back([&](QDialog& d) {
            Digitar(d, "EMetaBike", "90");
            Digitar(d, "EPerGeral", "5", "EMetaBike");  // 1000 + 5 % = 1050
            Botao(d, "BtOk");
        });
        Clicar(alfa, bike);
        ASSERT_EQ(respostas.vistos, QStringList{"FormDetalhar"});
    }
    auto depois = Linhas();
    auto esperado = antes;
    esperado["ALFA"]["META_VENDA_BIKE"] = Valor(90.0);
    esperado["ALFA"]["META_VENDA_MOTO"] = Valor(0.0);
    esperado["ALFA"]["META_VENDA_BALCAO"] = Valor(50.0);
    esperado["ALFA"]["META_VENDA"] = Valor(1050.0);
    EXPECT_EQ(depois, esperado);
    const int alfaDepois = LinhaDe("ALFA");
    EXPECT_EQ(cor(alfaDepois), kCorAzul) << "100 against 90, after the reload";
    EXPECT_EQ(j.Sessao().Resultados().FieldByName("META_VENDA_BIKE").IsNull(), false);

    // OK with nothing changed rewrites the same goals and reloads.
    {
        teste::RespostasDialogo respostas;
        respostas.acoes.push_back([&](QDialog& d) { Botao(d, "BtOk"); });
        Clicar(alfaDepois, bike);
    }
    EXPECT_EQ(Linhas(), esperado);
    // What changed, and only that, in the history; the same goals again add nothing.
    EXPECT_EQ(Historico(), (std::vector<std::string>{"METAS|ALFA|META_VENDA_BIKE|120|90",
                                                     "METAS|ALFA|META_VENDA|1100|1050"}));
    EXPECT_TRUE(mensagens.vistos.empty());
}

// A refused write (the server's own refusal, a row locked by another user)
// leaves the row as it was and the dialog open with what was typed; OK again
// once the cause is gone saves it.
TEST_F(MetasTest, GravacaoRecusadaMantemALinhaEODigitado) {
    DuasFiliais();
    teste::Executar(banco_, "CREATE EXCEPTION META_RECUSADA 'Meta recusada pelo servidor'");
    teste::Executar(banco_,
                    "CREATE TRIGGER RECUSA_META FOR QUODREL BEFORE UPDATE AS BEGIN "
                    "IF (NEW.META_VENDA_BIKE = 777) THEN EXCEPTION META_RECUSADA; END");
    teste::DialogosTeste mensagens;
    Abrir();
    const auto antes = Linhas();
    const int bike = ColunaDoCampo("TRIMESTRE_ATUAL_BIKE");
    QString typed, typedGeral;
    bool aberto = false;
    {
        teste::RespostasDialogo respostas;
        respostas.acoes.push_back([&](QDialog& d) {
            Digitar(d, "EMetaBike", "777");
            Digitar(d, "EMetaGeral", "2.000", "EMetaBike");
            Botao(d, "BtOk");
            QApplication::processEvents();
            aberto = d.isVisible();
            typed = Edit(d, "EMetaBike")->text();
            typedGeral = Edit(d, "EMetaGeral")->text();
            EXPECT_EQ(Linhas(), antes);
            // Another user holds the row: refused as well, still open.
            teste::ConexaoTeste outro(banco_);
            outro.db.SetConnected(true);
            outro.c.tr.StartTransaction();
            outro.c.q.SetSQL("UPDATE QUODREL SET OBS = 'ocupada' WHERE FILIAL = 'ALFA'");
            outro.c.q.ExecSQL();
            Digitar(d, "EMetaBike", "778");
            Botao(d, "BtOk");
            QApplication::processEvents();
            EXPECT_TRUE(d.isVisible());
            outro.c.tr.Rollback();
            EXPECT_EQ(Linhas(), antes);
            Botao(d, "BtOk");  // nothing in the way now
        });
        Clicar(LinhaDe("ALFA"), bike);
        ASSERT_EQ(respostas.vistos, QStringList{"FormDetalhar"});
    }
    EXPECT_TRUE(aberto) << "the dialog stays with what was typed";
    EXPECT_EQ(typed, "777,00");
    EXPECT_EQ(typedGeral, "2.000,00");
    ASSERT_FALSE(mensagens.vistos.empty());
    EXPECT_TRUE(mensagens.vistos.front().texto.contains("Meta recusada pelo servidor")) << mensagens.vistos.front().texto.toStdString();
    const auto depois = Linhas();
    EXPECT_EQ(depois.at("ALFA").at("META_VENDA_BIKE"), Valor(778.0));
    EXPECT_EQ(depois.at("ALFA").at("META_VENDA"), Valor(2000.0));
    EXPECT_EQ(depois.at("BETA"), antes.at("BETA"));
    EXPECT_EQ(Historico(), (std::vector<std::string>{"METAS|ALFA|META_VENDA_BIKE|120|778",
                                                     "METAS|ALFA|META_VENDA|1100|2000"}))
        << "the refused writes left no record";
}

class ObsTest : public MetasTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        MetasTest::SetUp();
        if (GetParam()) ModoServidorWeb();
    }
    // Opens the observation of a branch, runs the action on the dialog.
    void NaObs(const std::string& filial, teste::RespostasDialogo::Acao a) {
        teste::RespostasDialogo respostas;
        respostas.acoes.push_back(std::move(a));
        Clicar(LinhaDe(filial), Modelo()->ColunasPrimarias() - 1);
        ASSERT_EQ(respostas.vistos, QStringList{"FormObs"});
    }
    static QPlainTextEdit* MObs(QDialog& d) { return W<QPlainTextEdit>(d, "MObs"); }
};

// Several lines, accents and quotes go and come back as they were typed; an
// emptied observation is none; a text too long for a web-server statement is
// refused before anything is sent and stays in the dialog.
TEST_P(ObsTest, IdaEVoltaDaObservacao) {
    DuasFiliais();
    teste::DialogosTeste mensagens;
    Abrir();
    const QString texto = QStringLiteral("Primeira linha: ação e pão\nSegunda 'entre aspas'\n\nÚltima — fim");
    QString inicial, titulo;
    NaObs("ALFA", [&](QDialog& d) {
        inicial = MObs(d)->toPlainText();
        titulo = d.windowTitle();
        MObs(d)->setPlainText(texto);
        EXPECT_TRUE(d.grab().save(QString::fromStdString(teste::ArtefatoPng("dialogo-obs"))));
        Botao(d, "BtOk");
    });
    EXPECT_EQ(inicial, "nota");
    EXPECT_EQ(titulo, "ALFA");
    auto linhas = Linhas();
    EXPECT_EQ(linhas["ALFA"]["OBS"].ComoTexto(),
              "Primeira linha: ação e pão\r\nSegunda 'entre aspas'\r\n\r\nÚltima — fim");
    EXPECT_TRUE(linhas["BETA"]["OBS"].Nulo());
    ASSERT_EQ(Historico().size(), 1u);
    EXPECT_EQ(Historico()[0], "OBS|ALFA|OBS|nota|Primeira linha: ação e pão\r\nSegunda 'entre aspas'\r\n\r\nÚltima — fim");
    QString relida;
    NaObs("ALFA", [&](QDialog& d) {
        relida = MObs(d)->toPlainText();
        d.reject();
    });
    EXPECT_EQ(relida, texto);

    // Closing the window other than by OK writes nothing.
    NaObs("BETA", [&](QDialog& d) {
        MObs(d)->setPlainText("não gravar");
        d.close();
    });
    EXPECT_TRUE(Linhas()["BETA"]["OBS"].Nulo());

    NaObs("ALFA", [&](QDialog& d) {
        MObs(d)->clear();
        Botao(d, "BtOk");
    });
    EXPECT_TRUE(Linhas()["ALFA"]["OBS"].Nulo()) << "an emptied observation is none";
    EXPECT_TRUE(Historico().back().ends_with("|-")) << Historico().back();
    QColor f, t;
    static_cast<DelegadoGrade1*>(Grade1()->itemDelegate())
        ->Cores(Modelo()->index(LinhaDe("ALFA"), Modelo()->ColunasPrimarias() - 1), false, Grade1()->palette(), f, t);
    EXPECT_EQ(CorWindows(f), kCorBranca);

    // The most a web-server statement carries, quotes counted twice, and one more.
    const QString maior = QString(16381, u'ç') + "'";
    NaObs("BETA", [&](QDialog& d) {
        MObs(d)->setPlainText(maior);
        Botao(d, "BtOk");
    });
    EXPECT_EQ(QString::fromStdString(Linhas()["BETA"]["OBS"].ComoTexto()), maior);
    const size_t pedidos = servidor_ ? servidor_->Requisicoes().size() : 0;
    bool aberto = false;
    QString mantido;
    mensagens.vistos.clear();
    NaObs("BETA", [&](QDialog& d) {
        MObs(d)->setPlainText(maior + "x");
        Botao(d, "BtOk");
        QApplication::processEvents();
        aberto = d.isVisible();
        mantido = MObs(d)->toPlainText();
        d.reject();
    });
    if (GetParam()) {
        EXPECT_TRUE(aberto);
        EXPECT_EQ(mantido, maior + "x");
        ASSERT_EQ(mensagens.vistos.size(), 1u);
        EXPECT_TRUE(mensagens.vistos[0].texto.startsWith("A observação tem 16384 caracteres"))
            << mensagens.vistos[0].texto.toStdString();
        EXPECT_EQ(servidor_->Requisicoes().size(), pedidos) << "nothing was sent";
        EXPECT_EQ(QString::fromStdString(Linhas()["BETA"]["OBS"].ComoTexto()), maior);
    } else {
        EXPECT_FALSE(aberto) << "the database client carries any length";
        EXPECT_TRUE(mensagens.vistos.empty());
        EXPECT_EQ(QString::fromStdString(Linhas()["BETA"]["OBS"].ComoTexto()), maior + "x");
    }
}

INSTANTIATE_TEST_SUITE_P(Modos, ObsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ServidorWeb" : "Cliente"; });

}  // namespace
}  // namespace quodrel
