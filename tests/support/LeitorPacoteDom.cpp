// The packet reader as it was before the one-pass scanner, on pugixml's
// tree: the yardstick the scanner must agree with, packet for packet. Its own
// are what the scanner does another way: the XML itself (the entities made
// right before the parser, the tree) and the numbers; the field types and the
// other values are the module's.
#include "LeitorPacoteDom.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <unordered_map>

#include "data/Erros.h"
#include "data/Texto.h"
#include "data/ValoresPacote.h"

namespace quodrel::teste {

namespace {

// Windows-1252 code points of 0x80..0x9F, for entities that 8-bit writers
// emit with the byte value.
constexpr char16_t kFaixa80[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

bool LerEntidade(std::string_view s, size_t i, uint32_t& valor, size_t& fim) {
    // s[i] == '&', s[i+1] == '#'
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

// Numeric entities made right before the parser sees them: 128..159 as
// Windows-1252, surrogate halves paired into one code point.
std::string AjustarEntidades(std::string s) {
    if (s.find("&#") == std::string::npos) return s;
    std::string r;
    r.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        uint32_t v = 0;
        size_t fim = 0;
        if (s[i] == '&' && i + 1 < s.size() && s[i + 1] == '#' && LerEntidade(s, i, v, fim)) {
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
            r += "&#" + std::to_string(v) + ";";
            i = fim;
            continue;
        }
        r += s[i++];
    }
    return r;
}

std::string TextoUtf8(std::string_view bytes) {
    if (ComecaCom(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // Without a declared encoding the producer may have written the Windows
    // code page's bytes; valid UTF-8 is taken as it is.
    if (Utf8Valido(bytes)) return std::string(bytes);
    return Win1252ParaUtf8(bytes);
}

// The value of an attribute's text. Numbers are read by from_chars alone, the
// yardstick for the quicker path the one-pass reader takes for plain
// decimals; every other kind is converted as the module converts it.
Valor LerValor(TipoPacote t, const char* texto, const std::string& campo) {
    const std::string_view s(texto);
    if (t == TipoPacote::Real) {
        double v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size())
            PacoteInvalido("número inválido: " + std::string(s) + " (campo " + campo + ")");
        return Valor(v);
    }
    Valor v;
    LerValorPacote(t, s, campo, v);
    return v;
}

}  // namespace

PacoteDados LerPacoteXmlDom(std::string_view bytes) {
    std::string texto = AjustarEntidades(TextoUtf8(bytes));
    pugi::xml_document doc;
    const auto r = doc.load_buffer_inplace(texto.data(), texto.size(), pugi::parse_escapes | pugi::parse_declaration,
                                           pugi::encoding_utf8);
    if (!r) PacoteInvalido(std::string(r.description()) + " na posição " + std::to_string(r.offset));
    const pugi::xml_node pacote = doc.child("DATAPACKET");
    if (!pacote) PacoteInvalido("falta DATAPACKET");
    const pugi::xml_node lista = pacote.child("METADATA").child("FIELDS");
    if (!lista) PacoteInvalido("falta METADATA/FIELDS");
    const pugi::xml_node linhas = pacote.child("ROWDATA");
    if (!linhas) PacoteInvalido("falta ROWDATA");
    PacoteDados p;
    std::vector<TipoPacote> tipos;
    std::vector<std::string> atributos;
    for (const auto& f : lista.children("FIELD")) {
        const std::string attr = f.attribute("attrname").value();
        if (attr.empty()) PacoteInvalido("campo sem attrname");
        const std::string nome = f.attribute("fieldname") ? f.attribute("fieldname").value() : attr;
        const TipoPacote t = TipoDoPacote(f.attribute("fieldtype").value(), f.attribute("SUBTYPE").value());
        const int largura = f.attribute("WIDTH").as_int(0);
        const bool largo = Minusculas(f.attribute("fieldtype").value()) == "string.uni";
        p.campos.push_back({nome, TipoDoCampo(t), t == TipoPacote::Texto ? (largo ? largura / 2 : largura) : 0});
        tipos.push_back(t);
        atributos.push_back(attr);
    }
    if (p.campos.empty()) PacoteInvalido("nenhum campo");
    const size_t largura = tipos.size();
    std::vector<Valor>& destino = p.valores;
    std::unordered_map<std::string_view, size_t> indice;
    for (size_t i = 0; i < atributos.size(); ++i) indice.emplace(atributos[i], i);
    for (const auto& linha : linhas.children()) {
        if (std::strcmp(linha.name(), "ROW") != 0)
            PacoteInvalido(std::string("elemento inesperado em ROWDATA: ") + linha.name());
        const size_t inicio = destino.size();
        destino.resize(inicio + largura);
        bool apagada = false;
        size_t proximo = 0;
        for (const auto& a : linha.attributes()) {
            const char* nome = a.name();
            size_t k = proximo;
            while (k < largura && std::strcmp(atributos[k].c_str(), nome) != 0) ++k;
            if (k >= largura) {
                const auto it = indice.find(std::string_view(nome));
                if (it == indice.end()) {
                    if (std::strcmp(nome, "RowState") == 0) apagada = (a.as_int(0) & 2) != 0;
                    continue;
                }
                k = it->second;
            }
            destino[inicio + k] = LerValor(tipos[k], a.value(), p.campos[k].nome);
            proximo = k + 1;
        }
        if (apagada) destino.resize(inicio);
    }
    return p;
}

}  // namespace quodrel::teste
