/*
 * Writes numbers by display formats such as "#,##0.00", with an optional second section for
 * negatives. Doubles take one of two paths that must give identical text: EscreverDireto builds it
 * from digits, and FormatarReal asks QLocale. LocaisNumero compares the two on samples when built
 * and turns the direct path on only if they all agree, so a change to one path needs the same
 * change in the other. Moeda values have their own overload, which works in integers throughout.
 */
#include "FormatoNumero.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quodrel {

// Splits the section that applies into prefix, number pattern and suffix. For ",0.00 %;-,0.00 %"
// and a negative value the prefix is "-", the suffix " %", with grouping, 2 decimals and
// sinalProprio true. Without a ';' a negative uses the sole section, and the caller must add the
// sign.
SecaoFormato LerSecaoFormato(std::string_view formato, bool negativo) {
    std::string_view secao = formato;
    bool proprio = false;
    if (const auto p = formato.find(';'); p != std::string_view::npos) {
        proprio = negativo;
        secao = negativo ? formato.substr(p + 1) : formato.substr(0, p);
    }
    size_t ini = 0;
    while (ini < secao.size() && std::string_view("#0,.").find(secao[ini]) == std::string_view::npos) ++ini;
    size_t fim = ini;
    while (fim < secao.size() && std::string_view("#0,.").find(secao[fim]) != std::string_view::npos) ++fim;
    const std::string_view padrao = secao.substr(ini, fim - ini);
    const auto ponto = padrao.find('.');
    return {secao.substr(0, ini), secao.substr(fim), padrao.find(',') != std::string_view::npos,
            ponto == std::string_view::npos ? 0 : static_cast<int>(padrao.size() - ponto - 1), proprio};
}

