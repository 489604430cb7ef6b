#pragma once
// One pass over XML text without a tree. It accepts and refuses exactly what
// pugixml accepts and refuses with escapes and the declaration on and every
// other option off (comments, CDATA, processing instructions and DOCTYPE are
// skipped, whitespace-only text is dropped), in place on the caller's bytes,
// including that parser's habit of reading the last byte as the end of the
// text. It tells a listener each element, the attributes it asks for, each
// closing and each text node, and checks the bytes' UTF-8 as it passes them.
//
// The listener offers:
//   bool Pausar();                                 checked between two nodes
//   bool Abrir(std::string_view nome, size_t profundidade, size_t posicao);
//                                                  true: hand it the attributes
//   std::string_view NomeEsperado();              the attribute likely next, letters,
//                                                  digits and _ : - . only; or empty
//   void Atributo(std::string_view nome, const char* valor, size_t tamanho, unsigned marcas);
//   void FimDoInicio(size_t profundidade, bool fechado, size_t posicao);
//   void Fechar(size_t profundidade, size_t posicao);
//   void Texto(size_t profundidade);
// Positions are offsets in Texto(); an attribute value is handed as it stands
// between its quotes, marcas telling whether it needs decoding.
#include <cstdint>
#include <cstring>
#include <string>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <string_view>
#include <utility>
#include <vector>

#include "Texto.h"

namespace quodrel::xml {

// The parser would refuse the text; the parser itself words why.
struct Recusa {};
// A byte sequence that is not UTF-8: the text must be read as Windows-1252.
struct NaoUtf8 {};

// Marks of an attribute.
enum : unsigned { kComEntidade = 1u, kValorAlto = 2u, kNomeAlto = 4u };

namespace detalhe {
enum : uint8_t {
    kEspaco = 1,         // tab, line feed, carriage return, blank
    kSimboloAscii = 2,   // letters, digits, _ : - .
    kInicio = 4,         // letters, _ : and every byte from 0x80
    kFimValor = 8,       // NUL " ' & and every byte from 0x80
    kFimTexto = 16,      // NUL < and every byte from 0x80
    kAlto = 32,          // every byte from 0x80
};

struct Classes {
    uint8_t c[256] = {};
    constexpr Classes() {
        for (int i = 0; i < 256; ++i) {
            const bool letra = (i >= 'a' && i <= 'z') || (i >= 'A' && i <= 'Z') || i == '_' || i == ':';
            const bool alto = i >= 0x80;
            uint8_t v = 0;
            if (i == '\t' || i == '\n' || i == '\r' || i == ' ') v |= kEspaco;
            if (letra || (i >= '0' && i <= '9') || i == '-' || i == '.') v |= kSimboloAscii;
            if (letra || alto) v |= kInicio;
            if (i == 0 || i == '"' || i == '\'' || i == '&' || alto) v |= kFimValor;
            if (i == 0 || i == '<' || alto) v |= kFimTexto;
            if (alto) v |= kAlto;
            c[i] = v;
        }
    }
};
inline constexpr Classes kClasses{};
}  // namespace detalhe

template <class Ouvinte>
class VarredorXml {
public:
    struct Estado {
        size_t pos = 0;
        std::vector<std::pair<size_t, size_t>> pilha;  // open nodes' names (offset, length)
        bool elementoNoTopo = false;
        bool terminou = false;
    };

    // win1252: the bytes are Windows-1252, not checked as UTF-8.
    VarredorXml(std::string_view texto, Ouvinte& o, bool win1252) : o_(o), utf8_(!win1252) { Apontar(texto); }

    Estado Comeco() const {
        Estado e;
        // The parser skips one more byte-order mark of its own.
        if (utf8_ && Ch(base_) == 0xEF && Ch(base_ + 1) == 0xBB && Ch(base_ + 2) == 0xBF) e.pos = 3;
        return e;
    }

    // Runs from e until the listener asks for a pause (false) or the text is
    // over (true). Throws Recusa, or NaoUtf8 while checking UTF-8 strictly.
    bool Varrer(Estado& e);

