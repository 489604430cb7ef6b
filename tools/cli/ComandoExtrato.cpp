// extrato: the statement of one branch (--filial) or of every branch of the
// quarter (--todas), one PDF each in a folder, reading only.
#include <QGuiApplication>
#include <QLocale>
#include <iostream>
#include <memory>

#include "Argumentos.h"
#include "export/ExtratosFiliais.h"
#include "session/SessaoTrimestre.h"

namespace quodrel::cli {

int Extratos(const Argumentos& a) {
    const auto [q, y] = LerTrimestre(a);
    const bool todas = Bandeira(a, "todas");
    if (todas == (a.opcoes.count("filial") > 0)) throw ErroUso("extrato pede --filial NOME ou --todas");
    const std::string pasta = Texto(a, "pasta", nullptr, nullptr);
    OpcoesExtrato opcoes;
    opcoes.local = QLocale();  // the command line's (AplicarLocale)
    Texto(a, "database", nullptr, nullptr);

    // Fonts and the PDF writer need Qt's graphics, with no screen; Qt is
    // given only the program's name.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argumentosQt = 1;
    const auto graficos = std::make_unique<QGuiApplication>(argumentosQt, a.argv);

    SessaoTrimestre sessao;
    sessao.DefinirUsuario(Usuario(a));
    Conectar(sessao, a);
    // Reading only: a statement ranks nothing and stores nothing.
    sessao.AbrirResultados(q, y);
    opcoes.carimbo = CarimboDoTrimestre(sessao.SituacaoFechamentoAberto());
    const LeitorExtratos leitor(sessao);
    const std::vector<std::string> filiais = todas ? leitor.Filiais() : std::vector<std::string>{a.opcoes.at("filial")};
    if (filiais.empty())
        throw ErroPedido("o " + std::to_string(q) + "º trimestre de " + std::to_string(y) + " não tem resultados");
    const auto gravados = GravarExtratos(leitor, filiais, pasta, opcoes, [](const ProgressoExtratos& p) {
        if (!p.filial.empty()) std::cerr << "Extrato " << p.gravados + 1 << "/" << p.total << ": " << p.filial << "\n";
    });
    for (const std::string& g : gravados) std::cout << g << "\n";
    std::cerr << gravados.size() << (gravados.size() == 1 ? " extrato gravado em " : " extratos gravados em ") << pasta
              << "\n";
    return 0;
}

}  // namespace quodrel::cli
