// The packet reader as it was before the one-pass scanner, on pugixml's
// tree: the yardstick the scanner must agree with, packet for packet.
#include "LeitorPacoteDom.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <unordered_map>

#include "data/Erros.h"
#include "data/Texto.h"

namespace quodrel::teste {

namespace {

[[noreturn]] void Invalido(const std::string& motivo) { throw EErroPacote("Pacote de dados inválido: " + motivo); }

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

std::vector<unsigned char> Base64(std::string_view s) {
    auto valor = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<unsigned char> r;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : s) {
        if (c == '=' || c == '\r' || c == '\n' || c == ' ') continue;
        const int v = valor(c);
        if (v < 0) Invalido("base64 com caractere inválido");
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            r.push_back(static_cast<unsigned char>((acc >> bits) & 0xFF));
        }
    }
    return r;
}

int Digitos(std::string_view s, size_t pos, size_t n) {
    if (pos + n > s.size()) Invalido("data ou hora incompleta: " + std::string(s));
    int v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') Invalido("data ou hora inválida: " + std::string(s));
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

Data LerData(std::string_view s) {
    const int y = Digitos(s, 0, 4), m = Digitos(s, 4, 2), d = Digitos(s, 6, 2);
    if (m < 1 || m > 12 || d < 1 || d > DiasNoMes(y, m)) Invalido("data inválida: " + std::string(s));
    return DataDe(y, m, d);
}

Hora LerHora(std::string_view s) {
    // hh:nn:ss, then milliseconds without a separator
    const int h = Digitos(s, 0, 2), n = Digitos(s, 3, 2), ss = Digitos(s, 6, 2);
    int ms = 0;
    if (s.size() > 8) {
        std::string_view resto = s.substr(8);
        if (!resto.empty() && (resto[0] == '.' || resto[0] == ',')) resto.remove_prefix(1);
        if (resto.size() > 3) resto = resto.substr(0, 3);
        ms = resto.empty() ? 0 : Digitos(resto, 0, resto.size());
    }
    if (h > 23 || n > 59 || ss > 59) Invalido("hora inválida: " + std::string(s));
    return Hora{((h * 60 + n) * 60 + ss) * 10000 + ms * 10};
}

enum class Tipo { Texto, Inteiro, Real, Booleano, Data, Hora, DataHora, Memo, Binario };

Tipo TipoDoPacote(std::string tipo, std::string subtipo) {
    tipo = Minusculas(tipo);
    subtipo = Minusculas(subtipo);
    if (tipo == "string" || tipo == "string.uni") return Tipo::Texto;
    if (tipo == "i1" || tipo == "i2" || tipo == "i4" || tipo == "i8" || tipo == "ui1" || tipo == "ui2" ||
        tipo == "ui4" || tipo == "ui8")
        return Tipo::Inteiro;
    if (tipo == "r4" || tipo == "r8" || tipo == "fixed" || tipo == "fixedfmt") return Tipo::Real;
    if (tipo == "boolean") return Tipo::Booleano;
    if (tipo == "date") return Tipo::Data;
    if (tipo == "time") return Tipo::Hora;
    if (tipo == "datetime" || tipo == "sqldatetime") return Tipo::DataHora;
    if (tipo == "bin.hex") return subtipo == "text" || subtipo == "widetext" ? Tipo::Memo : Tipo::Binario;
    Invalido("tipo de campo não suportado: " + tipo);
}

TipoCampo TipoDoCampo(Tipo t) {
    switch (t) {
        case Tipo::Texto: return TipoCampo::Texto;
        case Tipo::Inteiro:
        case Tipo::Booleano: return TipoCampo::Inteiro;
        case Tipo::Real: return TipoCampo::Real;
        case Tipo::Data: return TipoCampo::Data;
        case Tipo::Hora: return TipoCampo::Hora;
        case Tipo::DataHora: return TipoCampo::DataHora;
        case Tipo::Memo: return TipoCampo::Memo;
        case Tipo::Binario: return TipoCampo::Binario;
    }
    return TipoCampo::Texto;
}

Valor LerValor(Tipo t, const char* texto, const std::string& campo) {
    const std::string_view s(texto);
    try {
        switch (t) {
            case Tipo::Texto:
            case Tipo::Memo: return Valor(std::string(s));
            case Tipo::Inteiro: {
                int64_t v = 0;
                auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
                if (ec != std::errc() || p != s.data() + s.size()) Invalido("inteiro inválido: " + std::string(s));
                return Valor(v);
            }
            case Tipo::Real: {
                double v = 0;
                auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
                if (ec != std::errc() || p != s.data() + s.size()) Invalido("número inválido: " + std::string(s));
                return Valor(v);
            }
            case Tipo::Booleano: {
                const std::string m = Maiusculas(s);
                if (m == "TRUE" || m == "1") return Valor(int64_t{1});
                if (m == "FALSE" || m == "0") return Valor(int64_t{0});
                Invalido("booleano inválido: " + std::string(s));
            }
            case Tipo::Data: return Valor(LerData(s));
            case Tipo::Hora: return Valor(LerHora(s));
            case Tipo::DataHora: {
                const Data d = LerData(s.substr(0, 8));
                Hora h{};
                if (s.size() > 9) h = LerHora(s.substr(9));
                return Valor(ParaDataHora(d, h));
            }
            case Tipo::Binario: {
                const auto b = Base64(s);
                return Valor(std::string(b.begin(), b.end()));
            }
        }
    } catch (const EErroPacote& e) {
        throw EErroPacote(std::string(e.what()) + " (campo " + campo + ")");
    }
    return Valor();
}

}  // namespace

