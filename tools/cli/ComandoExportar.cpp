// export: the ranking as the window shows it, as a workbook, a CSV or a PDF,
// numbers and dates in the locale (AplicarLocale).
#include <QGuiApplication>
#include <iostream>

#include "Argumentos.h"
#include "export/ExportarRanking.h"
#include "session/SessaoTrimestre.h"

namespace quodrel::cli {

int Exportar(const Argumentos& a) {
    const PedidoTrimestre pedido = LerPedido(a);
    const auto formato = FormatoDoNome(Texto(a, "formato", nullptr, nullptr));
    if (!formato) throw ErroUso("--formato deve ser xlsx, csv ou pdf");
    const std::string saida = Texto(a, "saida", nullptr, nullptr);
    // The drawing and the fonts need Qt's graphics, without any screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program's name: the options are ours.
    static int argcQt = 1;
    QGuiApplication app(argcQt, a.argv);
    SessaoTrimestre sessao;
    // Who issued it, as the PDF's and the workbook's footers say.
    sessao.DefinirUsuario(Usuario(a));
    Abrir(sessao, a, pedido);
    ExportarRanking(sessao, *formato, saida);
    std::cerr << "Ranking gravado em " << saida << "\n";
    return 0;
}

}  // namespace quodrel::cli
