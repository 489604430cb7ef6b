#include "LocaleModulo.h"

#include <QLocale>

namespace quodrel::plataforma {

bool DefinirLocaleDoModulo(const std::string& nome) {
    QString pedido = QString::fromStdString(nome);
    if (pedido.isEmpty() && QLocale::system().language() == QLocale::C) pedido = QStringLiteral("pt_BR");
    if (pedido.isEmpty()) return true;
    const QLocale escolhido(pedido);
    // Qt gives C for a name it does not know; only "C" itself asks for it.
    if (escolhido.language() == QLocale::C && pedido != QLatin1String("C")) return false;
    QLocale::setDefault(escolhido);
    return true;
}

}  // namespace quodrel::plataforma
