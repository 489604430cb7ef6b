#include "ExportarRanking.h"

#include "ArquivoTemporario.h"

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
        case FormatoExportacao::Xlsx:
            arquivo.Gravar([&](const std::string& temporario) { GravarXlsx(quadro, temporario); });
            break;
        case FormatoExportacao::Pdf: arquivo.Escrever(PdfDoRanking(quadro)); break;
        case FormatoExportacao::Csv: arquivo.Escrever(TextoCsv(quadro.EmVigor())); break;
    }
    arquivo.Concluir();
}

}  // namespace quodrel
