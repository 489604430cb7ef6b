#include "ExportacaoJanela.h"

#include "export/ExportarRanking.h"

namespace quodrel {

namespace {
class ExportacaoRanking : public IExportacaoRanking {
public:
    void Exportar(SessaoTrimestre& sessao, FormatoExportacao formato, const std::string& caminho,
                  const CoresResumo& cores) override {
        ExportarRanking(MontarQuadro(sessao, &cores), formato, caminho);
    }
    void Imprimir(SessaoTrimestre& sessao, QPagedPaintDevice& impressora, const CoresResumo& cores) override {
        DesenharRanking(MontarQuadro(sessao, &cores), impressora);
    }
};
}  // namespace

std::unique_ptr<IExportacaoRanking> CriarExportacaoRanking() { return std::make_unique<ExportacaoRanking>(); }

}  // namespace quodrel
