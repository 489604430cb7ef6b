/*
 * Drives the controls of a window from command-line values, finding each by object name and
 * raising the signals a user's action would raise. One static table pairs each option with a check
 * of its text and an action on the window; the parser's options, the checks and the list of steps
 * to run are all read from it. Failures travel as text, with an empty string for success. The
 * actions parse their value again without checking it, so the checks must have passed first.
 * Effects stay in the window, so a later row works on the quarter, view and page that earlier rows
 * left.
 */
#include "RoteiroHost.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCommandLineParser>
#include <QComboBox>
#include <QPushButton>
#include <QMenu>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include "scoring/Catalogo.h"

namespace quodrel::host {

namespace {

// The role under which the results grid gives a cell's field name.
constexpr int kPapelCampo = Qt::UserRole;

// The search covers the whole tree under the window and needs both the name and the type T to
// match; otherwise it gives null, which callers turn into the message from Sem.
template <class T>
T* Achar(QWidget& janela, const char* nome) {
    return janela.findChild<T*>(QString::fromLatin1(nome));
}

QString Sem(const char* nome) { return QStringLiteral("a janela do módulo não tem %1").arg(QString::fromLatin1(nome)); }

// A value among a few, accents and case aside: the index in the list, or -1.
int Escolha(const QString& valor, const QStringList& opcoes) {
    // Decomposing splits an accented letter into its base and a combining mark, and the marks are
    // then dropped: "Índices" and "INDICES" both become "indices".
    const auto simples = [](QString s) {
        s = s.normalized(QString::NormalizationForm_D);
        s.remove(QRegularExpression(QStringLiteral("\\p{Mn}")));
        return s.toCaseFolded();
    };
    for (int i = 0; i < opcoes.size(); ++i)
        if (simples(valor) == simples(opcoes[i])) return i;
    return -1;
}

// Runs parallel to kAcoesVisao: the index found here picks the action's object name there, so
// "Índices" at 1 triggers "ndices1". Both lists must keep the same order and length.
const QStringList kVisoes = {QStringLiteral("Normal"), QStringLiteral("Índices"), QStringLiteral("Pontos")};
const char* const kAcoesVisao[] = {"Normal1", "ndices1", "Pontos1"};
// Parallel to kAbasPagina in the same way: the position of a page's name is the position of its
// tab's object name.
const QStringList kPaginas = {QStringLiteral("Analise"), QStringLiteral("Grafico"), QStringLiteral("Estatistica")};
const char* const kAbasPagina[] = {"TabAnalise", "TabGrafico", "TabEstatistica"};
constexpr int kUltimaEntradaGrafico = static_cast<int>(kEntradasGrafico.size()) - 1;

// Both bounds are included. Empty text, non-digits and a number too large for int all leave ok
// false; "5" for a range of 1 to 4 gives "trimestre inválido: 5".
QString Inteiro(const QString& v, int de, int ate, const char* oque) {
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok || n < de || n > ate) return QStringLiteral("%1 inválido: %2").arg(QString::fromUtf8(oque), v);
    return {};
}

// The quarter reopened as the user does it: the year typed, the quarter chosen.
QString Reabrir(QWidget& janela, int trimestre, const int* ano) {
    auto* c = Achar<QComboBox>(janela, "CTrimestre");
    auto* s = Achar<QSpinBox>(janela, "SAno");
    if (!c || !s) return Sem("CTrimestre/SAno");
    // The year goes in before the signal below, so that whatever answers the signal finds year and
    // quarter both set.
    if (ano) s->setValue(*ano);
    // Quarters count from 1 and list entries from 0, so quarter 3 is index 2; a trimestre of 0
    // keeps the quarter already chosen.
    const int indice = trimestre > 0 ? trimestre - 1 : c->currentIndex();
    c->setCurrentIndex(indice);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted by
    // hand. It goes out even when the index is unchanged, which is what lets a new year alone take
    // effect.
    emit c->activated(indice);
    return {};
}

// The cell of a branch in a column of the grid as it shows now: empty when
// found (celula set), else why not.
QString AcharCelula(QWidget& janela, const QString& filial, const QString& campo, QTableView*& grade,
                    QModelIndex& celula) {
    auto* g = Achar<QTableView>(janela, "Grade1");
    if (!g || !g->model()) return Sem("Grade1");
    const QAbstractItemModel& m = *g->model();
    // Field names are read from the cells of row 0, so a grid without rows leaves both columns at
    // -1. Hidden columns are skipped: a field counts only if the current view shows it.
    int colunaFilial = -1, coluna = -1;
    for (int c = 0; c < m.columnCount() && m.rowCount() > 0; ++c) {
        if (g->isColumnHidden(c)) continue;
        const QString f = m.index(0, c).data(kPapelCampo).toString();
        if (f == QLatin1String("FILIAL")) colunaFilial = c;
        if (f == campo) coluna = c;
    }
    // Tested before the wanted column, so that an empty grid is reported as a quarter without
    // branches and not as a missing column.
    if (colunaFilial < 0) return QStringLiteral("o trimestre na tela não tem filiais");
    if (coluna < 0) return QStringLiteral("a grade não mostra a coluna %1 nesta visão").arg(campo);
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.index(r, colunaFilial).data().toString() == filial) {
            grade = g;
            celula = m.index(r, coluna);
            return {};
        }
    return QStringLiteral("a filial %1 não está no trimestre na tela").arg(filial);
}

