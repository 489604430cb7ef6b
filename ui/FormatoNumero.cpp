/*
 * Turns a number into text in three steps: choose the format's section by sign, split it into
 * prefix, digit pattern and suffix, then let QLocale write the digits between the two literals.
 */
#include "FormatoNumero.h"

#include <cmath>

namespace quodrel {

QString FormatarNumero(double valor, std::string_view formato, const QLocale& local) {
    std::string_view secao = formato;
    bool negativoProprio = false;
    if (const auto p = formato.find(';'); p != std::string_view::npos) {
        // The negative section brings its own sign, so the number is written by its absolute
        // value: -3.5 with ",0.00 %;-,0.00 %" gives prefix "-", "3.50" and " %". Zero takes the
        // first section.
        if (valor < 0) {
            secao = formato.substr(p + 1);
            negativoProprio = true;
        } else {
            secao = formato.substr(0, p);
        }
    }
    // Leading literal (a minus sign in the negative section), the digit
    // pattern, then the literal suffix.
    size_t ini = 0;
    while (ini < secao.size() && std::string_view("#0,.").find(secao[ini]) == std::string_view::npos) ++ini;
    size_t fim = ini;
    while (fim < secao.size() && std::string_view("#0,.").find(secao[fim]) != std::string_view::npos) ++fim;
    const std::string_view padrao = secao.substr(ini, fim - ini);
    const bool agrupar = padrao.find(',') != std::string_view::npos;
    const auto ponto = padrao.find('.');
    // In "#,##0.00" the point is at index 5 of 8 characters, which leaves 8 - 5 - 1 = 2 decimals.
    const int decimais = ponto == std::string_view::npos ? 0 : static_cast<int>(padrao.size() - ponto - 1);
    QLocale l = local;
    l.setNumberOptions(agrupar ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    QString texto = l.toString(negativoProprio ? std::fabs(valor) : valor, 'f', decimais);
    // A small negative can round to zero: -0.001 with two decimals would read "-0.00", so the sign
    // is dropped.
    if (texto.startsWith('-') && l.toDouble(texto.mid(1)) == 0) texto = texto.mid(1);
    return QString::fromUtf8(secao.substr(0, ini).data(), static_cast<int>(ini)) + texto +
           QString::fromUtf8(secao.substr(fim).data(), static_cast<int>(secao.size() - fim));
}

}  // namespace quodrel
