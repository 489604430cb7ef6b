#pragma once
// The windows' colours beyond the results grid's, which the ranking's table
// decides (report/Cores.h, with the conversions to and from Qt's colours).
#include <cstdint>

#include "report/Cores.h"

namespace quodrel {

// The growth page's grid: its titles before start-up restyles them, and the
// background of each column group (the branch, then bike, moto, balcão, geral).
inline constexpr uint32_t kCorTituloGrade2 = 8421631;
inline constexpr uint32_t kCoresGruposGrade2[5] = {14675967, 14548957, 12058623, 14803425, 16774365};

}  // namespace quodrel
