#pragma once
// What the main window asks of whoever takes the ranking off the screen: a
// file in one of the formats, the drawing on a printer's pages, or the
// branches' statements.
#include <functional>
#include <string>
#include <vector>

#include "export/ExportarRanking.h"
#include "export/ExtratosFiliais.h"
#include "scoring/ResumoTrimestre.h"

class QPagedPaintDevice;

namespace quodrel {

class SessaoTrimestre;

class IExportacaoRanking {
public:
    virtual ~IExportacaoRanking() = default;
    // The session's ranking as the window shows it (its order, its view), the
    // summary rectangles in the window's colours. A failure leaves no file.
    virtual void Exportar(SessaoTrimestre& sessao, FormatoExportacao formato, const std::string& caminho,
                          const CoresResumo& cores) = 0;
    virtual void Imprimir(SessaoTrimestre& sessao, QPagedPaintDevice& impressora, const CoresResumo& cores) = 0;
    // The statements of these branches of the session's quarter (none named:
    // every branch), one PDF each into the folder, in the window's locale;
    // the paths written. A failure leaves no partial file.
    virtual std::vector<std::string> GravarExtratos(SessaoTrimestre& sessao, const std::vector<std::string>& filiais,
                                                    const std::string& pasta,
                                                    const std::function<void(const ProgressoExtratos&)>& progresso) = 0;
};

}  // namespace quodrel
