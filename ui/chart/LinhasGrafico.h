#pragma once
// The branches the history chart draws: its check box, caption (also the
// line's title), the FILIAL value that feeds the line, and the colours of
// the line and of the caption (Windows colour values).
#include <array>
#include <cstdint>
#include <string_view>

namespace quodrel {

struct LinhaGrafico {
    std::string_view caixa;
    std::string_view legenda;
    std::string_view serie;
    std::string_view filial;
    uint32_t corLinha;
    uint32_t corLegenda;
};

inline constexpr auto kLinhasGrafico = std::to_array<LinhaGrafico>({
    {"CQuelva", "Quelva", "SQuelva", "QUELVA", 255, 255},                // red
    {"CVarzel1", "Varzel I", "SVarzel1", "VARZEL I", 33023, 33023},      // orange
    {"CBrunela", "Brunela", "SBrunela", "BRUNELA", 16711680, 16711680},  // blue
    {"CCadorim", "Cadorim", "SCadorim", "CADORIM", 8421504, 8421504},    // grey
    {"CDravia", "Dravia", "SDravia", "DRAVIA", 16711935, 8388863},       // fuchsia line, a redder caption
});

}  // namespace quodrel
