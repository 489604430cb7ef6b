#pragma once
// Writes query results as the dataset engine's XML data packet, the way the
// host's web server application sends them: 8-bit Windows-1252 text without a
// declared encoding, characters beyond it as numeric entities.
#include <string>
#include <vector>

#include "data/Isc.h"

namespace quodrel {

std::string EscreverPacoteXml(const std::vector<isc::DescricaoColuna>& colunas,
                              const std::vector<std::vector<Valor>>& linhas);

}  // namespace quodrel
