#include "Url.h"

namespace quodrel {

namespace {
// Where the authority of a URL ends: its path, query or fragment, or the text
// around it (a blank, a bracket or quote that closes the URL in a message).
bool FimAutoridade(char c) {
    return c == '/' || c == '?' || c == '#' || static_cast<unsigned char>(c) <= ' ' || c == ')' || c == ']' ||
           c == '>' || c == '"' || c == '\'' || c == ',' || c == ';';
}
}  // namespace

std::string MascararCredenciaisUrl(std::string_view texto) {
    std::string r;
    r.reserve(texto.size());
    size_t i = 0;
    while (i < texto.size()) {
        const size_t esquema = texto.find("://", i);
        if (esquema == std::string_view::npos) break;
        const size_t inicio = esquema + 3;
        size_t fim = inicio;
        while (fim < texto.size() && !FimAutoridade(texto[fim])) ++fim;
        const std::string_view autoridade = texto.substr(inicio, fim - inicio);
        const size_t arroba = autoridade.rfind('@');
        const size_t doisPontos = arroba == std::string_view::npos ? arroba : autoridade.find(':');
        r.append(texto, i, inicio - i);
        if (doisPontos != std::string_view::npos && doisPontos < arroba) {
            r.append(autoridade.substr(0, doisPontos + 1));
            r += "***";
            r.append(autoridade.substr(arroba));
        } else {
            r.append(autoridade);
        }
        i = fim;
    }
    r.append(texto.substr(i));
    return r;
}

}  // namespace quodrel
