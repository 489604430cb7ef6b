/*
 * Recognizes the web server application's error page and brings its message out as UTF-8. The
 * title alone decides whether a reply is that page; the message is cut out independently, by exact
 * marks, then converted from the code page if needed, and only then freed of its entities. No
 * state is kept between calls.
 */
#include "PaginaErroWeb.h"

#include <cstdlib>

#include "Texto.h"

namespace quodrel {

namespace {
size_t AcharSemCaixa(std::string_view s, std::string_view parte, size_t desde = 0) {
    if (parte.size() > s.size()) return std::string_view::npos;
    for (size_t i = desde; i + parte.size() <= s.size(); ++i)
        if (IguaisSemCaixa(s.substr(i, parte.size()), parte)) return i;
    return std::string_view::npos;
}

// &lt; &gt; &amp; &quot; &apos; and numeric references; anything else stays.
std::string LerEntidades(std::string_view s) {
    static const struct {
        std::string_view nome;
        char c;
    } nomeadas[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    std::string r;
    r.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const size_t pv = s[i] == '&' ? s.find(';', i) : std::string_view::npos;
        // A semicolon more than ten bytes away closes no reference read here, so the & is copied
        // as plain text. &#x2019; is accepted, its semicolon standing at distance 7.
        if (pv == std::string_view::npos || pv - i > 10) {
            r += s[i++];
            continue;
        }
        const std::string_view nome = s.substr(i + 1, pv - i - 1);
        bool lida = false;
        for (const auto& n : nomeadas)
            if (nome == n.nome) {
                r += n.c;
                lida = true;
            }
        if (!lida && nome.size() > 1 && nome[0] == '#') {
            const bool hex = nome[1] == 'x' || nome[1] == 'X';
            const std::string digitos(nome.substr(hex ? 2 : 1));
            char* fim = nullptr;
            const unsigned long cp = digitos.empty() ? 0 : std::strtoul(digitos.c_str(), &fim, hex ? 16 : 10);
            // One UTF-16 unit is built from the number, so zero, surrogates and everything from
            // 0xFFFE up are left as written, as is a number with a stray character, where strtoul
            // stops early. &#146; passes and becomes a right single quotation mark.
            if (!digitos.empty() && *fim == '\0' && cp > 0 && cp < 0xFFFE && (cp < 0xD800 || cp > 0xDFFF)) {
                // 128..159 name the code page's own characters, as browsers read them.
                if (cp < 256) r += Win1252ParaUtf8(std::string(1, static_cast<char>(cp)));
                else r += Utf16ParaUtf8(std::u16string(1, static_cast<char16_t>(cp)));
                lida = true;
            }
        }
        // Going on after the semicolon keeps a result from being read again: &amp;lt; gives &lt;
        // and not <.
        if (lida) i = pv + 1;
        else r += s[i++];
    }
    return r;
}
}  // namespace

bool EhPaginaErroWeb(std::string_view resposta) {
    return AcharSemCaixa(resposta, "<TITLE>KIV.Net</TITLE>") != std::string_view::npos;
}

std::string MensagemPaginaErroWeb(std::string_view resposta) {
    static constexpr std::string_view inicio = "<p align=center><strong><font face=Arial color=#990000 size=6>";
    static constexpr std::string_view fim = "</font></strong></p>";
    const size_t a = resposta.find(inicio);
    if (a == std::string_view::npos) return {};
    // Cutting at the mark first keeps it at offset 0 after the trim, so the message starts at
    // inicio.size().
    const std::string resto = Aparar(resposta.substr(a));
    const size_t b = resto.find(fim, inicio.size());
    std::string texto = resto.substr(inicio.size(), b == std::string::npos ? std::string::npos : b - inicio.size());
    // The host's server writes its code page; a server that writes UTF-8 is taken as it is.
    if (!Utf8Valido(texto)) texto = Win1252ParaUtf8(texto);
    // Entities come last because their results are already UTF-8, which a code page conversion
    // would garble.
    return LerEntidades(texto);
}

}  // namespace quodrel
