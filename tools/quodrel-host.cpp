// A small host that plays the ERP: a window whose menu lists the module by
// its name, category and icon numbers, loads it, opens it inside its own
// window with the database and credentials of its command line, answers the
// module's three calls, and can save a screenshot and quit. Once the module is
// open it can choose a quarter, a view, a page and open a dialog, as a user
// would (RoteiroHost.h), before the screenshot.
//   quodrel-host [--modulo libQuodrel.so] [--database DB] [--user U] [--password P] [--caption TEXTO]
//                [--valor N] [--registro ARQUIVO] [--screenshot ARQUIVO.png] [--espera MS] [--nao-abrir]
//                [--ano Y] [--trimestre Q] [--visao Normal|Índices|Pontos] [--pagina Analise|Grafico|Estatistica]
//                [--dialogo metas:FILIAL|obs:FILIAL] [--comando fechar|reabrir]
//                [--locale NOME] [--indice N]
// It plays a Brazilian ERP: without a locale of the system (C/POSIX) the
// module runs in pt_BR unless --locale names another. --help needs no
// display; without one, --screenshot renders offscreen and anything else is
// refused in one line (exit 2) instead of Qt's abort.
#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QFile>
#include <QLocale>
#include <QLibrary>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "RoteiroHost.h"
#include "platform/LocaleModulo.h"
#include "platform/Plataforma.h"
#include "host/Quodrel.h"

namespace {
QString gRegistro;

void Registrar(const QString& linha) {
    if (gRegistro.isEmpty()) return;
    QFile f(gRegistro);
    if (f.open(QIODevice::Append | QIODevice::Text)) QTextStream(&f) << linha << "\n";
}
}  // namespace

// The three functions the module looks up by name in this executable.
extern "C" __attribute__((visibility("default"))) void SetLibOpen(int32_t valor) {
    Registrar(QStringLiteral("SetLibOpen %1").arg(valor));
}
extern "C" __attribute__((visibility("default"))) void ResetLibOpen(int32_t valor) {
    Registrar(QStringLiteral("ResetLibOpen %1").arg(valor));
}
extern "C" __attribute__((visibility("default"))) void EnabledL1(uint8_t habilitar) {
    Registrar(QStringLiteral("EnabledL1 %1").arg(habilitar));
}

namespace {

struct Modulo {
    decltype(&CallProc) callProc = nullptr;
    decltype(&Description) description = nullptr;
    decltype(&Category) category = nullptr;
    decltype(&SelectIcon) selectIcon = nullptr;
    decltype(&CategoryIcon) categoryIcon = nullptr;
    decltype(&NewPosition) newPosition = nullptr;
};

QString Largo(void (*f)(char16_t**) noexcept) {
    char16_t* s = nullptr;
    f(&s);
    const auto v = quodrel::plataforma::VerTextoLargo(s);
    QString r = QString::fromUtf16(v.data(), static_cast<qsizetype>(v.size()));
    quodrel::plataforma::LiberarTextoLargo(s);
    return r;
}

class JanelaHospedeira : public QMainWindow {
public:
    JanelaHospedeira(const Modulo& m, QString legenda) : m_(m) {
        setWindowTitle(QStringLiteral("KIV"));
        area_ = new QWidget(this);
        area_->setObjectName(QStringLiteral("AreaModulos"));
        area_->setAttribute(Qt::WA_NativeWindow);
        setCentralWidget(area_);
        auto* menu = menuBar()->addMenu(QStringLiteral("Módulos"));
        const QString nome = Largo(m_.description), categoria = Largo(m_.category);
        abrir_ = menu->addAction(QStringLiteral("%1 (%2) [ícones %3/%4]")
                                     .arg(nome, categoria)
                                     .arg(m_.selectIcon())
                                     .arg(m_.categoryIcon()));
        abrir_->setObjectName(QStringLiteral("AbrirModulo"));
        legenda_ = legenda.isEmpty() ? nome : legenda;
        fechar_ = menu->addAction(QStringLiteral("Fechar módulo"));
        connect(fechar_, &QAction::triggered, this, [this] { FecharModulo(); });
    }

    void Abrir(const QByteArray& banco, const QByteArray& usuario, const QByteArray& senha, int32_t valor) {
        const QByteArray leg = legenda_.toLatin1();
        m_.callProc(leg.constData(), static_cast<uint64_t>(area_->winId()), valor, 0, banco.constData(),
                    usuario.constData(), senha.constData(), "");
    }
    QWidget* Area() const { return area_; }
    void ConectarAbrir(std::function<void()> f) { connect(abrir_, &QAction::triggered, this, std::move(f)); }

