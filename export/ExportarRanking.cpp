/*
 * Turns an export request into one finished file: each export opens a temporary for the target,
 * has the chosen format's writer fill it, and ends with Concluir. An exception on the way skips
 * Concluir, so the destructor discards the temporary.
 */
#include "ExportarRanking.h"

#include "ArquivoTemporario.h"
#include "data/Erros.h"
#include "session/SessaoTrimestre.h"

namespace quodrel {

// The match is exact and case-sensitive: "csv" is found, "CSV" and ".csv" give nullopt.
std::optional<FormatoExportacao> FormatoDoNome(std::string_view nome) {
    if (nome == "xlsx") return FormatoExportacao::Xlsx;
    if (nome == "csv") return FormatoExportacao::Csv;
    if (nome == "pdf") return FormatoExportacao::Pdf;
    return std::nullopt;
}

void ExportarRanking(SessaoTrimestre& sessao, FormatoExportacao formato, const std::string& caminho,
                     const CoresResumo* cores) {
    // Read before the temporary exists, so a failure here leaves no file to remove.
    const QuadroRanking quadro = LerQuadro(sessao, cores);
    ArquivoTemporario arquivo(caminho);
    switch (formato) {
        case FormatoExportacao::Xlsx:
            arquivo.Gravar([&](const std::string& temporario) { GravarXlsx(quadro, sessao, temporario); });
            break;
        case FormatoExportacao::Pdf: arquivo.Escrever(PdfDoRanking(quadro, VisaoRanking(sessao))); break;
        case FormatoExportacao::Csv:
            // Blocks go to the temporary as they fill, whereas the PDF is held whole in memory
            // first.
            EscreverCsv(VisaoRanking(sessao), [&](std::string_view bytes) { arquivo.Escrever(bytes); });
            break;
    }
    arquivo.Concluir();
}

void ExportarTabela(const TabelaRanking& tabela, const QString& titulo, const QStringList& notas,
                    FormatoExportacao formato, const std::string& caminho) {
    // Refused before the target is even examined.
    if (formato == FormatoExportacao::Pdf) throw EErroArquivo("Esta tabela é exportada como planilha (XLSX) ou CSV.");
    ArquivoTemporario arquivo(caminho);
    if (formato == FormatoExportacao::Xlsx)
        arquivo.Gravar([&](const std::string& temporario) { GravarXlsxTabela(tabela, titulo, notas, temporario); });
    else
        arquivo.Escrever(TextoCsv(tabela));
    arquivo.Concluir();
}

}  // namespace quodrel