namespace {

QString Texto(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

bool Zero(const QString& texto) {
    // Goes by digit value rather than by '0', so digits of other scripts count too.
    return std::none_of(texto.begin(), texto.end(), [](QChar c) { return c.digitValue() > 0; });
}

QLocale LocalDaSecao(const QLocale& local, const SecaoFormato& s) {
    QLocale l = local;
    l.setNumberOptions(s.agrupar ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return l;
}

// LocalDe gives the locale to write a section with.
template <class LocalDe>
QString FormatarReal(double valor, std::string_view formato, const LocalDe& localDe) {
    const SecaoFormato s = LerSecaoFormato(formato, valor < 0);
    const QLocale& l = localDe(s);
    // A section with its own sign gets the magnitude, or the sign would appear twice.
    QString texto = l.toString(s.sinalProprio ? std::fabs(valor) : valor, 'f', s.decimais);
    if (std::signbit(valor) && Zero(texto)) {
        // -0.001 at two decimals comes here and starts again from 0.0 to get the positive section.
        // It recurses once, as 0.0 has no sign bit.
        if (s.sinalProprio) return FormatarReal(0.0, formato, localDe);
        if (texto.startsWith(l.negativeSign())) texto = texto.mid(l.negativeSign().size());
    }
    return Texto(s.prefixo) + texto + Texto(s.sufixo);
}

// The digits of v (finite, not negative) rounded to d decimals half away
// from zero, as the locale rounds: the exact value's digits, twenty past the
// last kept, decide (no double lies closer than that to a half without being
// one). False for more decimals than a display format asks.
struct Digitos {
    // The largest double has 309 integer digits, so these and the carry place fit.
    char inteiro[340];
    int nInteiro = 0;
    char fracao[16];
    int nFracao = 0;
    bool zero = true;
};
bool Arredondar(double v, int d, Digitos& r) {
    if (d < 0 || d > 12) return false;
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, d + 20);
    if (res.ec != std::errc()) return false;
    const char* inicio = buf;
    const char* ponto = std::find(inicio, static_cast<const char*>(res.ptr), '.');
    if (ponto == res.ptr || ponto - inicio + 1 > static_cast<int>(sizeof r.inteiro)) return false;
    // One place kept in front for a carry that adds a digit.
    r.inteiro[0] = '0';
    r.nInteiro = static_cast<int>(ponto - inicio) + 1;
    std::copy(inicio, ponto, r.inteiro + 1);
    r.nFracao = d;
    std::copy(ponto + 1, ponto + 1 + d, r.fracao);
    // The first dropped digit decides. 9.96875 at one decimal keeps "9" and drops a 6: the 9 turns
    // to 0 and the carry makes "09" into "10", giving 10.0. With no decimals the loop is skipped
    // and the carry goes straight to the integer part.
    if (ponto[1 + d] >= '5') {
        int i = d - 1;
        for (; i >= 0 && r.fracao[i] == '9'; --i) r.fracao[i] = '0';
        if (i >= 0) ++r.fracao[i];
        else {
            int k = r.nInteiro - 1;
            // Needs no lower bound: the spare leading '0' is no 9 and stops it.
            for (; r.inteiro[k] == '9'; --k) r.inteiro[k] = '0';
            ++r.inteiro[k];
        }
    }
    r.zero = std::all_of(r.inteiro, r.inteiro + r.nInteiro, [](char c) { return c == '0'; }) &&
             std::all_of(r.fracao, r.fracao + r.nFracao, [](char c) { return c == '0'; });
    return true;
}

bool Ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
void AcrescentarAscii(QString& destino, std::string_view s) {
    for (const char c : s) destino.append(QChar(static_cast<char16_t>(c)));
}

// FormatarReal's text written straight from the digits; false where that
// cannot be done (the caller then asks the locale).
bool EscreverDireto(double valor, std::string_view formato, const LocaisNumero& l, QString& destino) {
    if (!std::isfinite(valor)) return false;
    const SecaoFormato s = LerSecaoFormato(formato, valor < 0);
    // The affixes are copied byte by byte, which is right for ASCII only; others need the UTF-8
    // decoding in FormatarReal.
    if (!Ascii(s.prefixo) || !Ascii(s.sufixo)) return false;
    Digitos d;
    if (!Arredondar(std::fabs(valor), s.decimais, d)) return false;
    // A negative number that rounds to zero is written as zero, in the positive section.
    if (std::signbit(valor) && d.zero && s.sinalProprio) return EscreverDireto(0.0, formato, l, destino);
    destino.resize(0);
    AcrescentarAscii(destino, s.prefixo);
    if (valor < 0 && !s.sinalProprio && !d.zero) destino.append(l.menos);
    // Skips the spare place unless a carry filled it; 0.5 is held as "00" and still prints one
    // zero.
    const int primeiro = d.inteiro[0] == '0' && d.nInteiro > 1 ? 1 : 0;
    for (int i = primeiro; i < d.nInteiro; ++i) {
        // Counts the digits left to write: 1234567 gets a separator with 6 and with 3 to go, hence
        // 1,234,567.
        if (s.agrupar && i > primeiro && (d.nInteiro - i) % 3 == 0) destino.append(l.grupo);
        destino.append(QChar(static_cast<char16_t>(d.inteiro[i])));
    }
    if (d.nFracao > 0) {
        destino.append(l.ponto);
        for (int i = 0; i < d.nFracao; ++i) destino.append(QChar(static_cast<char16_t>(d.fracao[i])));
    }
    AcrescentarAscii(destino, s.sufixo);
    return true;
}

}  // namespace

LocaisNumero::LocaisNumero(const QLocale& local)
    : agrupado(LocalDaSecao(local, SecaoFormato{{}, {}, true, 0, false})), simples(LocalDaSecao(local, SecaoFormato{})) {
    ponto = agrupado.decimalPoint();
    grupo = agrupado.groupSeparator();
    menos = agrupado.negativeSign();
    // Digits are written as ASCII, so a locale with other digits keeps to QLocale.
    if (agrupado.zeroDigit() != QLatin1String("0")) return;
    // Written directly only where that gives the locale's own text.
    constexpr double kAmostras[] = {0.0,  -0.0,    7,         12,          123,    1234,   12345,
                                    123456, 1234567.891, -98765432.105, 0.125, -0.125, 2.5, -0.004, 999.995};
    constexpr std::string_view kFormatos[] = {"#,###,###,##0.00", "0", "0.00000 %", ",0.00 %;-,0.00 %", "#,##0"};
    QString direto;
    // EscreverDireto reads ponto, grupo and menos, so they are set before this. The reference text
    // comes from the QLocale overload, which does not depend on this object.
    for (const double v : kAmostras)
        for (const std::string_view f : kFormatos)
            if (!EscreverDireto(v, f, *this, direto) || direto != FormatarNumero(v, f, local)) return;
    escritaDireta = true;
}

void EscreverNumero(double valor, std::string_view formato, const LocaisNumero& locais, QString& destino) {
    if (locais.escritaDireta && EscreverDireto(valor, formato, locais, destino)) return;
    destino = FormatarReal(valor, formato, [&](const SecaoFormato& s) -> const QLocale& {
        return s.agrupar ? locais.agrupado : locais.simples;
    });
}

QString FormatarNumero(double valor, std::string_view formato, const QLocale& local) {
    // Holds the locale that the lambda returns by reference, so it must outlive the call to
    // FormatarReal.
    QLocale guardado;
    return FormatarReal(valor, formato, [&](const SecaoFormato& s) -> const QLocale& {
        guardado = LocalDaSecao(local, s);
        return guardado;
    });
}

QString FormatarNumero(double valor, std::string_view formato, const LocaisNumero& locais) {
    QString r;
    EscreverNumero(valor, formato, locais, r);
    return r;
}

QString FormatarNumero(Moeda valor, std::string_view formato, const QLocale& local) {
    const bool negativo = valor.escalado < 0;
    const SecaoFormato s = LerSecaoFormato(formato, negativo);
    const QLocale l = LocalDaSecao(local, s);
    // The magnitude as unsigned, so the lowest value has one too.
    uint64_t m = negativo ? 0 - static_cast<uint64_t>(valor.escalado) : static_cast<uint64_t>(valor.escalado);
    // The stored integer counts ten-thousandths, so at most 4 decimals carry information; zeros
    // fill those beyond.
    const int casas = std::min(s.decimais, 4);
    uint64_t divisor = 1;
    for (int i = casas; i < 4; ++i) divisor *= 10;
    // Rounds half away from zero on the magnitude: 12345678 at two decimals has divisor 100, and
    // the remainder 78 lifts 123456 to 123457, written as 1234 and 57.
    m = m / divisor + (divisor > 1 && m % divisor >= divisor / 2 ? 1 : 0);
    // An amount of -40 ten-thousandths at two decimals rounds to zero, so it is written without a
    // sign and in the positive section.
    if (negativo && m == 0) return FormatarNumero(Moeda{}, formato, local);
    uint64_t potencia = 1;
    for (int i = 0; i < casas; ++i) potencia *= 10;
    QString texto = l.toString(static_cast<qulonglong>(m / potencia));
    if (s.decimais > 0)
        texto += l.decimalPoint() + QString::number(m % potencia).rightJustified(casas, u'0') +
                 QString(s.decimais - casas, u'0');
    if (negativo && !s.sinalProprio) texto = l.negativeSign() + texto;
    return Texto(s.prefixo) + texto + Texto(s.sufixo);
}

// Spells 0 to 100 in words, with masculine forms, and writes larger numbers in digits: 21 is
// "vinte e um", 101 is "101".
QString NumeroPorExtenso(size_t n) {
    static const char* const unidades[] = {"zero",   "um",     "dois",     "três",      "quatro",
                                           "cinco",  "seis",   "sete",     "oito",      "nove",
                                           "dez",    "onze",   "doze",     "treze",     "catorze",
                                           "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
    static const char* const dezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta",
                                          "oitenta", "noventa"};
    if (n < 20) return QString::fromUtf8(unidades[n]);
    // This test and the next come before the tens lookup, since 100 / 10 would index past the
    // table's ten entries.
    if (n == 100) return QStringLiteral("cem");
    if (n > 100) return QString::number(n);
    QString r = QString::fromUtf8(dezenas[n / 10]);
    if (n % 10) r += QStringLiteral(" e ") + QString::fromUtf8(unidades[n % 10]);
    return r;
}

}  // namespace quodrel
