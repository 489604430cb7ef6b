// parametros exportar|importar|copiar: a quarter's stored thresholds,
// weights, band percentages and salary bases as JSON, and back; or copied
// onto the quarter before or after it.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ArquivoParametros.h"
#include "Argumentos.h"
#include "session/SessaoTrimestre.h"
#include "tools/ParametrosJson.h"

namespace quodrel::cli {

TParametrosTrimestre LerArquivoParametros(const std::string& arquivo) {
    std::ifstream f(arquivo, std::ios::binary);
    if (!f) throw ErroPedido(arquivo + ": não foi possível ler o arquivo");
    std::stringstream conteudo;
    conteudo << f.rdbuf();
    try {
        return ParametrosDeJson(conteudo.str());
    } catch (const ErroArquivoParametros& e) {
        throw ErroPedido(arquivo + ": " + e.what());
    }
}

int ExportarParametros(const Argumentos& a) {
    const auto [q, y] = LerTrimestre(a);
    Texto(a, "database", nullptr, nullptr);
    SessaoTrimestre sessao;
    Conectar(sessao, a);
    const std::string json = ParametrosParaJson(q, y, sessao.LerParametrosArmazenados(q, y));
    const auto saida = a.opcoes.find("saida");
    if (saida == a.opcoes.end()) {
        std::cout << json;
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    // Written beside and moved in: a failed write leaves the old file whole.
    const std::string temporario = saida->second + ".tmp";
    {
        std::ofstream f(temporario, std::ios::binary | std::ios::trunc);
        f << json;
        f.close();
        if (!f) throw EErroArquivo("não foi possível gravar " + temporario);
    }
    std::error_code erro;
    std::filesystem::rename(temporario, saida->second, erro);
    if (erro) {
        std::filesystem::remove(temporario);
        throw EErroArquivo("não foi possível gravar " + saida->second + ": " + erro.message());
    }
    return 0;
}

int ImportarParametros(const Argumentos& a) {
    const auto [q, y] = LerTrimestre(a);
    Texto(a, "database", nullptr, nullptr);
    const TParametrosTrimestre p = LerArquivoParametros(Texto(a, "entrada", nullptr, nullptr));
    // The file is whole before the database is touched.
    SessaoTrimestre sessao;
    Conectar(sessao, a);
    sessao.GravarParametros(q, y, p);
    std::cerr << "Parâmetros do trimestre " << q << "/" << y << " gravados.\n";
    return 0;
}

int CopiarParametros(const Argumentos& a) {
    const auto [q, y] = LerTrimestre(a);
    Texto(a, "database", nullptr, nullptr);
    const std::string para = Texto(a, "para", nullptr, nullptr);
    if (para != "anterior" && para != "posterior") throw ErroUso("--para deve ser anterior ou posterior");
    const Sentido s = para == "anterior" ? Sentido::Anterior : Sentido::Posterior;
    SessaoTrimestre sessao;
    Conectar(sessao, a);
    sessao.CopiarIndices(q, y, s);
    const TrimestreAno destino = TrimestreVizinho(q, y, s);
    std::cerr << "Parâmetros de " << q << "/" << y << " copiados para " << destino.trimestre << "/" << destino.ano
              << ".\n";
    return 0;
}

}  // namespace quodrel::cli
