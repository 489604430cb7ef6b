#include "FormatoNumero.h"

#include <algorithm>
#include <cmath>

namespace quodrel {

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
    QString texto = l.toString(s.sinalProprio ? std::fabs(valor) : valor, 'f', s.decimais);
    if (std::signbit(valor) && Zero(texto)) {
        if (s.sinalProprio) return FormatarReal(0.0, formato, localDe);
        if (texto.startsWith(l.negativeSign())) texto = texto.mid(l.negativeSign().size());
    }
    return Texto(s.prefixo) + texto + Texto(s.sufixo);
}

}  // namespace

LocaisNumero::LocaisNumero(const QLocale& local)
    : agrupado(LocalDaSecao(local, SecaoFormato{{}, {}, true, 0, false})), simples(LocalDaSecao(local, SecaoFormato{})) {}

QString FormatarNumero(double valor, std::string_view formato, const QLocale& local) {
    QLocale guardado;
    return FormatarReal(valor, formato, [&](const SecaoFormato& s) -> const QLocale& {
        guardado = LocalDaSecao(local, s);
        return guardado;
    });
}

QString FormatarNumero(double valor, std::string_view formato, const LocaisNumero& locais) {
    return FormatarReal(valor, formato, [&](const SecaoFormato& s) -> const QLocale& {
        return s.agrupar ? locais.agrupado : locais.simples;
    });
}

QString FormatarNumero(Moeda valor, std::string_view formato, const QLocale& local) {
    const bool negativo = valor.escalado < 0;
    const SecaoFormato s = LerSecaoFormato(formato, negativo);
    const QLocale l = LocalDaSecao(local, s);
    // The magnitude as unsigned, so the lowest value has one too.
    uint64_t m = negativo ? 0 - static_cast<uint64_t>(valor.escalado) : static_cast<uint64_t>(valor.escalado);
    const int casas = std::min(s.decimais, 4);
    uint64_t divisor = 1;
    for (int i = casas; i < 4; ++i) divisor *= 10;
    m = m / divisor + (divisor > 1 && m % divisor >= divisor / 2 ? 1 : 0);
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

QString NumeroPorExtenso(size_t n) {
    static const char* const unidades[] = {"zero",   "um",     "dois",     "três",      "quatro",
                                           "cinco",  "seis",   "sete",     "oito",      "nove",
                                           "dez",    "onze",   "doze",     "treze",     "catorze",
                                           "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
    static const char* const dezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta",
                                          "oitenta", "noventa"};
    if (n < 20) return QString::fromUtf8(unidades[n]);
    if (n == 100) return QStringLiteral("cem");
    if (n > 100) return QString::number(n);
    QString r = QString::fromUtf8(dezenas[n / 10]);
    if (n % 10) r += QStringLiteral(" e ") + QString::fromUtf8(unidades[n % 10]);
    return r;
}

}  // namespace quodrel
