// The module as the host sees it: the built library loaded at run time, its
// six exports called, this test program answering the three host calls, the
// error handler and its log seen from outside.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/DialogosTeste.h"
#include "collection/ColetarTrimestre.h"
#include "data/Texto.h"
#include "platform/Plataforma.h"
#include "host/Quodrel.h"
#include "schema/CriarBanco.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/LinhasTeste.h"

namespace {
// Written by the three callbacks below and compared whole by the tests, so order, count and
// argument of the calls all matter. It is a global because the callbacks are plain C functions
// with no context to reach the fixture; SetUp clears it, otherwise calls of an earlier test would
// show up in the next one.
std::vector<std::string> gChamadas;
}

// C linkage keeps the name unmangled and default visibility keeps it visible outside this program,
// both needed for a library loaded at run time to find it by name. The same holds for the next two
// functions.
extern "C" __attribute__((visibility("default"))) void SetLibOpen(int32_t v) {
    gChamadas.push_back("SetLibOpen " + std::to_string(v));
}
extern "C" __attribute__((visibility("default"))) void ResetLibOpen(int32_t v) {
    gChamadas.push_back("ResetLibOpen " + std::to_string(v));
}
extern "C" __attribute__((visibility("default"))) void EnabledL1(uint8_t v) {
    // std::to_string promotes the byte to int, so a value of 1 is recorded as the digit "1" and
    // not as a character with code 1.
    gChamadas.push_back("EnabledL1 " + std::to_string(v));
}

