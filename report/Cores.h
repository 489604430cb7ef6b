#pragma once
// The results grid's colours as the screen, the exports and the printout show
// them, and the conversion between Windows colour values and Qt's.
#include <QColor>
#include <cstdint>

namespace quodrel {

// A Windows colour value (blue in the high byte) as a Qt colour, and back.
inline QColor CorQt(uint32_t tcolor) {
    return QColor(static_cast<int>(tcolor & 0xFF), static_cast<int>((tcolor >> 8) & 0xFF),
                  static_cast<int>((tcolor >> 16) & 0xFF));
}
inline uint32_t CorWindows(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

// Column colours of the results grid.
inline constexpr uint32_t kCorColunaLoja = 14675967;      // Posicao and FILIAL, red text
inline constexpr uint32_t kCorTextoLoja = 255;
inline constexpr uint32_t kCorColunaConceito = 15329769;
inline constexpr uint32_t kCorColunaPremio = 15134463;
inline constexpr uint32_t kCorTitulo = 11566422;          // grid titles, white bold text

}  // namespace quodrel
