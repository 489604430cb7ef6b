#pragma once
#include <QLocale>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace quodrel {

// A value with exactly four decimals, kept as a whole number of
// ten-thousandths: what the currency edits hold. No double ever stands in
// between, so what is typed is what is kept.
struct Moeda {
    int64_t escalado = 0;  // the value times 10000

    friend constexpr auto operator<=>(Moeda, Moeda) = default;
};

inline constexpr int64_t kEscalaMoeda = 10000;

// The double's exact value rounded to the nearest ten-thousandth, a tie to the
// even one: 1.03125 gives 1.0312, 1.09375 gives 1.0938, 2.5 stays 2.5. The
// product by 10000 is not rounded first, so 0.00035 (a double just below the
// tie) gives 0.0003. Nothing for a NaN, an infinity or a value beyond
// ±922337203685477.5807.
std::optional<Moeda> MoedaDeReal(double valor);

// The double nearest to the value (exact division up to 2^53 ten-thousandths,
// some 900 billion; beyond that within one unit of the last place).
double RealDeMoeda(Moeda valor);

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
