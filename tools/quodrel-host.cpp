// A small host that plays the ERP: a window whose menu lists the module by
// its name, category and icon numbers, loads it, opens it inside its own
// window with the database and credentials of its command line, answers the
// module's three calls, and can save a screenshot and quit.
//   quodrel-host [--modulo libQuodrel.so] [--database DB] [--user U] [--password P] [--caption TEXTO]
//                [--valor N] [--registro ARQUIVO] [--screenshot ARQUIVO.png] [--espera MS] [--nao-abrir]
//                [--locale NOME] [--pagina Grafico] [--indice N]
// It plays a Brazilian ERP: without a locale of the system (C/POSIX) the
// module runs in pt_BR unless --locale names another.
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QLocale>
#include <QLibrary>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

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

// A page's caption compared without accents or case: "Grafico" finds "Gráfico".
QString SemAcentos(const QString& s) {
    QString r;
    for (QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) r += c;
    return r.toCaseFolded();
}

// Shows a page of the module's window as a user would: its tab, and on the
// chart page the indicator chosen in the list (which draws it).
bool MostrarPagina(QWidget* area, const QString& pagina, int indice) {
    auto* abas = area->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    if (!abas) return false;
    int aba = -1;
    for (int i = 0; i < abas->count(); ++i)
        if (SemAcentos(abas->tabText(i)) == SemAcentos(pagina)) aba = i;
    if (aba < 0) return false;
    abas->setCurrentIndex(aba);
    if (indice < 0) return true;
    auto* lista = abas->widget(aba)->findChild<QComboBox*>(QStringLiteral("CIndice"));
    if (!lista || indice >= lista->count()) return false;
    lista->setCurrentIndex(indice);
    emit lista->activated(indice);
    return true;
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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser p;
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
                  {"locale", "Locale do módulo (pt_BR quando o sistema não tem um).", "nome"},
                  {"pagina", "Página da janela do módulo a mostrar (Análise, Gráfico, Estatística).", "nome"},
                  {"indice", "Na página Gráfico, a entrada da lista Índice (0 a 18) a desenhar.", "n", "-1"}});
    p.process(app);
    gRegistro = p.value("registro");

    QString locale = p.value("locale");
    if (locale.isEmpty() && QLocale::system().language() == QLocale::C) locale = QStringLiteral("pt_BR");
    if (!locale.isEmpty()) {
        const QLocale escolhido(locale);
        if (escolhido.language() == QLocale::C && locale != QLatin1String("C")) {
            std::fprintf(stderr, "quodrel-host: locale desconhecido: %s\n", qPrintable(locale));
            return 2;
        }
        QLocale::setDefault(escolhido);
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
    janela.ConectarAbrir([&] { janela.Abrir(banco, usuario, senha, valor); });
    const QString screenshot = p.value("screenshot");
    if (!screenshot.isEmpty()) {
        // Saved while any dialog of the module is still open, then everything closes.
        QTimer::singleShot(p.value("espera").toInt(), &app, [&] {
            const bool ok = janela.grab().save(screenshot);
            std::fprintf(stderr, "quodrel-host: %s %s\n", ok ? "salvo" : "falha ao salvar", qPrintable(screenshot));
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* caixa = qobject_cast<QMessageBox*>(w)) caixa->done(QMessageBox::Ok);
            janela.close();
            QCoreApplication::exit(ok ? 0 : 1);
        });
    }
    const QString pagina = p.value("pagina");
    const int indice = p.value("indice").toInt();
    if (!p.isSet("nao-abrir"))
        QTimer::singleShot(0, &janela, [&] {
            janela.Abrir(banco, usuario, senha, valor);
            if (!pagina.isEmpty() && !MostrarPagina(janela.Area(), pagina, indice))
                std::fprintf(stderr, "quodrel-host: página ou índice não encontrado: %s %d\n", qPrintable(pagina), indice);
        });
    return app.exec();
}
