// parametros exportar|importar|copiar: a quarter's stored thresholds,
// weights, band percentages and salary bases as JSON, and back; or copied
// onto the quarter before or after it.
#include <iostream>

#include "Argumentos.h"
#include "export/ArquivoTemporario.h"
#include "session/SessaoTrimestre.h"
#include "tools/ParametrosJson.h"

namespace quodrel::cli {

// Writes the JSON to --saida, or to standard output without it. The text is complete before a byte
// goes out, so a failed read leaves no partial output.
int ExportarParametros(const Argumentos& a) {
    const auto [q, y] = LerTrimestre(a);
    Texto(a, "database", nullptr, nullptr);
    SessaoTrimestre sessao;
    Conectar(sessao, a);
    const std::string json = ParametrosParaJson(q, y, sessao.LerParametrosArmazenados(q, y));
    const auto saida = a.opcoes.find("saida");
    if (saida == a.opcoes.end()) {
        std::cout << json;
        // Flushed before the stream is tested, so a write that fails late still gives exit 1.
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    GravarArquivo(saida->second, json);
    return 0;
}

// Replaces the quarter's stored parameters with the file's values. A file that is refused ends the
// command before a connection is opened.
int ImportarParametros(const Argumentos& a) {
    const auto [q, y] = LerTrimestre(a);
    Texto(a, "database", nullptr, nullptr);
    // The file is read and whole before the database is touched.
    const TParametrosTrimestre p = ParametrosDeArquivo(Texto(a, "entrada", nullptr, nullptr));
    SessaoTrimestre sessao;
    // The user is named to the session before it connects and writes, as CopiarParametros does
    // too.
    sessao.DefinirUsuario(Usuario(a));
    Conectar(sessao, a);
    sessao.GravarParametros(q, y, p);
    std::cerr << "Parâmetros do trimestre " << q << "/" << y << " gravados.\n";
    return 0;
}

// The neighbour is worked out here for the year check and the final message; CopiarIndices
// receives the source quarter and the direction, not the destination.
int CopiarParametros(const Argumentos& a) {
    const auto [q, y] = LerTrimestre(a);
    Texto(a, "database", nullptr, nullptr);
    const std::string para = Texto(a, "para", nullptr, nullptr);
    if (para != "anterior" && para != "posterior") throw ErroUso("--para deve ser anterior ou posterior");
    const Sentido s = para == "anterior" ? Sentido::Anterior : Sentido::Posterior;
    const TrimestreAno destino = TrimestreVizinho(q, y, s);
    // LerTrimestre bounds only the source year: from 4/9999 "posterior" would give 1/10000, and
    // from 1/1900 "anterior" would give 4/1899.
    if (destino.ano < kAnoMinimo || destino.ano > kAnoMaximo)
        throw ErroUso("o trimestre " + para + " a " + std::to_string(q) + "/" + std::to_string(y) + " seria " +
                      std::to_string(destino.trimestre) + "/" + std::to_string(destino.ano) + ": os anos vão de " +
                      std::to_string(kAnoMinimo) + " a " + std::to_string(kAnoMaximo));
    SessaoTrimestre sessao;
    sessao.DefinirUsuario(Usuario(a));
    Conectar(sessao, a);
    sessao.CopiarIndices(q, y, s);
    std::cerr << "Parâmetros de " << q << "/" << y << " copiados para " << destino.trimestre << "/" << destino.ano
              << ".\n";
    return 0;
}

}  // namespace quodrel::cli
