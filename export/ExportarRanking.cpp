#include "ExportarRanking.h"

#include <fstream>

#include "ArquivoTemporario.h"
#include "data/Erros.h"
#include "session/SessaoTrimestre.h"

namespace quodrel {

std::optional<FormatoExportacao> FormatoDoNome(std::string_view nome) {
    if (nome == "xlsx") return FormatoExportacao::Xlsx;
    if (nome == "csv") return FormatoExportacao::Csv;
    if (nome == "pdf") return FormatoExportacao::Pdf;
    return std::nullopt;
}

void ExportarRanking(SessaoTrimestre& sessao, FormatoExportacao formato, const std::string& caminho,
                     const CoresResumo* cores) {
    const QuadroRanking quadro = LerQuadro(sessao, cores);
    ArquivoTemporario arquivo(caminho);
    switch (formato) {
        case FormatoExportacao::Xlsx: GravarXlsx(quadro, sessao, arquivo.Caminho()); break;
        case FormatoExportacao::Pdf: GravarPdf(quadro, VisaoRanking(sessao), arquivo.Caminho()); break;
        case FormatoExportacao::Csv: {
            std::ofstream saida(arquivo.Caminho(), std::ios::binary | std::ios::trunc);
            EscreverCsv(VisaoRanking(sessao), saida);
            saida.close();
            if (!saida) throw EErroArquivo("Não foi possível gravar o arquivo \"" + caminho + "\"");
            break;
        }
    }
    arquivo.Concluir();
}

}  // namespace quodrel