namespace quodrel {
namespace {

// Each pointer takes its type from the declaration in the host header, so a changed signature
// there changes the calls here at compile time. decltype does not evaluate its operand, so this
// program needs no definition of the exports to link.
struct Exportacoes {
    decltype(&::CallProc) CallProc;
    decltype(&::Description) Description;
    decltype(&::Category) Category;
    decltype(&::SelectIcon) SelectIcon;
    decltype(&::CategoryIcon) CategoryIcon;
    decltype(&::NewPosition) NewPosition;
};

// Loads the library on the first call and hands out the same table afterwards. Nothing closes the
// handle, so the pointers stay valid until the process ends and state inside the module carries
// over from one test to the next.
const Exportacoes& Modulo() {
    static const Exportacoes e = [] {
        // RTLD_NOW resolves the functions the library needs at load time, so a missing one fails
        // here instead of in the middle of a test.
        void* h = dlopen(QUODREL_MODULO, RTLD_NOW);
        if (!h) std::abort();
        // The initialisers fill the struct by position, so their order must follow the order of
        // its fields. The casts would hide a swap of two exports with different signatures.
        return Exportacoes{reinterpret_cast<decltype(&::CallProc)>(dlsym(h, "CallProc")),
                           reinterpret_cast<decltype(&::Description)>(dlsym(h, "Description")),
                           reinterpret_cast<decltype(&::Category)>(dlsym(h, "Category")),
                           reinterpret_cast<decltype(&::SelectIcon)>(dlsym(h, "SelectIcon")),
                           reinterpret_cast<decltype(&::CategoryIcon)>(dlsym(h, "CategoryIcon")),
                           reinterpret_cast<decltype(&::NewPosition)>(dlsym(h, "NewPosition"))};
    }();
    return e;
}

// Calls an export that returns text through an in/out pointer. The pointer starts either null or
// holding a text made by the platform allocator, as a host variable with an old value would. What
// it holds after the call belongs to the caller: it is copied first and then released, since the
// view into it dies with the release.
std::u16string Largo(void (*f)(char16_t**) noexcept, const char16_t* antes) {
    char16_t* s = antes ? plataforma::AlocarTextoLargo(antes) : nullptr;
    f(&s);
    std::u16string r(plataforma::VerTextoLargo(s));
    plataforma::LiberarTextoLargo(s);
    return r;
}

// Gives each test its own central database, log folder and visible host widget. The data is chosen
// so that a plain opening shows no message; tests that want one spoil a single condition.
class ModuloTest : public ::testing::Test {
protected:
    void SetUp() override {
        gChamadas.clear();
        banco_ = teste::NovoBancoCentral();
        const auto hoje = Civil(HojeLocal());
        // Integer division maps months to quarters: November gives (11 - 1) / 3 = 3, plus 1 =
        // quarter 4; March gives 2 / 3 = 0, plus 1 = quarter 1.
        trimestre_ = (hoje.mes - 1) / 3 + 1;
        ano_ = hoje.ano;
        // The current quarter needs at least one row, because opening an empty one shows a message
        // asking the user to collect data.
        teste::InserirResultado(banco_, "ALFA", trimestre_, ano_, {{"META_VENDA_BIKE", 1}, {"META_VENDA_MOTO", 1},
                                                                   {"META_VENDA", 1}, {"TRIMESTRE_ATUAL_GERAL", 1}});
        // Today's date keeps away the warning about a list not updated for 30 days or more.
        teste::Executar(banco_, "UPDATE QUODREL SET ATUALIZADO = CURRENT_DATE");
        pastaLog_ = teste::NovoCaminho("log");
        std::filesystem::create_directories(pastaLog_);
        // Set before the module is opened, so that its error log lands in this test's folder,
        // where Log() reads it.
        setenv("QUODREL_PASTA_LOG", pastaLog_.c_str(), 1);
        host_ = std::make_unique<QWidget>();
        // The module receives the host as a window handle, so the widget must own a native window
        // of its own.
        host_->setAttribute(Qt::WA_NativeWindow);
        host_->resize(1100, 640);
        host_->show();
    }
    // Windows a test left open are closed while the host still exists, because Janelas() finds
    // them through it. Deferred deletions are then delivered by hand, as no event loop runs
    // between tests to do it, and only after that is the host destroyed.
    void TearDown() override {
        for (auto* w : Janelas()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host_.reset();
    }

    // Opens the module as the host would, with the caption as Windows-1252 bytes and the host's
    // window handle. An empty banco stands for the fixture's own database. The strings outlive the
    // call because they are locals or parameters here.
    void Abrir(int32_t valor, const std::string& senha = "x", std::string banco = "") {
        const std::string legenda = Utf8ParaWin1252("Premiação das Filiais");
        if (banco.empty()) banco = banco_;
        Modulo().CallProc(legenda.c_str(), static_cast<uint64_t>(host_->winId()), valor, 0, banco.c_str(), "SYSDBA",
                          senha.c_str(), nullptr);
        // Lets queued events run, so the tests look at a window that has been laid out and shown.
        QApplication::processEvents();
    }
    // Module windows are recognised by object name among the direct children of the host. The
    // tests take front() as the first window and back() as the latest. Without a host the list is
    // empty, so the loop in TearDown does nothing.
    QList<QWidget*> Janelas() {
        return host_ ? host_->findChildren<QWidget*>("FormPrincipal", Qt::FindDirectChildrenOnly) : QList<QWidget*>{};
    }
    std::string Log() { return teste::LerArquivo(pastaLog_ + "/KIVError.log"); }

    std::string banco_, pastaLog_;
    int trimestre_ = 1, ano_ = 2000;
    // Owns the module's windows too, as they are its children in Qt's sense: destroying it would
    // destroy those still open.
    std::unique_ptr<QWidget> host_;
};

TEST_F(ModuloTest, NomesEIconesSemAbrir) {
    Modulo().NewPosition();  // before any CallProc: nothing happens
    EXPECT_EQ(Modulo().SelectIcon(), 14);
    EXPECT_EQ(Modulo().CategoryIcon(), 34);
    // The two calls differ only in what the pointer holds beforehand, an old text or null; the
    // result must be the same.
    EXPECT_EQ(Largo(Modulo().Description, u"um texto que estava lá"), u"Quodrel");
    EXPECT_EQ(Largo(Modulo().Description, nullptr), u"Quodrel");
    EXPECT_EQ(Largo(Modulo().Category, u"x"), u"Premiações");
    // Asking for names and icons must neither notify the host nor create a window.
    EXPECT_TRUE(gChamadas.empty());
    EXPECT_TRUE(Janelas().empty());
}

TEST_F(ModuloTest, AbreDentroDoHospedeiroEFechaAvisando) {
    teste::DialogosTeste dialogos;
    Abrir(7);
    ASSERT_EQ(Janelas().size(), 1);
    QWidget* janela = Janelas().front();
    // The number given to CallProc comes back as the argument of SetLibOpen; closing must return
    // it through ResetLibOpen.
    EXPECT_EQ(gChamadas, (std::vector<std::string>{"SetLibOpen 7"}));
    EXPECT_EQ(janela->findChild<QLabel*>("FCaption")->text(), QString("Premiação das Filiais"));
    EXPECT_EQ(janela->windowTitle(), QString("Premiação das Filiais"));
    // The window's geometry is relative to its parent, so filling the host means the rectangle
    // from 0,0 with the host's size, here 1100 by 640.
    EXPECT_EQ(janela->geometry(), host_->rect());
    // The list is indexed from zero: quarter 3 sits at index 2.
    EXPECT_EQ(janela->findChild<QComboBox*>("CTrimestre")->currentIndex(), trimestre_ - 1);
    EXPECT_EQ(janela->findChild<QSpinBox*>("SAno")->value(), ano_);
    EXPECT_EQ(janela->findChild<QLabel*>("LMeta")->text().isEmpty(), false);
    EXPECT_TRUE(dialogos.vistos.empty()) << dialogos.Textos().join("|").toStdString();
    // QPointer turns null when the widget is destroyed, which a raw pointer could not show.
    QPointer<QWidget> guarda(janela);
    janela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guarda.isNull()) << "the window is freed on close";
    // The whole sequence is compared: the reset comes before EnabledL1, and each is sent once.
    EXPECT_EQ(gChamadas, (std::vector<std::string>{"SetLibOpen 7", "ResetLibOpen 7", "EnabledL1 1"}));
}

TEST_F(ModuloTest, DuasChamadasDuasJanelasEAUltimaManda) {
    teste::DialogosTeste dialogos;
    Abrir(7);
    Abrir(9);
    ASSERT_EQ(Janelas().size(), 2);
    QWidget* segunda = Janelas().back();
    // The host does not pass its new size on by itself in this test's terms; NewPosition is the
    // call that must refit the window opened last, the only one checked.
    host_->resize(800, 500);
    Modulo().NewPosition();
    QApplication::processEvents();
    EXPECT_EQ(segunda->geometry(), host_->rect());
    for (auto* w : Janelas()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Both closings report 9 and neither reports 7: the value of the latest CallProc replaces the
    // earlier one for every open window. Each closing still sends its own pair of calls.
    EXPECT_EQ(gChamadas, (std::vector<std::string>{"SetLibOpen 7", "SetLibOpen 9", "ResetLibOpen 9", "EnabledL1 1",
                                                   "ResetLibOpen 9", "EnabledL1 1"}));
}

TEST_F(ModuloTest, SenhaErradaNoServidorRealAbreComRecursosLimitados) {
    const char* servidor = std::getenv("QUODREL_FB_SERVIDOR");
    const char* senha = std::getenv("QUODREL_FB_SENHA");
    const char* pasta = std::getenv("QUODREL_FB_PASTA");
    // Needs a running server, its password and a folder for the database, all given by the
    // environment; without any one of them the test is skipped rather than failed.
    if (!servidor || !senha || !pasta) GTEST_SKIP() << "no local Firebird server started for this run";
    const std::string banco = std::string(servidor) + ":" + pasta + "/modulo.fdb";
    // The database is created with the right password, so the wrong one passed below is the only
    // reason for the opening to fail.
    schema::CriarBancoCentral(banco, {"SYSDBA", senha});
    teste::DialogosTeste dialogos;
    Abrir(5, "errada", banco);
    EXPECT_EQ(dialogos.Textos(), QStringList{"Módulo iniciando com recursos limitados."});
    ASSERT_EQ(Janelas().size(), 1) << "the window stays, empty";
    Janelas().front()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A window without a connection still owes the host the full sequence on closing.
    EXPECT_EQ(gChamadas, (std::vector<std::string>{"SetLibOpen 5", "ResetLibOpen 5", "EnabledL1 1"}));

    // Both recordings are emptied so that the second opening is judged alone.
    gChamadas.clear();
    dialogos.vistos.clear();
    Abrir(6, senha, banco);
    EXPECT_EQ(dialogos.Textos(), QStringList{"Trimestre sem dados. Clique em Atualizar para coletar."})
        << "the right password opens (an empty quarter says so)";
}

// The first message of the opening stands over the window as the user will
// see it: already filling the host, visible.
TEST_F(ModuloTest, MaximizadaAntesDaPrimeiraMensagem) {
    // Forty days is past the limit of 30, which makes the opening show exactly one message.
    teste::Executar(banco_, "UPDATE QUODREL SET ATUALIZADO = CURRENT_DATE - 40");
    teste::DialogosTeste dialogos;
    QRect geometria;
    bool visivel = false;
    // The state is captured while the message is up; after Abrir returns it would be too late to
    // tell whether the window was placed first. If no window existed yet, the empty rectangle and
    // false remain and the expectations below fail.
    dialogos.aoVer = [&] {
        if (Janelas().isEmpty()) return;
        geometria = Janelas().front()->geometry();
        visivel = Janelas().front()->isVisible();
    };
    Abrir(7);
    EXPECT_EQ(dialogos.Textos(), QStringList{"Já faz 30(trinta) ou mais dias que a lista não foi atualizada."});
    EXPECT_EQ(geometria, host_->rect());
    EXPECT_TRUE(visivel);
}

// A Brazilian locale gets Qt's own buttons in Portuguese.
TEST_F(ModuloTest, PerguntaComSimENao) {
    // The default locale belongs to the whole process and is set before the question box is
    // created, since its buttons are labelled then.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    teste::DialogosTeste dialogos;
    Abrir(7);
    dialogos.respostas = {QMessageBox::No};
    // Emitting the signal runs the connected slots directly, so the question has been asked and
    // answered No when this line returns.
    emit Janelas().front()->findChild<QPushButton*>("BtAtualizar")->clicked();
    ASSERT_EQ(dialogos.vistos.size(), 1u);
    EXPECT_EQ(dialogos.vistos[0].texto, "Deseja realmente atualizar? Isso tomará algum tempo.");
    EXPECT_EQ(dialogos.vistos[0].botoes, (QStringList{"Sim", "Não"}));
}

// The host closes the module while branches are read: the run stops with
// nothing written, the window goes, and the host hears of it as of any close.
TEST_F(ModuloTest, FecharDuranteAColetaNaoGravaNada) {
    // All three branches point to the same branch database; three entries give the run several
    // steps during which it can be stopped.
    const std::string filial = teste::NovoBancoFilial();
    for (const char* nome : {"ALFA", "BETA", "GAMA"})
        teste::Executar(banco_, std::string("INSERT INTO FILIAIS_PF (NOME, DB) VALUES ('") + nome + "', '" + filial + "')");
    // A recognisable value in the branch table, so that a collection overwriting it would show in
    // the comparison at the end.
    teste::Executar(banco_, "UPDATE FILIAIS_PF SET META_VENDA_BIKE = 77");
    teste::DialogosTeste dialogos;
    Abrir(7);
    const char* todas = "SELECT * FROM QUODREL";
    TVumoIBDatabase central;
    teste::Configurar(central, banco_);
    central.SetConnected(true);
    // Snapshots of both tables are taken before the run, and the connection is closed meanwhile so
    // that it holds no transaction beside the module's.
    const auto antes = teste::LinhasPorFilial(central, todas);
    const auto filiaisAntes = teste::LinhasPorFilial(central, "SELECT NOME AS FILIAL, F.* FROM FILIAIS_PF F");
    central.SetConnected(false);
    QPointer<QWidget> janela = Janelas().front();
    auto* botao = janela->findChild<QPushButton*>("BtAtualizar");
    int fechamentos = 0;
    QTimer sonda;
    // The probe fires only while events are processed, that is, inside the running collection
    // started by the click below. The counter limits it to a single attempt at closing.
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        // During a run the update button reads "Cancelar".
        if (janela && botao->text() == "Cancelar" && fechamentos == 0) {
            ++fechamentos;
            // The close is refused for now but remembered: the window must go once the run has
            // stopped, which the null QPointer confirms.
            EXPECT_FALSE(janela->close()) << "not while the run goes on";
        }
    });
    sonda.start(0);
    dialogos.respostas = {QMessageBox::Yes};
    // Returns only when the run has ended, so the timer can be stopped and the results checked
    // right after.
    emit botao->clicked();
    sonda.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fechamentos, 1);
    EXPECT_TRUE(janela.isNull()) << "the close followed the stopped run";
    EXPECT_EQ(gChamadas, (std::vector<std::string>{"SetLibOpen 7", "ResetLibOpen 7", "EnabledL1 1"}));
    EXPECT_EQ(dialogos.Textos(), QStringList{"Deseja realmente atualizar? Isso tomará algum tempo."}) << "no error shown";
    central.SetConnected(true);
    // Equal snapshots show that neither the results nor the branches were touched.
    EXPECT_EQ(teste::LinhasPorFilial(central, todas), antes);
    EXPECT_EQ(teste::LinhasPorFilial(central, "SELECT NOME AS FILIAL, F.* FROM FILIAIS_PF F"), filiaisAntes);
}