// The cell of a branch in a column, clicked as the grid reports a click.
QString ClicarCelula(QWidget& janela, const QString& filial, const QString& campo) {
    QTableView* g = nullptr;
    QModelIndex i;
    if (QString erro = AcharCelula(janela, filial, campo, g, i); !erro.isEmpty()) return erro;
    // Setting the current cell does not emit clicked, so the signal follows by hand, with the cell
    // already current for its receivers.
    g->setCurrentIndex(i);
    emit g->clicked(i);
    return {};
}

// The cell's explanation, opened from the grid's menu as the right button opens it.
QString ExplicarCelula(QWidget& janela, const QString& filial, const QString& campo) {
    QTableView* g = nullptr;
    QModelIndex i;
    if (QString erro = AcharCelula(janela, filial, campo, g, i); !erro.isEmpty()) return erro;
    auto* acao = Achar<QAction>(janela, "ExplicarCelula1");
    auto* menu = Achar<QMenu>(janela, "MenuGrade1");
    if (!acao || !menu) return Sem("ExplicarCelula1");
    // Scrolling first brings the cell into the viewport, so the centre taken next is a point on
    // the visible grid.
    g->scrollTo(i);
    emit g->customContextMenuRequested(g->visualRect(i).center());
    // A menu still showing after the request is closed before the action runs, since the action is
    // triggered directly and not picked from the menu.
    menu->hide();
    acao->trigger();
    return {};
}

// "FILIAL:CAMPO" with both parts.
bool FilialECampo(const QString& v) {
    // Splits at the last colon, as the explicar step does: "12:OBS" gives 2 and passes, while
    // ":OBS" and "12:" each lack a part and fail.
    const int dois = v.lastIndexOf(u':');
    return dois > 0 && dois + 1 < v.size();
}

}  // namespace