    std::string_view Texto() const { return {base_, n_}; }
    bool Win1252() const { return !utf8_; }
    // Bytes from 0x80 were met (checked, when reading UTF-8).
    bool ViuAlto() const { return viuAlto_; }
    // From here on bad UTF-8 only switches to Windows-1252 (nothing read so
    // far depends on it), or the bytes are known good and need no check.
    void ToleranteAUtf8() { tolerante_ = true; }
    void Utf8JaConferido() { conferido_ = true; }
    void PassarA1252() { utf8_ = false; }
    bool AchouUtf8Invalido() const { return achouInvalido_; }

private:
    using Pilha = std::vector<std::pair<size_t, size_t>>;

    void Apontar(std::string_view t) {
        base_ = t.data();
        n_ = t.size();
        fim_ = n_ ? base_ + n_ - 1 : base_;
        endch_ = n_ ? static_cast<unsigned char>(base_[n_ - 1]) : 0;
    }
    // The parser zeroes the last byte and reads past it nothing but zeros;
    // what it was counts only where the parser asks for it (endch).
    unsigned char Ch(const char* p) const { return p < fim_ ? static_cast<unsigned char>(*p) : 0; }
    static uint8_t Cl(unsigned char c) { return detalhe::kClasses.c[c]; }
    bool TerminaCom(unsigned char c, unsigned char e) const { return c == e || (c == 0 && endch_ == e); }
    size_t Off(const char* p) const { return static_cast<size_t>(p - base_); }

    // A byte from 0x80: the length of its UTF-8 sequence, or 1 when reading Windows-1252.
    const char* Alto(const char* p) {
        viuAlto_ = true;
        if (!utf8_) return p + 1;
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        const auto* f = reinterpret_cast<const unsigned char*>(base_ + n_);
        const unsigned c = u[0];
        int n = 0;
        uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) { n = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { n = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { n = 3; cp = c & 0x07; }
        bool ok = n > 0;
        for (int k = 1; ok && k <= n; ++k) {
            if (u + k >= f || (u[k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (u[k] & 0x3F);
        }
        if (ok && ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (ok || conferido_) return ok ? p + n + 1 : p + 1;
        if (!tolerante_) throw NaoUtf8{};
        achouInvalido_ = true;
        utf8_ = false;
        return p + 1;
    }
    const char* Passo(const char* p) { return Cl(static_cast<unsigned char>(*p)) & detalhe::kAlto ? Alto(p) : p + 1; }

    const char* Espacos(const char* s) const {
        while (s < fim_ && (Cl(static_cast<unsigned char>(*s)) & detalhe::kEspaco)) ++s;
        return s;
    }
    const char* Nome(const char* s, unsigned& marcas) {
        for (;;) {
            while (s < fim_ && (Cl(static_cast<unsigned char>(*s)) & detalhe::kSimboloAscii)) ++s;
            if (s < fim_ && (Cl(static_cast<unsigned char>(*s)) & detalhe::kAlto)) {
                marcas |= kNomeAlto;
                s = Alto(s);
                continue;
            }
            return s;
        }
    }
    // Up to the closing quote: escapes never step over a quote, so the value
    // ends at the first one; a NUL before it is refused.
    const char* Valor(const char* s, unsigned char aspa, unsigned& marcas) {
        for (;;) {
            bool naAspa = false;
            s = AteFimDeValor(s, aspa, naAspa);
            if (naAspa) return s;
            while (s < fim_ && !(Cl(static_cast<unsigned char>(*s)) & detalhe::kFimValor)) ++s;
            if (s >= fim_) throw Recusa{};
            const unsigned char c = static_cast<unsigned char>(*s);
            if (c == aspa) return s;
            if (c == '&') {
                marcas |= kComEntidade;
                ++s;
            } else if (c >= 0x80) {
                marcas |= kValorAlto;
                s = Alto(s);
            } else if (c == 0) {
                throw Recusa{};
            } else {
                ++s;
            }
        }
    }
    // Short names compared in place, eight bytes at a time, the last eight
    // (or four) overlapping the ones before.
    static bool Iguais(const char* a, const char* b, size_t n) {
        const auto oito = [](const char* p) {
            uint64_t x;
            std::memcpy(&x, p, 8);
            return x;
        };
        const auto quatro = [](const char* p) {
            uint32_t x;
            std::memcpy(&x, p, 4);
            return x;
        };
        if (n >= 8) {
            for (size_t i = 0; i + 8 < n; i += 8)
                if (oito(a + i) != oito(b + i)) return false;
            return oito(a + n - 8) == oito(b + n - 8);
        }
        if (n >= 4) return quatro(a) == quatro(b) && quatro(a + n - 4) == quatro(b + n - 4);
        for (; n > 0; ++a, ++b, --n)
            if (*a != *b) return false;
        return true;
    }
    // Sixteen bytes at a time while they hold none of NUL & nor a byte from
    // 0x80 nor the closing quote: where the quote comes first, the value
    // ends there (the other quote inside is plain text); anything else is
    // left where it stands for the byte loop.
    const char* AteFimDeValor(const char* s, unsigned char aspa, bool& naAspa) const {
#ifdef __SSE2__
        const __m128i q = _mm_set1_epi8(static_cast<char>(aspa)), e = _mm_set1_epi8('&'), zero = _mm_setzero_si128();
        while (fim_ - s >= 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            const unsigned fecha = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, q)));
            // b's own top bit: a byte from 0x80
            const unsigned outro = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, e), _mm_cmpeq_epi8(b, zero)), b)));
            if ((fecha | outro) != 0) {
                const int k = __builtin_ctz(fecha | outro);
                naAspa = (fecha >> k) & 1u;
                return s + k;
            }
            s += 16;
        }
