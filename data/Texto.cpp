/*
 * Plain text helpers: ASCII case folding, trimming, SQL quoting and conversion between
 * Windows-1252, UTF-8 and UTF-16. The conversions meet at the code point: Decodificar reads one
 * from UTF-8, AnexarUtf8 writes one, and kFaixa80 serves both directions of the code page. Nothing
 * here keeps state between calls. Decodificar moves the caller's index only on success, so a loop
 * that goes on after a bad sequence has to step forward itself.
 */
#include "Texto.h"

#include <cstdint>
#include <cstring>

namespace quodrel {

// Bytes from 0x80 up are left alone, so UTF-8 text keeps its length and stays as valid as it was.
std::string Maiusculas(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

std::string Minusculas(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

bool IguaisSemCaixa(std::string_view a, std::string_view b) {
    // Equal sizes are what keep b[i] in range below.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

std::string Aparar(std::string_view s) {
    // The casts matter where char is signed: an accented letter's bytes would be negative and
    // trimmed as blanks. Text of nothing but blanks ends with b == e and gives an empty string.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(b, e - b));
}

// substr shortens itself to what s has, so a text shorter than p just compares unequal; an empty p
// always matches.
bool ComecaCom(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool Contem(std::string_view s, std::string_view parte) { return s.find(parte) != std::string_view::npos; }

std::string LiteralSQL(std::string_view s) {
    std::string r = "'";
    for (char c : s) {
        r += c;
        if (c == '\'') r += '\'';
    }
    r += '\'';
    return r;
}

std::string FormatarTamanho(uint64_t bytes) {
    constexpr uint64_t mib = uint64_t{1} << 20;
    // The lower bound keeps 0 as "0 bytes", since 0 % mib is 0 too; 1572864, one and a half MiB,
    // stays in bytes.
    if (bytes >= mib && bytes % mib == 0) return std::to_string(bytes / mib) + " MiB";
    return std::to_string(bytes) + " bytes";
}

namespace {
// Code points of 0x80..0x9F in Windows-1252; 0 where the code page has none.
constexpr char16_t kFaixa80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Takes cp as it is, surrogates included, so callers settle those first. Example: 0x20AC takes the
// three-byte branch and gives E2 82 AC.
void AnexarUtf8(std::string& r, uint32_t cp) {
    if (cp < 0x80) {
        r += static_cast<char>(cp);
    } else if (cp < 0x800) {
        r += static_cast<char>(0xC0 | (cp >> 6));
        r += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        r += static_cast<char>(0xE0 | (cp >> 12));
        r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        r += static_cast<char>(0xF0 | (cp >> 18));
        r += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one code point; returns false on an invalid sequence.
bool Decodificar(std::string_view s, size_t& i, uint32_t& cp) {
    // Needs i < s.size(), which callers check.
    const auto c = static_cast<unsigned char>(s[i]);
    int n = 0;
    if (c < 0x80) {
        cp = c;
        ++i;
        return true;
    }
    if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 3; }
    else return false;
    for (int k = 1; k <= n; ++k) {
        if (i + static_cast<size_t>(k) >= s.size()) return false;
        const auto d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((d & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses a value written in more bytes than it needs (C0 80 would decode to 0), one past the
    // Unicode range, and a surrogate.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    i += static_cast<size_t>(n) + 1;
    return true;
}
}  // namespace

std::string Win1252ParaUtf8(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        // Outside 0x80..0x9F the byte is its own code point. Inside, 0x80 becomes 0x20AC, while
        // 0x81, with no table entry, keeps its value.
        if (c < 0x80 || c >= 0xA0) AnexarUtf8(r, c);
        else AnexarUtf8(r, kFaixa80[c - 0x80] ? kFaixa80[c - 0x80] : c);
    }
    return r;
}

std::string Utf8ParaWin1252(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        uint32_t cp = 0;
        if (!Decodificar(s, i, cp)) {
            // One '?' for each byte skipped: a cut-off E2 82 gives two.
            r += '?';
            ++i;
            continue;
        }
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            r += static_cast<char>(cp);
            continue;
        }
        char sub = '?';
        // The table's zeros cannot match, as cp is at least 0x80 here.
        for (int k = 0; k < 32; ++k)
            if (kFaixa80[k] == cp) sub = static_cast<char>(0x80 + k);
        r += sub;
    }
    return r;
}

bool Utf8Valido(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    uint32_t cp = 0;
    while (i < n) {
        // Plain ASCII, eight bytes at a time.
        if (i + 8 <= n) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            // Tests the top bit of all eight bytes at once, whatever the byte order; memcpy makes
            // the read legal at any alignment.
            if ((w & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        if (!Decodificar(s, i, cp)) return false;
    }
    return true;
}

bool LerCodigoUtf8(std::string_view s, size_t& i, uint32_t& codigo) {
    if (i >= s.size()) return false;
    return Decodificar(s, i, codigo);
}

bool ExisteEmWin1252(uint32_t codigo) {
    if (codigo < 0x80 || (codigo >= 0xA0 && codigo <= 0xFF)) return true;
    for (const char16_t c : kFaixa80)
        if (c != 0 && c == codigo) return true;
    return false;
}

std::u16string Utf8ParaUtf16(std::string_view s) {
    std::u16string r;
    size_t i = 0;
    while (i < s.size()) {
        uint32_t cp = 0;
        if (!Decodificar(s, i, cp)) {
            cp = 0xFFFD;
            ++i;
        }
        if (cp >= 0x10000) {
            // 0x1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
            cp -= 0x10000;
            r += static_cast<char16_t>(0xD800 + (cp >> 10));
            r += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            r += static_cast<char16_t>(cp);
        }
    }
    return r;
}

std::string Utf16ParaUtf8(std::u16string_view s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        // A high surrogate joins only a low one right after it; any surrogate left alone becomes
        // U+FFFD below.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AnexarUtf8(r, cp);
    }
    return r;
}

}  // namespace quodrel
