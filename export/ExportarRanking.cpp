#include "ExportarRanking.h"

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
        case FormatoExportacao::Xlsx:
            arquivo.Gravar([&](const std::string& temporario) { GravarXlsx(quadro, temporario); });
            break;
        case FormatoExportacao::Pdf: arquivo.Escrever(PdfDoRanking(quadro)); break;
        case FormatoExportacao::Csv: arquivo.Escrever(TextoCsv(quadro.EmVigor())); break;
    }
    arquivo.Concluir();
}

void ExportarTabela(const TabelaRanking& tabela, const QString& titulo, const QStringList& notas,
                    FormatoExportacao formato, const std::string& caminho) {
    if (formato == FormatoExportacao::Pdf) throw EErroArquivo("Esta tabela é exportada como planilha (XLSX) ou CSV.");
    ArquivoTemporario arquivo(caminho);
    if (formato == FormatoExportacao::Xlsx)
        arquivo.Gravar([&](const std::string& temporario) { GravarXlsxTabela(tabela, titulo, notas, temporario); });
    else
        arquivo.Escrever(TextoCsv(tabela));
    arquivo.Concluir();
}

}  // namespace quodrel
