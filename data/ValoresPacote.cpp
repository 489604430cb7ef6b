#include "ValoresPacote.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "Erros.h"
#include "Texto.h"

namespace quodrel {

void PacoteInvalido(const std::string& motivo) { throw EErroPacote("Pacote de dados inválido: " + motivo); }

namespace {

std::string Base64(std::string_view s) {
    auto valor = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string r;
    r.reserve(s.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : s) {
        if (c == '=' || c == '\r' || c == '\n' || c == ' ') continue;
        const int v = valor(c);
        if (v < 0) PacoteInvalido("base64 com caractere inválido");
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            r.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    return r;
}

int Digitos(std::string_view s, size_t pos, size_t n) {
    if (pos + n > s.size()) PacoteInvalido("data ou hora incompleta: " + std::string(s));
    int v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') PacoteInvalido("data ou hora inválida: " + std::string(s));
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

Data LerData(std::string_view s) {
    const int y = Digitos(s, 0, 4), m = Digitos(s, 4, 2), d = Digitos(s, 6, 2);
    if (m < 1 || m > 12 || d < 1 || d > DiasNoMes(y, m)) PacoteInvalido("data inválida: " + std::string(s));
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
    if (h > 23 || n > 59 || ss > 59) PacoteInvalido("hora inválida: " + std::string(s));
    return Hora{((h * 60 + n) * 60 + ss) * 10000 + ms * 10};
}

}  // namespace

TipoPacote TipoDoPacote(std::string tipo, std::string subtipo) {
    tipo = Minusculas(tipo);
    subtipo = Minusculas(subtipo);
    if (tipo == "string" || tipo == "string.uni") return TipoPacote::Texto;
    if (tipo == "i1" || tipo == "i2" || tipo == "i4" || tipo == "i8" || tipo == "ui1" || tipo == "ui2" ||
        tipo == "ui4" || tipo == "ui8")
        return TipoPacote::Inteiro;
    if (tipo == "r4" || tipo == "r8" || tipo == "fixed" || tipo == "fixedfmt") return TipoPacote::Real;
    if (tipo == "boolean") return TipoPacote::Booleano;
    if (tipo == "date") return TipoPacote::Data;
    if (tipo == "time") return TipoPacote::Hora;
    if (tipo == "datetime" || tipo == "sqldatetime") return TipoPacote::DataHora;
    if (tipo == "bin.hex") return subtipo == "text" || subtipo == "widetext" ? TipoPacote::Memo : TipoPacote::Binario;
    PacoteInvalido("tipo de campo não suportado: " + tipo);
}

TipoCampo TipoDoCampo(TipoPacote t) {
    switch (t) {
        case TipoPacote::Texto: return TipoCampo::Texto;
        case TipoPacote::Inteiro:
        case TipoPacote::Booleano: return TipoCampo::Inteiro;
        case TipoPacote::Real: return TipoCampo::Real;
        case TipoPacote::Data: return TipoCampo::Data;
        case TipoPacote::Hora: return TipoCampo::Hora;
        case TipoPacote::DataHora: return TipoCampo::DataHora;
        case TipoPacote::Memo: return TipoCampo::Memo;
        case TipoPacote::Binario: return TipoCampo::Binario;
    }
    return TipoCampo::Texto;
}

Valor LerValorPacote(TipoPacote t, std::string_view s, const std::string& campo) {
    try {
        switch (t) {
            case TipoPacote::Texto:
            case TipoPacote::Memo: return Valor(std::string(s));
            case TipoPacote::Inteiro: {
                int64_t v = 0;
                auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
                if (ec != std::errc() || p != s.data() + s.size()) PacoteInvalido("inteiro inválido: " + std::string(s));
                return Valor(v);
            }
            case TipoPacote::Real: {
                double v = 0;
                auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
                if (ec != std::errc() || p != s.data() + s.size()) PacoteInvalido("número inválido: " + std::string(s));
                return Valor(v);
            }
            case TipoPacote::Booleano: {
                const std::string m = Maiusculas(s);
                if (m == "TRUE" || m == "1") return Valor(int64_t{1});
                if (m == "FALSE" || m == "0") return Valor(int64_t{0});
                PacoteInvalido("booleano inválido: " + std::string(s));
            }
            case TipoPacote::Data: return Valor(LerData(s));
            case TipoPacote::Hora: return Valor(LerHora(s));
            case TipoPacote::DataHora: {
                const Data d = LerData(s.substr(0, 8));
                Hora h{};
                if (s.size() > 9) h = LerHora(s.substr(9));
                return Valor(ParaDataHora(d, h));
            }
            case TipoPacote::Binario: return Valor(Base64(s));
        }
    } catch (const EErroPacote& e) {
        throw EErroPacote(std::string(e.what()) + " (campo " + campo + ")");
    }
    return Valor();
}

}  // namespace quodrel