    void FecharModulo() {
        for (QWidget* w : area_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->close();
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QMainWindow::resizeEvent(e);
        m_.newPosition();
    }
    void closeEvent(QCloseEvent* e) override {
        FecharModulo();
        QMainWindow::closeEvent(e);
    }

private:
    Modulo m_;
    QWidget* area_;
    QAction* abrir_;
    QAction* fechar_;
    QString legenda_;
};

// The screen as the user sees it: the window, and every dialog of the module
// over it where it stands (message boxes on top), each under a title bar
// with its caption (the offscreen platform draws no frames).
QImage Tela(QWidget& janela) {
    constexpr int kBarra = 22;
    std::vector<QWidget*> dialogos;
    QRect area = janela.geometry();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &janela && w->isVisible() && qobject_cast<QDialog*>(w)) {
            dialogos.push_back(w);
            area |= w->geometry().adjusted(0, -kBarra, 0, 0);
        }
    std::stable_partition(dialogos.begin(), dialogos.end(), [](QWidget* w) { return !qobject_cast<QMessageBox*>(w); });
    QImage imagem(area.size(), QImage::Format_RGB32);
    imagem.fill(QColor(96, 96, 96));
    QPainter p(&imagem);
    p.drawPixmap(janela.geometry().topLeft() - area.topLeft(), janela.grab());
    for (QWidget* w : dialogos) {
        const QRect r = w->geometry().translated(-area.topLeft());
        const QRect barra(r.left(), r.top() - kBarra, r.width(), kBarra);
        p.fillRect(barra, QColor(0, 84, 166));
        p.setPen(Qt::white);
        p.drawText(barra.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, w->windowTitle());
        p.drawPixmap(r.topLeft(), w->grab());
        p.setPen(QColor(0, 84, 166));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    return imagem;
}

bool Pedido(int argc, char** argv, std::initializer_list<const char*> opcoes) {
    for (int i = 1; i < argc; ++i)
        for (const char* o : opcoes)
            if (std::strcmp(argv[i], o) == 0 || (std::strncmp(argv[i], o, std::strlen(o)) == 0 && argv[i][std::strlen(o)] == '='))
                return true;
    return false;
}

bool Definida(const char* variavel) {
    const char* v = std::getenv(variavel);
    return v && *v;
}

// Whether Qt will find a screen: a display server, or a platform that needs
// none (offscreen, minimal, a framebuffer) chosen by the environment or by
// -platform.
bool TemTela(int argc, char** argv) {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    if (Pedido(argc, argv, {"-platform", "--platform"})) return true;
    if (Definida("QT_QPA_PLATFORM")) {
        const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
        if (!plataforma.startsWith("xcb") && !plataforma.startsWith("wayland")) return true;
    }
    return Definida("DISPLAY") || Definida("WAYLAND_DISPLAY");
#else
    (void)argc;
    (void)argv;
    return true;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // The usage is printed before any window system is asked for.
    const bool ajuda = Pedido(argc, argv, {"--help", "-h", "-?", "--help-all"});
    if (!ajuda && !TemTela(argc, argv)) {
        if (!Pedido(argc, argv, {"--screenshot"})) {
            std::fprintf(stderr,
                         "quodrel-host: sem tela (DISPLAY e WAYLAND_DISPLAY vazios); use --screenshot ARQUIVO.png "
                         "para salvar a janela sem tela, ou QT_QPA_PLATFORM=offscreen\n");
            return 2;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    std::unique_ptr<QCoreApplication> aplicacao;
    if (ajuda) aplicacao = std::make_unique<QCoreApplication>(argc, argv);
    else aplicacao = std::make_unique<QApplication>(argc, argv);
    QCoreApplication& app = *aplicacao;
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "O hospedeiro de teste do módulo: abre o módulo na sua janela, com o banco e as credenciais dados, "
        "e pode escolher um trimestre, uma visão, uma página ou um diálogo e salvar a tela."));
    p.addHelpOption();
    const QString padraoModulo = QCoreApplication::applicationDirPath() + "/../host/libQuodrel.so";
    p.addOptions({{"modulo", "A biblioteca do módulo.", "arquivo", padraoModulo},
                  {"database", "Banco central.", "banco", "demo-dados/central.fdb"},
                  {"user", "Usuário do banco.", "usuario", "SYSDBA"},
                  {"password", "Senha do banco.", "senha", "masterkey"},
                  {"caption", "Título da janela do módulo.", "texto", "Premiação das Filiais"},
                  {"valor", "Valor do hospedeiro passado ao módulo.", "n", "7"},
                  {"registro", "Arquivo onde as chamadas do módulo são anotadas.", "arquivo"},
                  {"screenshot", "Salva a janela neste PNG e sai.", "arquivo"},
                  {"espera", "Milissegundos antes do screenshot.", "ms", "1500"},
                  {"nao-abrir", "Só mostra o menu, sem abrir o módulo."},
                  {"locale", "Locale do módulo (pt_BR quando o sistema não tem um).", "nome"}});
    quodrel::host::AdicionarOpcoes(p);
    p.process(app);
    if (const QStringList erros = quodrel::host::ValidarOpcoes(p); !erros.isEmpty()) {
        for (const QString& e : erros) std::fprintf(stderr, "quodrel-host: %s\n", qPrintable(e));
        return 2;
    }
    const auto passos = quodrel::host::PassosDados(p);
    gRegistro = p.value("registro");

    if (!quodrel::plataforma::DefinirLocaleDoModulo(p.value("locale").toStdString())) {
        std::fprintf(stderr, "quodrel-host: locale desconhecido: %s\n", qPrintable(p.value("locale")));
        return 2;
    }
    Registrar(QStringLiteral("Locale %1").arg(QLocale().name()));

    QLibrary biblioteca(p.value("modulo"));
    if (!biblioteca.load()) {
        std::fprintf(stderr, "quodrel-host: %s\n", biblioteca.errorString().toLocal8Bit().constData());
        return 1;
    }
    Modulo m;
    m.callProc = reinterpret_cast<decltype(m.callProc)>(biblioteca.resolve("CallProc"));
    m.description = reinterpret_cast<decltype(m.description)>(biblioteca.resolve("Description"));
    m.category = reinterpret_cast<decltype(m.category)>(biblioteca.resolve("Category"));
    m.selectIcon = reinterpret_cast<decltype(m.selectIcon)>(biblioteca.resolve("SelectIcon"));
    m.categoryIcon = reinterpret_cast<decltype(m.categoryIcon)>(biblioteca.resolve("CategoryIcon"));
    m.newPosition = reinterpret_cast<decltype(m.newPosition)>(biblioteca.resolve("NewPosition"));
    if (!m.callProc || !m.description || !m.category || !m.selectIcon || !m.categoryIcon || !m.newPosition) {
        std::fprintf(stderr, "quodrel-host: a biblioteca não exporta as seis funções do módulo\n");
        return 1;
    }

    JanelaHospedeira janela(m, p.value("caption"));
    janela.resize(1280, 720);
    janela.show();
    const QByteArray banco = p.value("database").toLocal8Bit(), usuario = p.value("user").toLatin1(),
                     senha = p.value("password").toLatin1();
    const int32_t valor = p.value("valor").toInt();
    bool abrindo = false;
    auto abrir = [&] {
        abrindo = true;
        janela.Abrir(banco, usuario, senha, valor);
        abrindo = false;
    };
    janela.ConectarAbrir(abrir);
    const QString screenshot = p.value("screenshot");
    auto fotografar = [&] {
        // Saved while any dialog of the module is still open, then everything closes.
        QTimer::singleShot(p.value("espera").toInt(), &app, [&] {
            const bool ok = Tela(janela).save(screenshot);
            std::fprintf(stderr, "quodrel-host: %s %s\n", ok ? "salvo" : "falha ao salvar", qPrintable(screenshot));
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* caixa = qobject_cast<QMessageBox*>(w)) caixa->done(QMessageBox::Ok);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
            janela.close();
            QCoreApplication::exit(ok ? 0 : 1);
        });
    };
    // On the way to the last step of a screenshot, the module's notices are
    // answered (and written here), so that the steps go on unattended.
    QTimer dispensador;
    dispensador.setInterval(20);
    QObject::connect(&dispensador, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* caixa = qobject_cast<QMessageBox*>(w); caixa && caixa->isVisible()) {
                std::fprintf(stderr, "quodrel-host: mensagem do módulo: %s\n", qPrintable(caixa->text()));
                caixa->done(caixa->standardButtons() & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::No);
            }
    });
    std::function<void()> executar = [&] {
        if (abrindo) return QTimer::singleShot(50, &janela, executar);
        QWidget* modulo = janela.findChild<QWidget*>(QStringLiteral("FormPrincipal"));
        if (!modulo) {
            std::fprintf(stderr, "quodrel-host: o módulo não abriu\n");
            return QCoreApplication::exit(1);
        }
        for (size_t i = 0; i < passos.size(); ++i) {
            if (i + 1 == passos.size() && !screenshot.isEmpty()) {
                dispensador.stop();
                fotografar();
            }
            const QString erro = passos[i]->aplicar(*modulo, p.value(passos[i]->nome));
            if (!erro.isEmpty()) {
                std::fprintf(stderr, "quodrel-host: --%s: %s\n", qPrintable(passos[i]->nome), qPrintable(erro));
                return QCoreApplication::exit(1);
            }
        }
    };
    if (!p.isSet("nao-abrir")) QTimer::singleShot(0, &janela, abrir);
    if (passos.empty()) {
        if (!screenshot.isEmpty()) fotografar();
    } else {
        if (p.isSet("nao-abrir")) {
            std::fprintf(stderr, "quodrel-host: --nao-abrir não combina com --%s\n", qPrintable(passos[0]->nome));
            return 2;
        }
        if (!screenshot.isEmpty()) dispensador.start();
        QTimer::singleShot(0, &janela, executar);
    }
    return app.exec();
}