#endif
        naAspa = s < fim_ && static_cast<unsigned char>(*s) == aspa;
        return s;
    }
    // Text up to '<' or a NUL.
    const char* TextoAte(const char* s) {
        for (;;) {
            while (s < fim_ && !(Cl(static_cast<unsigned char>(*s)) & detalhe::kFimTexto)) ++s;
            if (s < fim_ && static_cast<unsigned char>(*s) >= 0x80) {
                s = Alto(s);
                continue;
            }
            return s;
        }
    }
    template <class Condicao>
    const char* Procurar(const char* s, Condicao cond) {
        while (Ch(s) != 0 && !cond(s)) s = Passo(s);
        return s;
    }

    const char* Atributos(const char* s, Pilha& pilha, bool quer, const char* barra);
    size_t Interrogacao(const char* s, Estado& e);
    const char* Exclamacao(const char* s, const Pilha& pilha);
    const char* GrupoDoctype(const char* s);
    const char* IgnorarDoctype(const char* s);
    const char* PrimitivoDoctype(const char* s);

    Ouvinte& o_;
    const char* base_ = nullptr;
    size_t n_ = 0;
    const char* fim_ = nullptr;
    unsigned char endch_ = 0;
    bool utf8_;
    bool tolerante_ = false;
    bool conferido_ = false;
    bool achouInvalido_ = false;
    bool viuAlto_ = false;
    std::string copia_;  // the text with the parser's own rewrite, when one is read again
};

