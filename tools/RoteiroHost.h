#pragma once
// What quodrel-host can do to the open module without a mouse, for a person
// or a check: one command-line option per step, applied in the table's order
// to the module's window once it is open, each as a user would (the same
// controls, found by their names). A new step is one more row.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QCommandLineParser;
class QWidget;

namespace quodrel::host {

struct PassoRoteiro {
    QString nome;       // the option: --nome VALOR
    QString descricao;
    QString valor;      // the value's name in the help
    // The value checked before anything opens: empty when good, else why not.
    std::function<QString(const QString& valor)> validar;
    // Done on the module's main window: empty when done, else what failed.
    // A step may open a modal dialog and return only when it closes.
    std::function<QString(QWidget& janela, const QString& valor)> aplicar;
};

const std::vector<PassoRoteiro>& PassosRoteiro();

// Every step's option added to the parser.
void AdicionarOpcoes(QCommandLineParser& p);
// The values given, checked: the errors, one per line, empty when all are good.
QStringList ValidarOpcoes(const QCommandLineParser& p);
// The steps given, in order.
std::vector<const PassoRoteiro*> PassosDados(const QCommandLineParser& p);

}  // namespace quodrel::host
