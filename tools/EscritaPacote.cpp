/*
 * Turns column descriptions and rows of values into one XML string, appending as it goes.
 * EscreverPacoteXml first declares the columns and keeps their attribute names, then writes a ROW
 * element per row, choosing each value's format by its column's type. Escapar handles text, Base64
 * binary values, TextoHora and DataCompacta times and dates. No state outlives a call.
 */
#include "EscritaPacote.h"

#include <cctype>
#include <cstdio>

#include "data/Texto.h"

namespace quodrel {

namespace {

void Escapar(std::string& r, const std::string& utf8) {
    // Both encodings are walked in step: k counts characters and i UTF-16 units, so cp must hold
    // one byte per character, with '?' where the code page has none.
    const std::string cp = Utf8ParaWin1252(utf8);
    const std::u16string u = Utf8ParaUtf16(utf8);
    // Characters the code page has go out as its bytes; the others as entities.
    size_t k = 0;
    for (size_t i = 0; i < u.size(); ++i, ++k) {
        uint32_t c = u[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size()) {
            // A surrogate pair is one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600, written as &#128512;. The extra ++i skips the second unit while k still
            // advances once.
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        }
        const char b = k < cp.size() ? cp[k] : '?';
        switch (c) {
            case '&': r += "&amp;"; continue;
            case '<': r += "&lt;"; continue;
            case '>': r += "&gt;"; continue;
            case '"': r += "&quot;"; continue;
            case '\'': r += "&apos;"; continue;
            // Line breaks and tabs go out as entities because an XML parser turns literal ones
            // inside an attribute into spaces.
            case '\r': r += "&#013;"; continue;
            case '\n': r += "&#010;"; continue;
            case '\t': r += "&#009;"; continue;
            default: break;
        }
        // A '?' byte is a replacement mark unless the character itself is a question mark, which
        // is kept as it is.
        if (b == '?' && c != '?') r += "&#" + std::to_string(c) + ";";
        else r += b;
    }
}

std::string NomeXml(const std::string& nome) {
    std::string r;
    for (char c : nome)
        r += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-') ? c : '_';
    // An XML name cannot start with a digit, dot or hyphen, nor be empty: "2A VIA" becomes
    // "_2A_VIA".
    if (r.empty() || std::isdigit(static_cast<unsigned char>(r[0])) || r[0] == '.' || r[0] == '-') r = "_" + r;
    return r;
}

std::string Base64(const std::string& b) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string r;
    size_t i = 0;
    for (; i + 2 < b.size(); i += 3) {
        // The casts matter where char is signed: a byte from 0x80 up would otherwise extend its
        // sign over the other bytes' bits.
        const uint32_t v = (static_cast<unsigned char>(b[i]) << 16) | (static_cast<unsigned char>(b[i + 1]) << 8) |
                           static_cast<unsigned char>(b[i + 2]);
        r += t[v >> 18];
        r += t[(v >> 12) & 63];
        r += t[(v >> 6) & 63];
        r += t[v & 63];
    }
    // One or two bytes are left, padded with '=' to four characters: the single byte 0x41 gives
    // indices 16 and 16, so "QQ==".
    if (i < b.size()) {
        uint32_t v = static_cast<unsigned char>(b[i]) << 16;
        if (i + 1 < b.size()) v |= static_cast<unsigned char>(b[i + 1]) << 8;
        r += t[v >> 18];
        r += t[(v >> 12) & 63];
        r += i + 1 < b.size() ? t[(v >> 6) & 63] : '=';
        r += '=';
    }
    return r;
}

std::string TextoHora(int32_t decimilesimos) {
    // Ten-thousandths of a second: 452961234 is 45296 s and 123 ms, written "12:34:56123" with no
    // separator before the milliseconds.
    const int ms = decimilesimos / 10 % 1000, s = decimilesimos / 10000;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d%03d", s / 3600, s / 60 % 60, s % 60, ms);
    return buf;
}

std::string DataCompacta(Data d) {
    const auto c = Civil(d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", c.ano, c.mes, c.dia);
    return buf;
}

}  // namespace

std::string EscreverPacoteXml(const std::vector<isc::DescricaoColuna>& colunas,
                              const std::vector<std::vector<Valor>>& linhas) {
    std::string r = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    std::vector<std::string> atributos;
    for (const auto& c : colunas) {
        const std::string attr = NomeXml(c.nome);
        atributos.push_back(attr);
        r += "<FIELD attrname=\"" + attr + "\"";
        // The real column name is added only when NomeXml had to change it.
        if (attr != c.nome) {
            r += " fieldname=\"";
            Escapar(r, c.nome);
            r += "\"";
        }
        switch (c.tipo) {
            case isc::TipoColuna::Texto: r += " fieldtype=\"string\" WIDTH=\"" + std::to_string(c.tamanho) + "\""; break;
            case isc::TipoColuna::Inteiro: r += " fieldtype=\"i8\""; break;
            case isc::TipoColuna::Real: r += " fieldtype=\"r8\""; break;
            case isc::TipoColuna::Decimal:
                r += " fieldtype=\"fixed\" WIDTH=\"18\" DECIMALS=\"" + std::to_string(c.escala) + "\"";
                break;
            case isc::TipoColuna::Data: r += " fieldtype=\"date\""; break;
            case isc::TipoColuna::DataHora: r += " fieldtype=\"dateTime\""; break;
            case isc::TipoColuna::Hora: r += " fieldtype=\"time\""; break;
            case isc::TipoColuna::Memo: r += " fieldtype=\"bin.hex\" SUBTYPE=\"Text\" WIDTH=\"8\""; break;
            case isc::TipoColuna::Binario: r += " fieldtype=\"bin.hex\" SUBTYPE=\"Binary\" WIDTH=\"8\""; break;
        }
        r += "/>";
    }
    r += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (const auto& linha : linhas) {
        r += "<ROW";
        // A row shorter than the column list leaves the remaining attributes out, just as nulls
        // are; surplus values are ignored.
        for (size_t i = 0; i < colunas.size() && i < linha.size(); ++i) {
            const Valor& v = linha[i];
            if (v.Nulo()) continue;  // a null is an absent attribute
            r += " " + atributos[i] + "=\"";
            switch (colunas[i].tipo) {
                case isc::TipoColuna::Data: r += DataCompacta(v.ComoData()); break;
                case isc::TipoColuna::DataHora: {
                    const DataHora dh = v.ComoDataHora();
                    r += DataCompacta(DataDeDataHora(dh)) + "T" + TextoHora(HoraDeDataHora(dh).decimilesimos);
                    break;
                }
                case isc::TipoColuna::Hora: r += TextoHora(std::get<quodrel::Hora>(v.Bruto()).decimilesimos); break;
                case isc::TipoColuna::Binario: r += Base64(v.ComoTexto()); break;
                default: Escapar(r, v.ComoTexto()); break;
            }
            r += "\"";
        }
        r += "/>";
    }
    r += "</ROWDATA></DATAPACKET>";
    return r;
}

}  // namespace quodrel