template <class O>
bool VarredorXml<O>::Varrer(Estado& e) {
    if (e.terminou) return true;
    if (n_ == 0) throw Recusa{};
    Pilha& pilha = e.pilha;
    const char* s = base_ + e.pos;
    for (;;) {
        if (Ch(s) == 0) break;
        if (o_.Pausar()) {
            e.pos = Off(s);
            return false;
        }
        if (*s == '<') {
            ++s;
        etiqueta:
            const unsigned char c = Ch(s);
            if (Cl(c) & detalhe::kInicio) {
                const char* menor = s - 1;
                const char* nome = s;
                unsigned marcas = 0;
                s = Nome(s, marcas);
                const size_t prof = pilha.size();
                pilha.emplace_back(Off(nome), static_cast<size_t>(s - nome));
                if (prof == 0) e.elementoNoTopo = true;
                const bool quer = o_.Abrir(std::string_view(nome, static_cast<size_t>(s - nome)), prof, Off(menor));
                const unsigned char ch = Ch(s);
                ++s;
                if (ch == '>') {
                    o_.FimDoInicio(prof, false, Off(s));
                } else if (Cl(ch) & detalhe::kEspaco) {
                    s = Atributos(s, pilha, quer, nullptr);
                } else if (ch == '/') {
                    if (!TerminaCom(Ch(s), '>')) throw Recusa{};
                    pilha.pop_back();
                    s += Ch(s) == '>';
                    o_.FimDoInicio(prof, true, Off(s));
                } else {
                    // A NUL right after the name leaves the element open at the end: refused too.
                    throw Recusa{};
                }
            } else if (c == '/') {
                ++s;
                if (pilha.empty()) throw Recusa{};
                const auto [ini, len] = pilha.back();
                const char* nome = base_ + ini;
                size_t k = 0;
                while (Cl(Ch(s)) & (detalhe::kSimboloAscii | detalhe::kAlto)) {
                    if (k >= len || *s != nome[k]) throw Recusa{};
                    ++s;
                    ++k;
                }
                if (k < len) throw Recusa{};
                pilha.pop_back();
                s = Espacos(s);
                if (Ch(s) == 0) {
                    if (endch_ != '>') throw Recusa{};
                } else {
                    if (*s != '>') throw Recusa{};
                    ++s;
                }
                o_.Fechar(pilha.size(), Off(s));
            } else if (c == '?') {
                const size_t depois = Interrogacao(s, e);
                s = base_ + depois;  // the text may have been copied meanwhile
            } else if (c == '!') {
                s = Exclamacao(s, pilha);
            } else {
                throw Recusa{};
            }
        } else {
            const char* marca = s;
            s = Espacos(s);
            const unsigned char c = Ch(s);
            if (c == '<' || c == 0) continue;
            s = marca;
            if (!pilha.empty()) {
                o_.Texto(pilha.size());
                s = TextoAte(s);
                if (Ch(s) == 0) break;
                ++s;
                if (Ch(s) == 0) break;
                goto etiqueta;
            }
            // Text outside every element is passed over.
            s = Procurar(s, [](const char* p) { return *p == '<'; });
            if (Ch(s) == 0) break;
            ++s;
            goto etiqueta;
        }
    }
    if (!pilha.empty() || endch_ == '<' || !e.elementoNoTopo) throw Recusa{};
    // What the parser never reads (after a NUL, the last byte) is still text to check.
    if (utf8_ && !conferido_) {
        const char* r = s < base_ + n_ ? s : base_ + n_;
        if (!Utf8Valido(std::string_view(r, static_cast<size_t>(base_ + n_ - r)))) {
            if (!tolerante_) throw NaoUtf8{};
            achouInvalido_ = true;
            utf8_ = false;
        }
    }
    e.pos = Off(s < base_ + n_ ? s : base_ + n_);
    e.terminou = true;
    return true;
}

