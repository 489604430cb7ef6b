/*
 * Turns the text of one packet field into a typed Valor. TipoDoPacote maps the declared type names
 * to a TipoPacote, which TipoDoCampo maps on to the dataset's own type and LerValorPacote uses to
 * choose how to parse. Bad text is refused through PacoteInvalido, and LerValorPacote catches that
 * error to add the field's name. A value is parsed in full before Colocar stores it, which is what
 * leaves the destination untouched on a refusal.
 */
#include "ValoresPacote.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <vector>

#include "Erros.h"
#include "Texto.h"

namespace quodrel {

// Never returns, so callers can end a branch with it where a value would otherwise be due.
void PacoteInvalido(const std::string& motivo) { throw EErroPacote("Pacote de dados inválido: " + motivo); }

namespace {

// Collects six bits per character and emits a byte whenever eight are ready. "TWE=" gives 19, 22
// and 4, which make the bytes 77 and 97 ("Ma"); the two bits left over are dropped.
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
        // Bits already emitted stay in acc until they shift out at the top; the mask below keeps
        // them out of the result.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            r.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    return r;
}

// Reads exactly n digits from pos. A text that is too short, a sign or a blank is refused.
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
    // The month is tested before DiasNoMes, which uses it as an index. 20240229 passes and
    // 20230229 is refused.
    if (m < 1 || m > 12 || d < 1 || d > DiasNoMes(y, m)) PacoteInvalido("data inválida: " + std::string(s));
    return DataDe(y, m, d);
}

Hora LerHora(std::string_view s) {
    // hh:nn:ss, then milliseconds without a separator
    const int h = Digitos(s, 0, 2), n = Digitos(s, 3, 2), ss = Digitos(s, 6, 2);
    int ms = 0;
    if (s.size() > 8) {
        // What follows the seconds counts as milliseconds, after an optional point or comma;
        // digits past the third are dropped.
        std::string_view resto = s.substr(8);
        if (!resto.empty() && (resto[0] == '.' || resto[0] == ',')) resto.remove_prefix(1);
        if (resto.size() > 3) resto = resto.substr(0, 3);
        ms = resto.empty() ? 0 : Digitos(resto, 0, resto.size());
    }
    if (h > 23 || n > 59 || ss > 59) PacoteInvalido("hora inválida: " + std::string(s));
    // In ten-thousandths of a second, "12:30:45250" is 45045 * 10000 + 250 * 10 = 450452500. The
    // largest time, 863999990, fits in 32 bits.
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
    // The subtype matters for this type alone: a Memo keeps its text as it stands, while a Binario
    // is decoded from base64 despite the type's name.
    if (tipo == "bin.hex") return subtipo == "text" || subtipo == "widetext" ? TipoPacote::Memo : TipoPacote::Binario;
    PacoteInvalido("tipo de campo não suportado: " + tipo);
}

