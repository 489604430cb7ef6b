#pragma once
#include <string>
#include <string_view>

#include "data/Valor.h"

namespace quodrel {

// One cell: empty for null or empty text; numbers with a point, the shortest
// text that reads back to the same double; dates as yyyy-mm-dd; quoted as
// RFC 4180 asks when the text needs it.
std::string CelulaCsv(const Valor& v);
std::string CampoCsv(std::string_view texto);

}  // namespace quodrel