PacoteDados LerPacoteXmlDom(std::string_view bytes) {
    std::string texto = AjustarEntidades(TextoUtf8(bytes));
    pugi::xml_document doc;
    const auto r = doc.load_buffer_inplace(texto.data(), texto.size(), pugi::parse_escapes | pugi::parse_declaration,
                                           pugi::encoding_utf8);
    if (!r) Invalido(std::string(r.description()) + " na posição " + std::to_string(r.offset));
    const pugi::xml_node pacote = doc.child("DATAPACKET");
    if (!pacote) Invalido("falta DATAPACKET");
    const pugi::xml_node lista = pacote.child("METADATA").child("FIELDS");
    if (!lista) Invalido("falta METADATA/FIELDS");
    const pugi::xml_node linhas = pacote.child("ROWDATA");
    if (!linhas) Invalido("falta ROWDATA");
    PacoteDados p;
    std::vector<Tipo> tipos;
    std::vector<std::string> atributos;
    for (const auto& f : lista.children("FIELD")) {
        const std::string attr = f.attribute("attrname").value();
        if (attr.empty()) Invalido("campo sem attrname");
        const std::string nome = f.attribute("fieldname") ? f.attribute("fieldname").value() : attr;
        const Tipo t = TipoDoPacote(f.attribute("fieldtype").value(), f.attribute("SUBTYPE").value());
        const int largura = f.attribute("WIDTH").as_int(0);
        const bool largo = Minusculas(f.attribute("fieldtype").value()) == "string.uni";
        p.campos.push_back({nome, TipoDoCampo(t), t == Tipo::Texto ? (largo ? largura / 2 : largura) : 0});
        tipos.push_back(t);
        atributos.push_back(attr);
    }
    if (p.campos.empty()) Invalido("nenhum campo");
    const size_t largura = tipos.size();
    std::vector<Valor>& destino = p.valores;
    std::unordered_map<std::string_view, size_t> indice;
    for (size_t i = 0; i < atributos.size(); ++i) indice.emplace(atributos[i], i);
    for (const auto& linha : linhas.children()) {
        if (std::strcmp(linha.name(), "ROW") != 0)
            Invalido(std::string("elemento inesperado em ROWDATA: ") + linha.name());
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
