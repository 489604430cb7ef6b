#pragma once
#include <QLocale>
#include <QString>

#include "scoring/MoedaFixa.h"

namespace quodrel {

enum class LeituraMoeda : uint8_t {
    Numero,       // the text is a number
    NaoNumero,    // it is not one (yet): empty, a lone sign, misplaced separators
    ForaDaFaixa   // a number the 64 bits with four decimals cannot hold
};

struct ResultadoLeitura {
    LeituraMoeda estado = LeituraMoeda::NaoNumero;
    Moeda valor;
};

// Reads a number written in the locale: an optional sign, the integer part
// plain ("1234") or grouped by threes with the locale's group separator
// ("1.234" in pt_BR), then the locale's decimal point and the decimals. More
// than four decimals round to four, a tie to the even one, from the digits
// themselves. Surrounding blanks are ignored; anything else is not a number.
ResultadoLeitura LerMoeda(const QString& texto, const QLocale& local);

}  // namespace quodrel
