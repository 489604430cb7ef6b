#pragma once
// The main window's exports and printing, given to it by the composition root.
#include <memory>

#include "ui/main/IExportacaoRanking.h"

namespace quodrel {

std::unique_ptr<IExportacaoRanking> CriarExportacaoRanking();

}  // namespace quodrel