// The host plays a Brazilian ERP: a system without a locale runs the module
// in pt_BR; a system locale, or --locale, is kept.
TEST(HospedeiroLocale, PadraoEEscolhido) {
    // One start of the host program: the LANG it sees, extra arguments, and the locale it must
    // report.
    struct Caso {
        const char* lang;
        QStringList argumentos;
        QString esperado;
    };
    const std::vector<Caso> casos = {{"C", {}, "pt_BR"},
                                     {"POSIX", {}, "pt_BR"},
                                     {"pt_BR.UTF-8", {}, "pt_BR"},
                                     {"en_US.UTF-8", {}, "en_US"},
                                     {"C", {"--locale", "de_DE"}, "de_DE"}};
    for (const Caso& c : casos) {
        const QString registro = QString::fromStdString(teste::NovoCaminho("registro"));
        QProcess p;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        // These variables would take precedence over LANG, so they are removed to let the case's
        // value decide whatever the machine running the tests has set.
        amb.remove("LC_ALL");
        amb.remove("LC_NUMERIC");
        amb.remove("LANGUAGE");
        amb.insert("LANG", c.lang);
        // The offscreen platform lets the host start on a machine without a display.
        amb.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(amb);
        QStringList args = {"--modulo", QUODREL_MODULO, "--nao-abrir", "--registro", registro, "--screenshot",
                            registro + ".png", "--espera", "10"};
        p.start(QUODREL_HOST, args + c.argumentos);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << c.lang << p.readAllStandardError().toStdString();
        QFile f(registro);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.lang;
        // With --nao-abrir no module window is opened, so the locale line must be the entire
        // record.
        EXPECT_EQ(QString::fromUtf8(f.readAll()).trimmed(), "Locale " + c.esperado) << c.lang;
    }
    QProcess p;
    p.start(QUODREL_HOST, {"--locale", "xx_nada", "--nao-abrir"});
    ASSERT_TRUE(p.waitForFinished(30000));
    // An unknown locale name must end the program with code 2 instead of falling back to a
    // default.
    EXPECT_EQ(p.exitCode(), 2);
}

