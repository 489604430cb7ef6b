/*
 * Converts, formats and compares database values and the calendar types behind them. Dates become
 * day counts and come back through two inverse calendar functions; a date with a time is that
 * count plus a fraction of a day. A Valor is raw bytes read according to its kind, so PorTexto,
 * which stores texts, and TextoBruto, which reads them, must agree on the layout. The Como
 * functions convert on demand and CompararValores builds on them, while operator== is stricter and
 * converts nothing.
 */
#include "Valor.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace quodrel {

namespace {
// Days from 0000-03-01 based civil algorithm (H. Hinnant), shifted so that
// 1899-12-30 is day 0.

constexpr int64_t DiasDesdeEpocaCivil(int y, unsigned m, unsigned d) {
    // Years start in March here, so a leap day is the last day of its year; January and February
    // belong to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // gives -400 / 400 = -1, which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 is the days before each month: 0, 31, 61, 92.
    // January is month 10, so 1 January is day 1532 / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;  // days since 1970-01-01
}

DataCivil CivilDeDias(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the era's last day, 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400, outside the era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Constant, so that a date made during static initialisation elsewhere is right.
constexpr int64_t kDia1899 = DiasDesdeEpocaCivil(1899, 12, 30);
}  // namespace

// Checks nothing: a day past the month's end runs into the next month, so 30 February 2023 gives 2
// March. 1 January 1900 has serial 2.
Data DataDe(int ano, int mes, int dia) {
    return Data{static_cast<int32_t>(DiasDesdeEpocaCivil(ano, static_cast<unsigned>(mes),
                                                         static_cast<unsigned>(dia)) -
                                     kDia1899)};
}

DataCivil Civil(Data d) { return CivilDeDias(d.serial + kDia1899); }

bool AnoBissexto(int ano) { return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0; }

// The month must be 1 to 12, since it indexes the table directly.
int DiasNoMes(int ano, int mes) {
    static constexpr int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return mes == 2 && AnoBissexto(ano) ? 29 : dias[mes - 1];
}

int DiaDoAno(Data d) { return d.serial - DataDe(Civil(d).ano, 1, 1).serial + 1; }

DataHora ParaDataHora(Data d, Hora h) {
    return DataHora{d.serial + h.decimilesimos / 864000000.0};
}

// Rounds down, not toward zero, because the time is always added forward from the day: -0.25 is
// 18:00 of day -1, not a moment of day 0.
Data DataDeDataHora(DataHora dh) { return Data{static_cast<int32_t>(std::floor(dh.valor))}; }

Hora HoraDeDataHora(DataHora dh) {
    const double frac = dh.valor - std::floor(dh.valor);
    // The fraction is seldom exact in binary, so it is rounded to the nearest unit; truncating
    // could lose one.
    return Hora{static_cast<int32_t>(std::llround(frac * 864000000.0))};
}

std::string FormatarDataSQL(Data d) {
    const auto c = Civil(d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", c.mes, c.dia, c.ano);
    return buf;
}

std::string FormatarDataISO(Data d) {
    const auto c = Civil(d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.ano, c.mes, c.dia);
    return buf;
}

namespace {
// Drops blanks at both ends and reads empty text as 0. The whole remainder must be a number with a
// point in any locale: "1,5" stops at the comma and throws.
double TextoParaReal(std::string_view s) {
    double v = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    while (b < e && *b == ' ') ++b;
    while (e > b && e[-1] == ' ') --e;
    if (b == e) return 0;
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e) throw std::invalid_argument("'" + std::string(s) + "' não é um valor numérico válido");
    return v;
}
}  // namespace

void Valor::PorTexto(std::string_view t) {
    // An empty text is stored as a short text of length 0, which is not the same as a null.
    if (t.size() <= kCurto) {
        if (!t.empty()) std::memcpy(b_.data(), t.data(), t.size());
        b_[kCurto] = static_cast<char>(t.size());
        tipo_ = kTextoCurto;
        return;
    }
    const size_t n = t.size();
    // The block holds the length, then the bytes with no terminator, as TextoBruto reads it. A
    // 15-byte text is the first that needs it.
    char* p = new char[sizeof n + n];
    std::memcpy(p, &n, sizeof n);
    std::memcpy(p + sizeof n, t.data(), n);
    // Overwrites the payload without freeing it. The copy constructor relies on this: it has just
    // copied the other value's pointer, which must stay with its owner.
    Por(p);
    tipo_ = kTextoLongo;
}

Valor::Variante Valor::Bruto() const {
    switch (tipo_) {
        case kInteiro: return Ler<int64_t>();
        case kReal: return Ler<double>();
        case kTextoCurto:
        case kTextoLongo: return std::string(TextoBruto());
        case kData: return Data{Ler<int32_t>()};
        case kDataHora: return DataHora{Ler<double>()};
        case kHora: return Hora{Ler<int32_t>()};
        default: return std::monostate{};
    }
}

bool operator==(const Valor& a, const Valor& b) {
    // Equality needs the same kind, so integer 1 differs from real 1.0 although CompararValores
    // returns 0 for them. Two nulls are equal.
    if (a.Texto() || b.Texto()) return a.Texto() && b.Texto() && a.TextoBruto() == b.TextoBruto();
    if (a.tipo_ != b.tipo_) return false;
    switch (a.tipo_) {
        case Valor::kInteiro: return a.Ler<int64_t>() == b.Ler<int64_t>();
        case Valor::kReal:
        case Valor::kDataHora: return a.Ler<double>() == b.Ler<double>();
        case Valor::kData:
        case Valor::kHora: return a.Ler<int32_t>() == b.Ler<int32_t>();
        default: return true;
    }
}

double Valor::ComoReal() const {
    switch (tipo_) {
        case kInteiro: return static_cast<double>(Ler<int64_t>());
        case kReal:
        case kDataHora: return Ler<double>();
        case kTextoCurto:
        case kTextoLongo: return TextoParaReal(TextoBruto());
        case kData: return Ler<int32_t>();
        case kHora: return Ler<int32_t>() / 864000000.0;
        default: return 0;
    }
}

int64_t Valor::ComoInteiro() const {
    // Integers skip the trip through double, which would lose digits above 2^53.
    if (tipo_ == kInteiro) return Ler<int64_t>();
    if (Nulo()) return 0;
    // Reals become integers the way the platform rounds them: halves to even.
    return static_cast<int64_t>(std::nearbyint(ComoReal()));
}

std::string Valor::ComoTexto() const {
    switch (tipo_) {
        case kInteiro: return std::to_string(Ler<int64_t>());
        case kReal: return RealParaTextoCurto(Ler<double>());
        case kTextoCurto:
        case kTextoLongo: return std::string(TextoBruto());
        case kData: return FormatarDataISO(Data{Ler<int32_t>()});
        case kDataHora: {
            const DataHora d{Ler<double>()};
            // Whole seconds only; the remainder is dropped. 3661 seconds print as 01:01:01.
            const auto h = HoraDeDataHora(d).decimilesimos / 10000;
            char buf[16];
            std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", h / 3600, h / 60 % 60, h % 60);
            return FormatarDataISO(DataDeDataHora(d)) + buf;
        }
        case kHora: {
            const auto h = Ler<int32_t>() / 10000;
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h / 3600, h / 60 % 60, h % 60);
            return buf;
        }
        default: return {};
    }
}

