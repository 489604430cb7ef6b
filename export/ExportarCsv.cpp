#include <charconv>
#include <string>

#include "ExportarRanking.h"

namespace quodrel {

namespace {

// Quoted when it holds a separator, a quote or a line break; a text that a
// spreadsheet would take for a formula is kept as text by a leading apostrophe.
std::string CampoTexto(std::string s) {
    if (!s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@' || s[0] == '\t' || s[0] == '\r'))
        s.insert(0, 1, '\'');
    if (s.find_first_of(";\"\r\n") == std::string::npos) return s;
    std::string r = "\"";
    for (const char c : s) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}

// Every digit the results hold (the shortest plain text that reads back the
// same, never an exponent), with the comma a Brazilian spreadsheet reads as
// the decimal separator.
std::string Numero(double v) {
    char buf[400];  // the widest double in plain digits
    const auto fim = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr;
    std::string s(buf, fim);
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

std::string Celula(const Valor& v) {
    if (v.Nulo()) return {};
    if (v.Inteiro()) return std::to_string(v.ComoInteiro());
    if (v.Real()) return Numero(v.ComoReal());
    return CampoTexto(v.ComoTexto());
}

}  // namespace

std::string TextoCsv(const TabelaRanking& tabela) {
    std::string s = "\xEF\xBB\xBF";
    for (size_t c = 0; c < tabela.colunas.size(); ++c)
        s += (c ? ";" : "") + CampoTexto(tabela.colunas[c].legenda.toStdString());
    s += "\r\n";
    for (const auto& linha : tabela.linhas) {
        for (size_t c = 0; c < linha.size(); ++c) s += (c ? ";" : "") + Celula(linha[c].valor);
        s += "\r\n";
    }
    return s;
}

}  // namespace quodrel