TipoCampo TipoDoCampo(TipoPacote t) {
    switch (t) {
        case TipoPacote::Texto: return TipoCampo::Texto;
        case TipoPacote::Inteiro:
        // Booleans share the integer field type because LerValorPacote stores them as 1 or 0.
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

namespace {

// A number written as -?digits[.digits] with at most 15 digits is its digits
// as an integer divided by an exact power of ten: both are exact doubles, so
// the one division rounds as from_chars does. Anything else goes to from_chars.
bool RealSimples(std::string_view s, double& v) {
    static constexpr double kPotencias[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = 0;
    const bool negativo = !s.empty() && s[0] == '-';
    i += negativo;
    uint64_t m = 0;
    size_t digitos = 0, decimais = 0;
    const size_t inicio = i;
    // A long run of digits may wrap m around; that is harmless, as the count of digits rejects it
    // below. The unsigned cast tests both ends of the digit range at once.
    for (; i < s.size() && static_cast<unsigned>(s[i] - '0') < 10; ++i, ++digitos) m = m * 10 + static_cast<uint64_t>(s[i] - '0');
    if (i == inicio) return false;
    if (i < s.size() && s[i] == '.') {
        const size_t depois = ++i;
        for (; i < s.size() && static_cast<unsigned>(s[i] - '0') < 10; ++i, ++digitos)
            m = m * 10 + static_cast<uint64_t>(s[i] - '0');
        decimais = i - depois;
        if (decimais == 0) return false;
    }
    // Up to 15 digits stay below 2^53, so m is exact as a double, and decimais cannot pass the
    // table's last index, 15. Leading zeros count too, which merely sends more texts to
    // from_chars.
    if (i != s.size() || digitos > 15) return false;
    // "-12.50" gives m = 1250 and two decimals: 1250 / 100 = 12.5, then the sign.
    const double r = decimais == 0 ? static_cast<double>(m) : static_cast<double>(m) / kPotencias[decimais];
    v = negativo ? -r : r;
    return true;
}

// Kept out of line so that the inlined Colocar carries only a call for the rare case; the move
// assignment frees any long text held before.
[[gnu::noinline]] void Substituir(Valor& d, Valor&& v) { d = std::move(v); }

// Most slots are still null: the value is built in place there, with no
// temporary to move and no old value to visit.
template <class T>
[[gnu::always_inline]] inline void Colocar(Valor& d, T&& x) {
    // Constructing over a null without destroying it first leaks nothing, since only a long text
    // owns memory.
    if (d.Nulo()) [[likely]] std::construct_at(&d, std::forward<T>(x));
    else Substituir(d, Valor(std::forward<T>(x)));
}

}  // namespace

void LerValorPacote(TipoPacote t, std::string_view s, const std::string& campo, Valor& d) {
    try {
        switch (t) {
            case TipoPacote::Texto:
            case TipoPacote::Memo: return Colocar(d, s);
            case TipoPacote::Inteiro: {
                int64_t v = 0;
                auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
                // The number must span the whole text: "12a", an empty text and a value beyond 64
                // bits are all refused.
                if (ec != std::errc() || p != s.data() + s.size()) PacoteInvalido("inteiro inválido: " + std::string(s));
                return Colocar(d, v);
            }
            case TipoPacote::Real: {
                double v = 0;
                if (RealSimples(s, v)) return Colocar(d, v);
                // Reached by longer numbers and exponent forms such as "1.5e-7", and by malformed
                // text, which the next check refuses.
                auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
                if (ec != std::errc() || p != s.data() + s.size()) PacoteInvalido("número inválido: " + std::string(s));
                return Colocar(d, v);
            }
            case TipoPacote::Booleano: {
                const std::string m = Maiusculas(s);
                if (m == "TRUE" || m == "1") return Colocar(d, int64_t{1});
                if (m == "FALSE" || m == "0") return Colocar(d, int64_t{0});
                PacoteInvalido("booleano inválido: " + std::string(s));
            }
            case TipoPacote::Data: return Colocar(d, LerData(s));
            case TipoPacote::Hora: return Colocar(d, LerHora(s));
            case TipoPacote::DataHora: {
                // The first eight characters are the date, the ninth is a separator that is not
                // examined, and a time may follow; without one the value is midnight.
                // "20240229T12:00:00" becomes 45351.5.
                const Data dia = LerData(s.substr(0, 8));
                Hora h{};
                if (s.size() > 9) h = LerHora(s.substr(9));
                return Colocar(d, ParaDataHora(dia, h));
            }
            case TipoPacote::Binario: return Colocar(d, Base64(s));
        }
    } catch (const EErroPacote& e) {
        // The parsers do not know which field they read, so the error is raised again here with
        // the name appended. Exceptions of unrelated types pass through unchanged.
        throw EErroPacote(std::string(e.what()) + " (campo " + campo + ")");
    }
}

}  // namespace quodrel