// Built once, on the first call, and constant afterwards, so pointers to its rows stay valid;
// PassosDados hands such pointers out. Row order is run order: ano and trimestre come before the
// steps that look for a cell.
const std::vector<PassoRoteiro>& PassosRoteiro() {
    static const std::vector<PassoRoteiro> passos = {
        {QStringLiteral("ano"), QStringLiteral("Abre o módulo neste ano."), QStringLiteral("Y"),
         [](const QString& v) { return Inteiro(v, 1900, 9999, "ano"); },
         [](QWidget& j, const QString& v) {
             const int ano = v.toInt();
             return Reabrir(j, 0, &ano);
         }},
        {QStringLiteral("trimestre"), QStringLiteral("Abre o módulo neste trimestre (1 a 4)."), QStringLiteral("Q"),
         [](const QString& v) { return Inteiro(v, 1, 4, "trimestre"); },
         [](QWidget& j, const QString& v) { return Reabrir(j, v.toInt(), nullptr); }},
        {QStringLiteral("visao"), QStringLiteral("Visão da grade: Normal, Índices ou Pontos."), QStringLiteral("V"),
         [](const QString& v) {
             return Escolha(v, kVisoes) < 0 ? QStringLiteral("visão inválida: %1 (Normal, Índices ou Pontos)").arg(v)
                                            : QString();
         },
         [](QWidget& j, const QString& v) {
             // Escolha gives -1 for an unknown name, which would index outside the array; the
             // row's check rules that out beforehand.
             const char* nome = kAcoesVisao[Escolha(v, kVisoes)];
             auto* a = Achar<QAction>(j, nome);
             if (!a) return Sem(nome);
             a->trigger();
             return QString();
         }},
        {QStringLiteral("pagina"), QStringLiteral("Página à frente: Analise, Grafico ou Estatistica."),
         QStringLiteral("P"),
         [](const QString& v) {
             return Escolha(v, kPaginas) < 0
                        ? QStringLiteral("página inválida: %1 (Analise, Grafico ou Estatistica)").arg(v)
                        : QString();
         },
         [](QWidget& j, const QString& v) {
             const char* nome = kAbasPagina[Escolha(v, kPaginas)];
             auto* abas = Achar<QTabWidget>(j, "PageControl1");
             auto* aba = Achar<QWidget>(j, nome);
             if (!abas || !aba) return Sem(nome);
             abas->setCurrentWidget(aba);
             return QString();
         }},
        {QStringLiteral("indice"),
         QStringLiteral("Na página Gráfico, a entrada da lista Índice (0 a %1) a desenhar.").arg(kUltimaEntradaGrafico),
         QStringLiteral("N"), [](const QString& v) { return Inteiro(v, 0, kUltimaEntradaGrafico, "índice"); },
         [](QWidget& j, const QString& v) {
             auto* abas = Achar<QTabWidget>(j, "PageControl1");
             QWidget* pagina = abas ? abas->currentWidget() : nullptr;
             // Searched only under the page in front, so the result depends on the pagina row,
             // which runs earlier.
             auto* lista = pagina ? pagina->findChild<QComboBox*>(QStringLiteral("CIndice")) : nullptr;
             if (!lista) return QStringLiteral("a página à frente não tem a lista Índice (use --pagina Grafico)");
             const int n = v.toInt();
             // The check before opening knows only the catalogue's size; the list in the window
             // may hold fewer entries.
             if (n >= lista->count()) return QStringLiteral("a lista Índice não tem a entrada %1").arg(n);
             lista->setCurrentIndex(n);
             emit lista->activated(n);
             return QString();
         }},
        {QStringLiteral("dialogo"), QStringLiteral("Abre o diálogo de uma filial: metas:FILIAL ou obs:FILIAL."),
         QStringLiteral("TIPO:FILIAL"),
         [](const QString& v) {
             // Splits at the first colon, so "metas:12" gives the type "metas" and the branch
             // "12". Without a colon the index is -1 and the first test below refuses the value.
             const int dois = v.indexOf(u':');
             const QString tipo = v.left(dois);
             return dois > 0 && dois + 1 < v.size() && (tipo == QLatin1String("metas") || tipo == QLatin1String("obs"))
                        ? QString()
                        : QStringLiteral("diálogo inválido: %1 (metas:FILIAL ou obs:FILIAL)").arg(v);
         },
         [](QWidget& j, const QString& v) {
             const int dois = v.indexOf(u':');
             const bool metas = v.left(dois) == QLatin1String("metas");
             // Any of the four current-sales columns opens the goals.
             return ClicarCelula(j, v.mid(dois + 1),
                                 metas ? QStringLiteral("TRIMESTRE_ATUAL_BIKE") : QStringLiteral("OBS"));
         }},
        {QStringLiteral("explicar"),
         QStringLiteral("Abre a explicação da célula de uma filial numa coluna (o campo que a coluna mostra na visão "
                        "na tela, como DEV_PEDIDOS ou CDEV_PEDIDOS), como o botão direito a abre."),
         QStringLiteral("FILIAL:CAMPO"),
         [](const QString& v) {
             return FilialECampo(v) ? QString() : QStringLiteral("célula inválida: %1 (FILIAL:CAMPO)").arg(v);
         },
         [](QWidget& j, const QString& v) {
             const int dois = v.lastIndexOf(u':');
             return ExplicarCelula(j, v.left(dois), v.mid(dois + 1));
         }},
        {QStringLiteral("comando"),
         QStringLiteral("Clica num botão da barra do trimestre: fechar (\"Fechar trimestre…\") ou reabrir "
                        "(\"Reabrir trimestre…\")."),
         QStringLiteral("BOTAO"),
         [](const QString& v) {
             return v == QLatin1String("fechar") || v == QLatin1String("reabrir")
                        ? QString()
                        : QStringLiteral("comando inválido: %1 (fechar ou reabrir)").arg(v);
         },
         [](QWidget& j, const QString& v) {
             // Anything but "fechar" means reopening here, which relies on the check having
             // admitted just the two words, in lower case.
             const char* nome = v == QLatin1String("fechar") ? "BtFechar" : "BtReabrir";
             auto* b = Achar<QPushButton>(j, nome);
             if (!b) return Sem(nome);
             // click() does nothing on a disabled button, so without this test the step would pass
             // as done.
             if (!b->isEnabled()) return QStringLiteral("o botão %1 está desligado neste trimestre").arg(b->text());
             b->click();
             return QString();
         }},
    };
    return passos;
}

void AdicionarOpcoes(QCommandLineParser& p) {
    for (const PassoRoteiro& s : PassosRoteiro()) p.addOption({s.nome, s.descricao, s.valor});
}

QStringList ValidarOpcoes(const QCommandLineParser& p) {
    QStringList erros;
    // Only options actually given are checked, and errors come in table order whatever the order
    // on the command line.
    for (const PassoRoteiro* s : PassosDados(p))
        if (const QString e = s->validar(p.value(s->nome)); !e.isEmpty()) erros << e;
    return erros;
}

std::vector<const PassoRoteiro*> PassosDados(const QCommandLineParser& p) {
    std::vector<const PassoRoteiro*> r;
    // Taken by reference because the address of the table's own row is kept; a copy would leave
    // dangling pointers. An option given twice appears once, and the parser's value() yields its
    // last value.
    for (const PassoRoteiro& s : PassosRoteiro())
        if (p.isSet(s.nome)) r.push_back(&s);
    return r;
}

}  // namespace quodrel::host
