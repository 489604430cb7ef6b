#include "Valor.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace quodrel {

namespace {
// Days from 0000-03-01 based civil algorithm (H. Hinnant), shifted so that
// 1899-12-30 is day 0.

int64_t DiasDesdeEpocaCivil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;  // days since 1970-01-01
}

DataCivil CivilDeDias(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

const int64_t kDia1899 = DiasDesdeEpocaCivil(1899, 12, 30);
}  // namespace

Data DataDe(int ano, int mes, int dia) {
    return Data{static_cast<int32_t>(DiasDesdeEpocaCivil(ano, static_cast<unsigned>(mes),
                                                         static_cast<unsigned>(dia)) -
                                     kDia1899)};
}

DataCivil Civil(Data d) { return CivilDeDias(d.serial + kDia1899); }

bool AnoBissexto(int ano) { return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0; }

int DiasNoMes(int ano, int mes) {
    static constexpr int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return mes == 2 && AnoBissexto(ano) ? 29 : dias[mes - 1];
}

int DiaDoAno(Data d) { return d.serial - DataDe(Civil(d).ano, 1, 1).serial + 1; }

DataHora ParaDataHora(Data d, Hora h) {
    return DataHora{d.serial + h.decimilesimos / 864000000.0};
}

Data DataDeDataHora(DataHora dh) { return Data{static_cast<int32_t>(std::floor(dh.valor))}; }

Hora HoraDeDataHora(DataHora dh) {
    const double frac = dh.valor - std::floor(dh.valor);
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
double TextoParaReal(const std::string& s) {
    double v = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    while (b < e && *b == ' ') ++b;
    while (e > b && e[-1] == ' ') --e;
    if (b == e) return 0;
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e) throw std::invalid_argument("'" + s + "' não é um valor numérico válido");
    return v;
}
}  // namespace

double Valor::ComoReal() const {
    struct V {
        double operator()(std::monostate) const { return 0; }
        double operator()(int64_t i) const { return static_cast<double>(i); }
        double operator()(double d) const { return d; }
        double operator()(const std::string& s) const { return TextoParaReal(s); }
        double operator()(Data d) const { return d.serial; }
        double operator()(DataHora d) const { return d.valor; }
        double operator()(Hora h) const { return h.decimilesimos / 864000000.0; }
    };
    return std::visit(V{}, v_);
}

int64_t Valor::ComoInteiro() const {
    if (const auto* i = std::get_if<int64_t>(&v_)) return *i;
    if (Nulo()) return 0;
    // Reals become integers the way the platform rounds them: halves to even.
    return static_cast<int64_t>(std::nearbyint(ComoReal()));
}

std::string Valor::ComoTexto() const {
    struct V {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return RealParaTextoCurto(d); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(Data d) const { return FormatarDataISO(d); }
        std::string operator()(DataHora d) const {
            const auto h = HoraDeDataHora(d).decimilesimos / 10000;
            char buf[16];
            std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", h / 3600, h / 60 % 60, h % 60);
            return FormatarDataISO(DataDeDataHora(d)) + buf;
        }
        std::string operator()(Hora hr) const {
            const auto h = hr.decimilesimos / 10000;
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h / 3600, h / 60 % 60, h % 60);
            return buf;
        }
    };
    return std::visit(V{}, v_);
}

Data Valor::ComoData() const {
    if (const auto* d = std::get_if<Data>(&v_)) return *d;
    if (const auto* d = std::get_if<DataHora>(&v_)) return DataDeDataHora(*d);
    return Data{static_cast<int32_t>(std::floor(ComoReal()))};
}

DataHora Valor::ComoDataHora() const {
    if (const auto* d = std::get_if<DataHora>(&v_)) return *d;
    if (const auto* d = std::get_if<Data>(&v_)) return ParaDataHora(*d);
    return DataHora{ComoReal()};
}

namespace {
int CompararTexto(const std::string& a, const std::string& b, bool ignorarCaixa) {
    if (!ignorarCaixa) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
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
        return CompararTexto(std::get<std::string>(a.Bruto()), std::get<std::string>(b.Bruto()),
                             ignorarCaixa);
    if (a.Inteiro() && b.Inteiro()) {
        const auto x = std::get<int64_t>(a.Bruto()), y = std::get<int64_t>(b.Bruto());
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.Texto() || b.Texto()) return CompararTexto(a.ComoTexto(), b.ComoTexto(), ignorarCaixa);
    const double x = a.ComoReal(), y = b.ComoReal();
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::string RealParaTextoCurto(double v) {
    // Plain decimals in the usual range (as a spreadsheet reads them), the
    // exponent form only for very large or very small magnitudes.
    char buf[400];
    const double a = std::fabs(v);
    const bool fixo = a == 0 || (a >= 1e-6 && a < 1e21);
    auto [p, ec] = fixo ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                        : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, p);
}

}  // namespace quodrel
