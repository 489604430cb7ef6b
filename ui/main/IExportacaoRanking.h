#pragma once
// What the main window asks of whoever takes the ranking off the screen: a
// file in one of the formats, or the drawing on a printer's pages.
#include <string>

#include "export/ExportarRanking.h"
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
};

}  // namespace quodrel
