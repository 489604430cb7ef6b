#pragma once
// The tree-walking packet reader kept as a yardstick for the one-pass one.
#include <string_view>

#include "data/PacoteXml.h"

namespace quodrel::teste {

// Same outcome as LerPacoteXml must give: the fields and values, or
// EErroPacote with the same message.
PacoteDados LerPacoteXmlDom(std::string_view bytes);

}  // namespace quodrel::teste
