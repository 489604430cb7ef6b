#include "ExportarRanking.h"

#include <fstream>

#include "ArquivoTemporario.h"
#include "data/Erros.h"

namespace quodrel {

std::optional<FormatoExportacao> FormatoDoNome(std::string_view nome) {
    if (nome == "xlsx") return FormatoExportacao::Xlsx;
    if (nome == "csv") return FormatoExportacao::Csv;
    if (nome == "pdf") return FormatoExportacao::Pdf;
    return std::nullopt;
}

void ExportarRanking(const QuadroRanking& quadro, FormatoExportacao formato, const std::string& caminho) {
    ArquivoTemporario arquivo(caminho);
    switch (formato) {
        case FormatoExportacao::Xlsx: GravarXlsx(quadro, arquivo.Caminho()); break;
        case FormatoExportacao::Pdf: GravarPdf(quadro, arquivo.Caminho()); break;
        case FormatoExportacao::Csv: {
            const std::string texto = TextoCsv(quadro.EmVigor());
            std::ofstream saida(arquivo.Caminho(), std::ios::binary | std::ios::trunc);
            saida.write(texto.data(), static_cast<std::streamsize>(texto.size()));
            saida.close();
            if (!saida) throw EErroArquivo("Não foi possível gravar o arquivo \"" + caminho + "\"");
            break;
        }
    }
    arquivo.Concluir();
}

}  // namespace quodrel
