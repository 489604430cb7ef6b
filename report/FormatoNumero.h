#pragma once
#include <QLocale>
#include <QString>
#include <string_view>

#include "scoring/MoedaFixa.h"

namespace quodrel {

// The module's display formats ("#,###,###,##0.00", "0.00 %",
// ",0.00 %;-,0.00 %", ",0.00000", "0", ...), written with the locale's
// separators: a comma in the pattern asks for grouping, the digits after the
// point are the decimals, what stands before and after the digits is written
// as it stands, and a second section after ";" is used for negative numbers
// (their sign then comes from the section's own text). A number that rounds
// to zero shows no sign.

// One section of a format, read.
struct SecaoFormato {
    std::string_view prefixo;
    std::string_view sufixo;
    bool agrupar = false;
    int decimais = 0;
    bool sinalProprio = false;  // the negative section: the magnitude is written after its own text
};
SecaoFormato LerSecaoFormato(std::string_view formato, bool negativo);

QString FormatarNumero(double valor, std::string_view formato, const QLocale& local = QLocale());

// A locale prepared once with and without group separators, for formatting
// many numbers without copying a locale for each.
struct LocaisNumero {
    explicit LocaisNumero(const QLocale& local = QLocale());
    QLocale agrupado;
    QLocale simples;
    // Its signs, read once, and whether its numbers are plain ones (the
    // digits 0 to 9, groups of three) that can be written without asking the
    // locale for each: checked against the locale on a set of numbers.
    QString ponto, grupo, menos;
    bool escritaDireta = false;
};
QString FormatarNumero(double valor, std::string_view formato, const LocaisNumero& locais);
// The same text written into destino, whose storage is kept: once it has
// grown enough, a number of a plain locale is written without allocating.
void EscreverNumero(double valor, std::string_view formato, const LocaisNumero& locais, QString& destino);

// Exact from the ten-thousandths: every digit kept, extra decimals written as
// zeros, fewer decimals rounded half away from zero (1.0050 with two decimals
// shows 1.01).
QString FormatarNumero(Moeda valor, std::string_view formato, const QLocale& local = QLocale());

// A count written out in Portuguese words, as a text says how many things of
// a masculine noun there are ("dezenove", "vinte e um"); digits from 101 on.
QString NumeroPorExtenso(size_t n);

}  // namespace quodrel