template <class O>
const char* VarredorXml<O>::Atributos(const char* s, Pilha& pilha, bool quer, const char* barra) {
    const size_t prof = pilha.size() - 1;
    for (;;) {
        s = Espacos(s);
        const unsigned char c = Ch(s);
        if (Cl(c) & detalhe::kInicio) {
            const char* nome = s;
            unsigned marcas = 0;
            // The name the listener expects, when it stands here whole, is
            // handed back as the listener's own: no scan of it, no lookup.
            const std::string_view esperado = quer ? o_.NomeEsperado() : std::string_view{};
            const size_t ne = esperado.size();
            if (ne != 0 && ne <= static_cast<size_t>(fim_ - s) && Iguais(s, esperado.data(), ne) &&
                !(Cl(Ch(s + ne)) & (detalhe::kSimboloAscii | detalhe::kAlto))) {
                s += ne;
                nome = esperado.data();
            } else {
                s = Nome(s, marcas);
            }
            const size_t nn = nome == esperado.data() ? ne : static_cast<size_t>(s - nome);
            unsigned char aspa;
            if (fim_ - s > 2 && s[0] == '=' && (s[1] == '"' || s[1] == '\'')) {
                aspa = static_cast<unsigned char>(s[1]);  // name="value", as packets are written
                s += 2;
            } else {
                unsigned char ch = Ch(s);
                ++s;
                if (Cl(ch) & detalhe::kEspaco) {
                    s = Espacos(s);
                    ch = Ch(s);
                    ++s;
                }
                if (ch != '=') throw Recusa{};
                s = Espacos(s);
                aspa = Ch(s);
                if (aspa != '"' && aspa != '\'') throw Recusa{};
                ++s;
            }
            const char* valor = s;
            s = Valor(s, aspa, marcas);
            const size_t nv = static_cast<size_t>(s - valor);
            ++s;
            if (Cl(Ch(s)) & detalhe::kInicio) throw Recusa{};
            if (quer) o_.Atributo(std::string_view(nome, nn), valor, nv, marcas);
        } else if (c == '/' || s == barra) {
            ++s;
            if (Ch(s) == '>') {
                pilha.pop_back();
                ++s;
            } else if (Ch(s) == 0 && endch_ == '>') {
                pilha.pop_back();
            } else {
                throw Recusa{};
            }
            o_.FimDoInicio(prof, true, Off(s));
            return s;
        } else if (c == '>') {
            ++s;
            o_.FimDoInicio(prof, false, Off(s));
            return s;
        } else {
            throw Recusa{};
        }
    }
}

template <class O>
size_t VarredorXml<O>::Interrogacao(const char* s, Estado& e) {
    ++s;
    const char* alvo = s;
    if (!(Cl(Ch(s)) & detalhe::kInicio)) throw Recusa{};
    unsigned marcas = 0;
    s = Nome(s, marcas);
    if (Ch(s) == 0) throw Recusa{};
    const bool declaracao = (Ch(alvo) | ' ') == 'x' && (Ch(alvo + 1) | ' ') == 'm' && (Ch(alvo + 2) | ' ') == 'l' &&
                            alvo + 3 == s;
    if (!declaracao) {
        s = Procurar(s, [this](const char* p) { return *p == '?' && TerminaCom(Ch(p + 1), '>'); });
        if (Ch(s) == 0) throw Recusa{};
        return Off(s + (Ch(s + 1) == '>' ? 2 : 1));
    }
    if (!e.pilha.empty()) throw Recusa{};
    e.pilha.emplace_back(Off(alvo), 3);
    o_.Abrir(std::string_view(alvo, 3), 0, Off(alvo - 2));
    const unsigned char ch = Ch(s);
    ++s;
    if (ch == '?') {
        if (!TerminaCom(Ch(s), '>')) throw Recusa{};
        s += Ch(s) == '>';
        e.pilha.pop_back();
        o_.FimDoInicio(0, true, Off(s));
        return Off(s);
    }
    if (!(Cl(ch) & detalhe::kEspaco)) throw Recusa{};
    s = Espacos(s);
    const char* valor = s;
    const char* barra = Procurar(s, [this](const char* p) { return *p == '?' && TerminaCom(Ch(p + 1), '>'); });
    if (Ch(barra) == 0) throw Recusa{};
    // The parser writes '/' over that '?' and reads the declaration's
    // attributes as an empty element's. Where they end before it, the '/'
    // stays in the text for what follows: read on in a copy that has it.
    s = Atributos(valor, e.pilha, false, barra);
    const size_t depois = Off(s);
    if (s <= barra) {
        const size_t pos = Off(barra);
        if (copia_.empty()) copia_.assign(base_, n_);
        copia_[pos] = '/';
        Apontar(copia_);
    }
    return depois;
}

