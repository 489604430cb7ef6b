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

namespace {
void GravarCsv(const TabelaRanking& tabela, const std::string& temporario, const std::string& caminho) {
    const std::string texto = TextoCsv(tabela);
    std::ofstream saida(temporario, std::ios::binary | std::ios::trunc);
    saida.write(texto.data(), static_cast<std::streamsize>(texto.size()));
    saida.close();
    if (!saida) throw EErroArquivo("Não foi possível gravar o arquivo \"" + caminho + "\"");
}
}  // namespace

void ExportarRanking(const QuadroRanking& quadro, FormatoExportacao formato, const std::string& caminho) {
    ArquivoTemporario arquivo(caminho);
    switch (formato) {
        case FormatoExportacao::Xlsx: GravarXlsx(quadro, arquivo.Caminho()); break;
        case FormatoExportacao::Pdf: GravarPdf(quadro, arquivo.Caminho()); break;
        case FormatoExportacao::Csv: GravarCsv(quadro.EmVigor(), arquivo.Caminho(), caminho); break;
    }
    arquivo.Concluir();
}

void ExportarTabela(const TabelaRanking& tabela, const QString& titulo, const QStringList& notas,
                    FormatoExportacao formato, const std::string& caminho) {
    if (formato == FormatoExportacao::Pdf) throw EErroArquivo("Esta tabela é exportada como planilha (XLSX) ou CSV.");
    ArquivoTemporario arquivo(caminho);
    if (formato == FormatoExportacao::Xlsx) GravarXlsxTabela(tabela, titulo, notas, arquivo.Caminho());
    else GravarCsv(tabela, arquivo.Caminho(), caminho);
    arquivo.Concluir();
}

}  // namespace quodrel