// Splits at CR LF and marks a tail that lacks it, so that a wrong line ending cannot match an
// expected line: "a\r\n\r\nb" gives "a", "" and "b<sem CR LF>". A final CR LF adds no extra empty
// entry.
std::vector<std::string> Linhas(const std::string& s) {
    std::vector<std::string> r;
    size_t ini = 0;
    for (size_t p; (p = s.find("\r\n", ini)) != std::string::npos; ini = p + 2) r.push_back(s.substr(ini, p - ini));
    if (ini < s.size()) r.push_back(s.substr(ini) + "<sem CR LF>");
    return r;
}

// Choosing a quarter in the list opens it; an error there reaches the handler.
void EscolherTrimestre(QWidget* janela, int indice) {
    auto* c = janela->findChild<QComboBox*>("CTrimestre");
    // Focus only takes effect in the active window, and the log is expected to name the list as
    // the focused object.
    QApplication::setActiveWindow(janela->window());
    c->setFocus();
    c->setCurrentIndex(indice);
    // setCurrentIndex does not emit activated, which Qt keeps for choices by the user. Emitting it
    // by hand also reopens the quarter that is already selected, as this test does several times.
    emit c->activated(indice);
    QApplication::processEvents();
}

TEST_F(ModuloTest, ErrosVaoAoTratadorEAoLog) {
    // The ranking's update fails as TESTE_MODO says: 1 a null in a not-null
    // column, 2 an exception of the database.
    teste::Executar(banco_, "CREATE TABLE TESTE_MODO (MODO INTEGER)");
    teste::Executar(banco_, "INSERT INTO TESTE_MODO VALUES (0)");
    teste::Executar(banco_, "CREATE EXCEPTION E_TESTE 'falha proposital'");
    // The trigger runs for every update of the table and looks the mode up each time, so a failure
    // can be switched on and off while the module's window stays open.
    teste::Executar(banco_, "CREATE TRIGGER FALHAR FOR QUODREL BEFORE UPDATE AS BEGIN "
                            "IF ((SELECT MODO FROM TESTE_MODO) = 1) THEN NEW.ANO = NULL; "
                            "IF ((SELECT MODO FROM TESTE_MODO) = 2) THEN EXCEPTION E_TESTE; END");
    // The stored ranking values are cleared first: a ranking only writes the
    // rows whose value is not already stored.
    auto modo = [&](int m) {
        // Mode 0 comes first because the clearing update below fires the trigger as well and would
        // fail under the mode left by the previous step.
        teste::Executar(banco_, "UPDATE TESTE_MODO SET MODO = 0");
        teste::Executar(banco_, "UPDATE QUODREL SET IDX_GERAL = NULL");
        teste::Executar(banco_, "UPDATE TESTE_MODO SET MODO = " + std::to_string(m));
    };
    teste::DialogosTeste dialogos;
    Abrir(7);
    QWidget* janela = Janelas().front();
    // A quarter other than the current one: 2 when the current is 1, otherwise 1. It has no rows
    // until the last step inserts one.
    const int outro = trimestre_ == 1 ? 2 : 1;

    modo(1);
    EscolherTrimestre(janela, trimestre_ - 1);
    EXPECT_EQ(dialogos.Textos(), QStringList{"O campo ANO não pode ficar nulo."}) << "its message alone";
    EXPECT_FALSE(std::filesystem::exists(pastaLog_ + "/KIVError.log")) << "and no record";

    // A lock conflict: nothing shown, nothing written.
    modo(0);
    dialogos.vistos.clear();
    {
        // A second connection updates every row and leaves the transaction open, so the ranking's
        // own update meets locked rows. The mode is changed before this, as its updates would meet
        // the same locks. The rollback frees the rows for the next step.
        teste::ConexaoTeste outraConexao(banco_);
        auto& tr = outraConexao.c.tr;
        auto& q = outraConexao.c.q;
        q.SetSQL("UPDATE QUODREL SET OBS = 'presa'");
        q.ExecSQL();
        EscolherTrimestre(janela, trimestre_ - 1);
        tr.Rollback();
    }
    EXPECT_TRUE(dialogos.vistos.empty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_FALSE(std::filesystem::exists(pastaLog_ + "/KIVError.log"));

    // Any other error: shown with the administrator hint and logged.
    modo(2);
    EscolherTrimestre(janela, trimestre_ - 1);
    ASSERT_EQ(dialogos.vistos.size(), 1u);
    const QString mostrada = dialogos.vistos[0].texto;
    EXPECT_TRUE(mostrada.endsWith("\n\nPara mais informações fale com o Administrador do Sistema")) << mostrada.toStdString();
    EXPECT_TRUE(mostrada.contains("falha proposital"));

    // An arithmetic error while opening a quarter.
    modo(0);
    // Dividing 1e300 by 1e-300 would give 1e600, far above the largest double of about 1.8e308, so
    // the calculation overflows.
    teste::InserirResultado(banco_, "BETA", outro, ano_, {{"META_VENDA", 1e-300}, {"TRIMESTRE_ATUAL_GERAL", 1e300}});
    EscolherTrimestre(janela, outro - 1);
    // The list of dialogs was not cleared since the previous error, so this message is the second
    // one.
    ASSERT_EQ(dialogos.vistos.size(), 2u);
    EXPECT_TRUE(dialogos.vistos[1].texto.startsWith("Estouro de ponto flutuante\n\n"));

    // Only the last two errors left a record, so the file holds two of them, the database error
    // first.
    const auto linhas = Linhas(Log());
    ASSERT_GE(linhas.size(), 17u) << Log();
    const std::string iguais(62, '='), tracos(62, '-');
    EXPECT_EQ(linhas[0], iguais);
    EXPECT_EQ(linhas[1], "");
    // rfind with position 0 tests for a prefix. The date itself varies, so only its label and a
    // minimum length are checked.
    EXPECT_EQ(linhas[2].rfind("DATA/HORA............: ", 0), 0u);
    EXPECT_GT(linhas[2].size(), std::string("DATA/HORA............: ").size() + 8);
    EXPECT_EQ(linhas[3], "Tipo de Erro.........: EErroBancoDados");
    EXPECT_EQ(linhas[4].rfind(Utf8ParaWin1252("Descrição............: "), 0), 0u) << linhas[4];
    size_t i = 5;
    while (i < linhas.size() && linhas[i].rfind("Objeto com foco", 0) != 0) ++i;  // the server's text spans lines
    ASSERT_LT(i + 3, linhas.size());
    // From here on positions are counted from this line, because the length of the description
    // above it is not fixed.
    EXPECT_EQ(linhas[i], "Objeto com foco......: CTrimestre");
    EXPECT_EQ(linhas[i + 1], Utf8ParaWin1252("Módulo...............: Premiação das Filiais"));
    EXPECT_EQ(linhas[i + 2], "");
    EXPECT_EQ(linhas[i + 3], "");
    // A line of dashes closes the first record, and the second starts after one empty line.
    EXPECT_EQ(linhas[i + 4], tracos);
    EXPECT_EQ(linhas[i + 5], "");
    EXPECT_EQ(linhas[i + 6].rfind("DATA/HORA............: ", 0), 0u);
    EXPECT_EQ(linhas[i + 7], "Tipo de Erro.........: EErroAritmetico");
    EXPECT_EQ(linhas[i + 8], Utf8ParaWin1252("Descrição............: Estouro de ponto flutuante"));
    EXPECT_EQ(linhas[i + 10], Utf8ParaWin1252("Módulo...............: Premiação das Filiais"));
    EXPECT_EQ(linhas.back(), "");
}

}  // namespace
}  // namespace quodrel
