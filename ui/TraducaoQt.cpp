/*
 * Keeps at most one Qt translator of its own installed, matched to the default locale by name.
 */
#include "TraducaoQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace quodrel {

void InstalarTraducaoQt() {
    // The application object owns the translator, so this pointer turns null when that object
    // goes.
    static QPointer<QTranslator> nossa;
    static QString carregada;
    if (!qApp) return;
    const QLocale local;
    if (nossa && carregada == local.name()) return;
    // The old translator leaves before the "&Yes" probe, which would otherwise find our own text
    // and take it for the host's.
    if (nossa) {
        QCoreApplication::removeTranslator(nossa);
        delete nossa;
        carregada.clear();
    }
    if (local.language() == QLocale::English || local.language() == QLocale::C) return;
    // A host that translates Qt itself keeps its own translation.
    if (QCoreApplication::translate("QPlatformTheme", "&Yes") != QLatin1String("&Yes")) return;
    auto* t = new QTranslator(qApp);
    if (!t->load(local, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return;
    }
    QCoreApplication::installTranslator(t);
    nossa = t;
    carregada = local.name();
}

}  // namespace quodrel
