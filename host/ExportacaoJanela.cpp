/*
 * Joins the main window's export interface to the export functions, holding no state of its own:
 * each call works on the session it is given.
 */
#include "ExportacaoJanela.h"

#include "export/ExportarRanking.h"
#include "session/SessaoTrimestre.h"

namespace quodrel {

namespace {
class ExportacaoRanking : public IExportacaoRanking {
public:
    void Exportar(SessaoTrimestre& sessao, FormatoExportacao formato, const std::string& caminho,
                  const CoresResumo& cores) override {
        ExportarRanking(sessao, formato, caminho, &cores);
    }
    void Imprimir(SessaoTrimestre& sessao, QPagedPaintDevice& impressora, const CoresResumo& cores) override {
        DesenharRanking(LerQuadro(sessao, &cores), VisaoRanking(sessao), impressora);
    }
    std::vector<std::string> GravarExtratos(SessaoTrimestre& sessao, const std::vector<std::string>& filiais,
                                            const std::string& pasta,
                                            const std::function<void(const ProgressoExtratos&)>& progresso) override {
        const LeitorExtratos leitor(sessao);
        OpcoesExtrato opcoes;
        // The stamp follows the quarter's closing situation instead of the default one in
        // OpcoesExtrato.
        opcoes.carimbo = CarimboDoTrimestre(sessao.SituacaoFechamentoAberto());
        // An empty list stands for every branch the reader knows. The quodrel:: is needed, as the
        // member of the same name hides the free function.
        return quodrel::GravarExtratos(leitor, filiais.empty() ? leitor.Filiais() : filiais, pasta, opcoes, progresso);
    }
};
}  // namespace

std::unique_ptr<IExportacaoRanking> CriarExportacaoRanking() { return std::make_unique<ExportacaoRanking>(); }

}  // namespace quodrel
