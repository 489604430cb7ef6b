#pragma once
// The main window on a fresh central database, offscreen, for the suites of
// the dialogs and pages opened from it; and an answerer for its dialogs.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>

#include "tests/support/Artefatos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SessaoTeste.h"
#include "tools/ServidorWeb.h"
#include "ui/MensageiroDialogos.h"
#include "ui/main/ModeloPremiacao.h"
#include "ui/main/TFormPrincipal.h"

// Failures show texts, not their bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace quodrel::teste {

template <class T>
T* W(QObject& dono, const char* nome) {
    T* w = dono.findChild<T*>(QString::fromUtf8(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
}


// Focus changes (and so the edits' exits) reach the active window only; the
// offscreen platform may leave a dialog inactive, or not give the activation
// back after a message box.
inline void Ativar(QWidget& janela) {
    QWidget* w = janela.window();
    if (w->isActiveWindow()) return;
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w) || !w->isActiveWindow()) QApplication::setActiveWindow(w);
    EXPECT_TRUE(w->isActiveWindow()) << w->objectName().toStdString();
}

// Acts on each modal dialog of the module as it opens (message boxes are
// DialogosTeste's): the next action in the queue, or Cancel. Keeps the
// object name of every dialog it saw.
class RespostasDialogo {
public:
    using Acao = std::function<void(QDialog&)>;
    RespostasDialogo() {
        relogio_.setInterval(10);
        QObject::connect(&relogio_, &QTimer::timeout, [this] { Responder(); });
        relogio_.start();
    }
    std::deque<Acao> acoes;
    QStringList vistos;

private:
    void Responder() {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d->inherits("QMessageBox") || !d->isVisible() || emAcao_) return;
        if (d->property("vistoPeloTeste").toBool()) return;
        d->setProperty("vistoPeloTeste", true);
        vistos << d->objectName();
        emAcao_ = true;
        Ativar(*d);
        QPointer<QDialog> vivo(d);
        if (!acoes.empty()) {
            Acao a = std::move(acoes.front());
            acoes.pop_front();
            a(*d);
        }
        // Whatever the action left open is cancelled: a test never hangs on a dialog.
        if (vivo && vivo->isVisible()) vivo->reject();
        emAcao_ = false;
    }
    QTimer relogio_;
    bool emAcao_ = false;
};

class JanelaComBanco : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void SetUp() override {
        banco_ = NovoBancoCentral();
        container_ = std::make_unique<QWidget>();
        container_->resize(1200, 600);
        container_->show();
        pastaLog_ = NovoCaminho("log");
        std::filesystem::create_directories(pastaLog_);
        setenv("QUODREL_PASTA_LOG", pastaLog_.c_str(), 1);
    }
    void TearDown() override {
        testador_.reset();
        if (janela_) {
            janela_->close();
            QApplication::processEvents();
        }
        container_.reset();
        servidor_.reset();
    }

    // The statements through the loopback web server from now on.
    void ModoServidorWeb() {
        servidor_ = std::make_unique<ServidorWebKiv>(ServidorWebKiv::Opcoes{});
        ini_ = NovoIni("WebServerActive=1\r\nURLBase=" + servidor_->Url() + "\r\n");
    }

    TFormPrincipal& Abrir() {
        auto sessao = std::make_unique<SessaoTrimestre>([this] { return hoje_; });
        Configurar(*sessao, banco_);
        if (!ini_.empty()) sessao->DefinirIni(ini_);
        janela_ = new TFormPrincipal(container_.get(), std::move(sessao),
                                     std::make_unique<MensageiroDialogos>(container_.get()));
        testador_ = std::make_unique<QAbstractItemModelTester>(
            Modelo(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        janela_->SetCaption("Premiação de Teste");
        janela_->Sessao().Conectar();
        janela_->AbrirTrimestreAtual();
        janela_->Exibir();
        container_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(container_.get()));
        QApplication::processEvents();
        return *janela_;
    }

    QTableView* Grade1() { return W<QTableView>(*janela_, "Grade1"); }
    ModeloPremiacao* Modelo() { return qobject_cast<ModeloPremiacao*>(Grade1()->model()); }
    // The display row of a branch in the grid; -1 when it has none.
    int LinhaDe(const std::string& filial) {
        for (int r = 0; r < Modelo()->rowCount(); ++r)
            if (Modelo()->Texto(r, 1).toStdString() == filial) return r;
        return -1;
    }
    // A click on a cell of Grade1 as the user makes it; returns once any
    // dialog it opened has closed.
    void Clicar(int linha, int coluna) {
        QTableView* v = VistaDaCelula(linha, coluna);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(Modelo()->index(linha, coluna)).center());
    }
    // Where the user sees a cell once the grid scrolled to it: a view kept
    // in sight over the grid's edge that shows its column, or the grid.
    QTableView* VistaDaCelula(int linha, int coluna) {
        QTableView* g = Grade1();
        g->scrollTo(Modelo()->index(linha, coluna));
        QTableView* v = g;
        for (QTableView* f : g->findChildren<QTableView*>())
            if (f->isVisible() && !f->isColumnHidden(coluna)) v = f;
        return v;
    }
    int ColunaDoCampo(const std::string& campo) {
        const auto& c = Modelo()->Campos();
        for (int i = 0; i < Modelo()->ColunasPrimarias(); ++i)
            if (c[static_cast<size_t>(i)] == campo) return i;
        return -1;
    }

    // The change history's rows in the order written: action, key, column,
    // before and after ("-" for none), joined by "|".
    std::vector<std::string> Historico() {
        ConexaoTeste cx(banco_);
        cx.c.q.SetSQL(
            "SELECT ACAO, CHAVE, COLUNA, VALOR_ANTERIOR, VALOR_NOVO FROM QUODREL_HISTORICO "
            "WHERE ACAO <> 'COLETA' ORDER BY ID");
        cx.c.q.Open();
        std::vector<std::string> r;
        for (cx.c.q.First(); !cx.c.q.Eof(); cx.c.q.Next()) {
            std::string l;
            for (size_t i = 0; i < cx.c.q.FieldCount(); ++i) {
                const TCampo& c = cx.c.q.Fields(i);
                l += (i ? "|" : "") + (c.IsNull() ? std::string("-") : c.AsString());
            }
            r.push_back(l);
        }
        return r;
    }

    std::string banco_, pastaLog_, ini_;
    Data hoje_ = DataDe(2024, 6, 30);
    std::unique_ptr<QWidget> container_;
    std::unique_ptr<ServidorWebKiv> servidor_;
    QPointer<TFormPrincipal> janela_;
    std::unique_ptr<QAbstractItemModelTester> testador_;
};

}  // namespace quodrel::teste