template <class O>
const char* VarredorXml<O>::Exclamacao(const char* s, const Pilha& pilha) {
    ++s;
    if (Ch(s) == '-') {
        ++s;
        if (Ch(s) != '-') throw Recusa{};
        ++s;
        s = Procurar(s, [this](const char* p) { return p[0] == '-' && Ch(p + 1) == '-' && TerminaCom(Ch(p + 2), '>'); });
        if (Ch(s) == 0) throw Recusa{};
        return s + (Ch(s + 2) == '>' ? 3 : 2);
    }
    if (Ch(s) == '[') {
        if (Ch(++s) == 'C' && Ch(++s) == 'D' && Ch(++s) == 'A' && Ch(++s) == 'T' && Ch(++s) == 'A' && Ch(++s) == '[') {
            ++s;
            s = Procurar(s, [this](const char* p) { return p[0] == ']' && Ch(p + 1) == ']' && TerminaCom(Ch(p + 2), '>'); });
            if (Ch(s) == 0) throw Recusa{};
            ++s;
            return s + (Ch(s + 1) == '>' ? 2 : 1);
        }
        throw Recusa{};
    }
    if (Ch(s) == 'D' && Ch(s + 1) == 'O' && Ch(s + 2) == 'C' && Ch(s + 3) == 'T' && Ch(s + 4) == 'Y' &&
        Ch(s + 5) == 'P' && TerminaCom(Ch(s + 6), 'E')) {
        if (!pilha.empty()) throw Recusa{};
        s = GrupoDoctype(s - 2);
        if (Ch(s) != 0) ++s;
        return s;
    }
    throw Recusa{};
}

template <class O>
const char* VarredorXml<O>::GrupoDoctype(const char* s) {
    size_t prof = 0;
    s += 2;
    while (Ch(s) != 0) {
        if (Ch(s) == '<' && Ch(s + 1) == '!' && Ch(s + 2) != '-') {
            if (Ch(s + 2) == '[') {
                s = IgnorarDoctype(s);
            } else {
                s += 2;
                ++prof;
            }
        } else if (Ch(s) == '<' || Ch(s) == '"' || Ch(s) == '\'') {
            s = PrimitivoDoctype(s);
        } else if (Ch(s) == '>') {
            if (prof == 0) return s;
            --prof;
            ++s;
        } else {
            s = Passo(s);
        }
    }
    if (prof != 0 || endch_ != '>') throw Recusa{};
    return s;
}

template <class O>
const char* VarredorXml<O>::IgnorarDoctype(const char* s) {
    size_t prof = 0;
    s += 3;
    while (Ch(s) != 0) {
        if (Ch(s) == '<' && Ch(s + 1) == '!' && Ch(s + 2) == '[') {
            s += 3;
            ++prof;
        } else if (Ch(s) == ']' && Ch(s + 1) == ']' && Ch(s + 2) == '>') {
            s += 3;
            if (prof == 0) return s;
            --prof;
        } else {
            s = Passo(s);
        }
    }
    throw Recusa{};
}

template <class O>
const char* VarredorXml<O>::PrimitivoDoctype(const char* s) {
    if (Ch(s) == '"' || Ch(s) == '\'') {
        const unsigned char aspa = Ch(s);
        ++s;
        s = Procurar(s, [aspa](const char* p) { return static_cast<unsigned char>(*p) == aspa; });
        if (Ch(s) == 0) throw Recusa{};
        return s + 1;
    }
    if (Ch(s) == '<' && Ch(s + 1) == '?') {
        s = Procurar(s + 2, [this](const char* p) { return p[0] == '?' && Ch(p + 1) == '>'; });
        if (Ch(s) == 0) throw Recusa{};
        return s + 2;
    }
    if (Ch(s) == '<' && Ch(s + 1) == '!' && Ch(s + 2) == '-' && Ch(s + 3) == '-') {
        s = Procurar(s + 4, [this](const char* p) { return p[0] == '-' && Ch(p + 1) == '-' && Ch(p + 2) == '>'; });
        if (Ch(s) == 0) throw Recusa{};
        return s + 3;
    }
    throw Recusa{};
}

}  // namespace quodrel::xml
