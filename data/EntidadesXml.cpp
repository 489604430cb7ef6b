#include "EntidadesXml.h"

#include <charconv>
#include <climits>

namespace quodrel {

namespace {

// Windows-1252 code points of 0x80..0x9F, for entities that 8-bit writers
// emit with the byte value.
constexpr char16_t kFaixa80[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// s[i] == '&', s[i+1] == '#': at most ten digits and a ';'.
bool LerEntidade(std::string_view s, size_t i, uint32_t& valor, size_t& fim) {
    size_t j = i + 2;
    int base = 10;
    if (j < s.size() && (s[j] == 'x' || s[j] == 'X')) {
        base = 16;
        ++j;
    }
    const size_t ini = j;
    while (j < s.size() && s[j] != ';' && j - ini < 10) ++j;
    if (j >= s.size() || s[j] != ';' || j == ini) return false;
    auto [p, ec] = std::from_chars(s.data() + ini, s.data() + j, valor, base);
    if (ec != std::errc() || p != s.data() + j) return false;
    fim = j + 1;
    return true;
}

// The code point an entity at i stands for, with the one after it when the
// two are a surrogate pair; false when it is no entity of that form.
bool EntidadeAjustada(std::string_view s, size_t i, uint32_t& v, size_t& fim) {
    if (!LerEntidade(s, i, v, fim)) return false;
    if (v >= 0x80 && v <= 0x9F) v = kFaixa80[v - 0x80];
    if (v >= 0xD800 && v <= 0xDBFF) {
        uint32_t baixo = 0;
        size_t fim2 = 0;
        if (fim + 1 < s.size() && s[fim] == '&' && s[fim + 1] == '#' && LerEntidade(s, fim, baixo, fim2) &&
            baixo >= 0xDC00 && baixo <= 0xDFFF) {
            v = 0x10000 + ((v - 0xD800) << 10) + (baixo - 0xDC00);
            fim = fim2;
        } else {
            v = 0xFFFD;
        }
    } else if (v >= 0xDC00 && v <= 0xDFFF) {
        v = 0xFFFD;
    }
    return true;
}

// pugixml's writer: any value below 0x10000 in up to three bytes, the rest
// in four, whatever its size.
void EscreverCodigo(std::string& r, uint32_t ch) {
    if (ch < 0x80) {
        r += static_cast<char>(ch);
    } else if (ch < 0x800) {
        r += static_cast<char>(0xC0 | (ch >> 6));
        r += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        r += static_cast<char>(0xE0 | (ch >> 12));
        r += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        r += static_cast<char>(0xF0 | (ch >> 18));
        r += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        r += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// pugixml's escape at s[i] == '&': appends what it makes of it and returns
// where it reads on. A malformed escape stays as it stands up to the
// character that broke it, which is read again.
size_t Escape(std::string_view s, size_t i, std::string& r) {
    auto at = [&](size_t k) -> char { return k < s.size() ? s[k] : '\0'; };
    size_t e = i + 1;
    auto literal = [&](char c, size_t depois) {
        r += c;
        return depois;
    };
    switch (at(e)) {
        case '#': {
            uint32_t v = 0;
            char ch;
            if (at(e + 1) == 'x') {
                e += 2;
                ch = at(e);
                if (ch == ';') break;
                for (;;) {
                    if (static_cast<unsigned>(ch - '0') <= 9) v = 16 * v + static_cast<uint32_t>(ch - '0');
                    else if (static_cast<unsigned>((ch | ' ') - 'a') <= 5) v = 16 * v + static_cast<uint32_t>((ch | ' ') - 'a' + 10);
                    else if (ch == ';') break;
                    else goto tal_qual;
                    ch = at(++e);
                }
            } else {
                ch = at(++e);
                if (ch == ';') break;
                for (;;) {
                    if (static_cast<unsigned>(ch - '0') <= 9) v = 10 * v + static_cast<uint32_t>(ch - '0');
                    else if (ch == ';') break;
                    else goto tal_qual;
                    ch = at(++e);
                }
            }
            EscreverCodigo(r, v);
            return e + 1;
        }
        case 'a':
            ++e;
            if (at(e) == 'm') {
                if (at(++e) == 'p' && at(++e) == ';') return literal('&', e + 1);
            } else if (at(e) == 'p') {
                if (at(++e) == 'o' && at(++e) == 's' && at(++e) == ';') return literal('\'', e + 1);
            }
            break;
        case 'g':
            if (at(++e) == 't' && at(++e) == ';') return literal('>', e + 1);
            break;
        case 'l':
            if (at(++e) == 't' && at(++e) == ';') return literal('<', e + 1);
            break;
        case 'q':
            if (at(++e) == 'u' && at(++e) == 'o' && at(++e) == 't' && at(++e) == ';') return literal('"', e + 1);
            break;
        default: break;
    }
tal_qual:
    e = e < s.size() ? e : s.size();
    r.append(s.data() + i, e - i);
    return e;
}

}  // namespace

std::string AjustarEntidades(std::string s) {
    if (s.find("&#") == std::string::npos) return s;
    std::string r;
    r.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        uint32_t v = 0;
        size_t fim = 0;
        if (s[i] == '&' && i + 1 < s.size() && s[i + 1] == '#' && EntidadeAjustada(s, i, v, fim)) {
            r += "&#" + std::to_string(v) + ";";
            i = fim;
            continue;
        }
        r += s[i++];
    }
    return r;
}

void DecodificarValorXml(std::string_view s, std::string& r) {
    r.clear();
    size_t i = 0;
    while (i < s.size()) {
        const size_t amp = s.find('&', i);
        if (amp == std::string_view::npos) {
            r.append(s.data() + i, s.size() - i);
            break;
        }
        r.append(s.data() + i, amp - i);
        uint32_t v = 0;
        size_t fim = 0;
        // The entity rewritten first is then undone by the parser as a
        // decimal entity; anything else meets the parser as it stands (a
        // rewrite begins with '&', where every escape the parser gives up
        // on stops).
        if (amp + 1 < s.size() && s[amp + 1] == '#' && EntidadeAjustada(s, amp, v, fim)) {
            EscreverCodigo(r, v);
            i = fim;
        } else {
            i = Escape(s, amp, r);
        }
    }
    // The parser's values end at the first NUL.
    const size_t nul = r.find('\0');
    if (nul != std::string::npos) r.resize(nul);
}

int InteiroComoPugixml(std::string_view valor) {
    auto at = [&](size_t k) -> char { return k < valor.size() ? valor[k] : '\0'; };
    size_t s = 0;
    while (at(s) == ' ' || at(s) == '\t' || at(s) == '\n' || at(s) == '\r') ++s;
    const bool negativo = at(s) == '-';
    s += at(s) == '+' || at(s) == '-';
    unsigned resultado = 0;
    bool estouro = false;
    if (at(s) == '0' && (at(s + 1) | ' ') == 'x') {
        s += 2;
        while (at(s) == '0') ++s;
        const size_t ini = s;
        for (;;) {
            const char c = at(s);
            if (static_cast<unsigned>(c - '0') < 10) resultado = resultado * 16 + static_cast<unsigned>(c - '0');
            else if (static_cast<unsigned>((c | ' ') - 'a') < 6) resultado = resultado * 16 + static_cast<unsigned>((c | ' ') - 'a' + 10);
            else break;
            ++s;
        }
        estouro = s - ini > sizeof(unsigned) * 2;
    } else {
        while (at(s) == '0') ++s;
        const size_t ini = s;
        for (;;) {
            const char c = at(s);
            if (static_cast<unsigned>(c - '0') < 10) resultado = resultado * 10 + static_cast<unsigned>(c - '0');
            else break;
            ++s;
        }
        const size_t digitos = s - ini;
        estouro = digitos >= 10 && !(digitos == 10 && (at(ini) < '4' || (at(ini) == '4' && (resultado >> 31))));
    }
    const unsigned minimo = static_cast<unsigned>(INT_MIN), maximo = INT_MAX;
    if (negativo) return static_cast<int>((estouro || resultado > 0 - minimo) ? minimo : 0 - resultado);
    return static_cast<int>((estouro || resultado > maximo) ? maximo : resultado);
}

}  // namespace quodrel
