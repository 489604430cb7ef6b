/*
 * Shows the module's messages as modal boxes, with each method choosing icon, title and buttons
 * and one helper building the box. The caller waits until the user answers.
 */
#include "MensageiroDialogos.h"

#include <QMessageBox>

namespace quodrel {

namespace {
int Mostrar(QWidget* pai, QMessageBox::Icon icone, const char* titulo, const std::string& texto,
            QMessageBox::StandardButtons botoes) {
    // The module's texts break lines with carriage returns.
    QString t = QString::fromStdString(texto);
    // The pairs go first; replacing lone carriage returns before them would turn each "\r\n" into
    // two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    QMessageBox caixa(icone, QString::fromUtf8(titulo), t, botoes, pai);
    caixa.setObjectName("MensagemQuodrel");
    return caixa.exec();
}
}  // namespace

void MensageiroDialogos::Informacao(const std::string& texto) {
    Mostrar(pai_, QMessageBox::Information, "Informação", texto, QMessageBox::Ok);
}

void MensageiroDialogos::Erro(const std::string& texto) {
    Mostrar(pai_, QMessageBox::Critical, "Erro", texto, QMessageBox::Ok);
}

bool MensageiroDialogos::Confirmacao(const std::string& texto) {
    // Only the Yes button confirms; any other way out of the box counts as a refusal.
    return Mostrar(pai_, QMessageBox::Question, "Confirmação", texto, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

}  // namespace quodrel