Data Valor::ComoData() const {
    if (tipo_ == kData) return Data{Ler<int32_t>()};
    if (tipo_ == kDataHora) return DataDeDataHora(DataHora{Ler<double>()});
    // Any other kind is taken as a day count, so a null gives 30 December 1899. Text must be a
    // number: "2024-01-01" throws instead of being parsed as a date.
    return Data{static_cast<int32_t>(std::floor(ComoReal()))};
}

DataHora Valor::ComoDataHora() const {
    if (tipo_ == kDataHora) return DataHora{Ler<double>()};
    if (tipo_ == kData) return ParaDataHora(Data{Ler<int32_t>()});
    return DataHora{ComoReal()};
}

namespace {
int CompararTexto(std::string_view a, std::string_view b, bool ignorarCaixa) {
    if (!ignorarCaixa) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        // Folds to upper case, which affects the order as well: '_' sorts after every letter here,
        // but before the lower-case ones when case counts.
        if (ca >= 'a' && ca <= 'z') ca -= 32;
        if (cb >= 'a' && cb <= 'z') cb -= 32;
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
}  // namespace

int CompararValores(const Valor& a, const Valor& b, bool ignorarCaixa) {
    if (a.Nulo() || b.Nulo()) return a.Nulo() == b.Nulo() ? 0 : (a.Nulo() ? -1 : 1);
    if (a.Texto() && b.Texto())
        return CompararTexto(a.TextoBruto(), b.TextoBruto(), ignorarCaixa);
    if (a.Inteiro() && b.Inteiro()) {
        const auto x = a.ComoInteiro(), y = b.ComoInteiro();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // When only one side is text the other is compared by its text form, so 10 comes before "9".
    if (a.Texto() || b.Texto()) return CompararTexto(a.ComoTexto(), b.ComoTexto(), ignorarCaixa);
    // Dates take part as day counts: a date with serial 2 equals the integer 2 and precedes 2.25.
    const double x = a.ComoReal(), y = b.ComoReal();
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::string RealParaTextoCurto(double v) {
    // Plain decimals in the usual range (as a spreadsheet reads them), the
    // exponent form only for very large or very small magnitudes.
    char buf[400];
    const double a = std::fabs(v);
    // 0.000001 and 1500 are written out in full, while 1e21 becomes "1e+21". In this range the
    // fixed form fits easily in the buffer, so ec is not examined.
    const bool fixo = a == 0 || (a >= 1e-6 && a < 1e21);
    auto [p, ec] = fixo ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                        : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, p);
}

}  // namespace quodrel
