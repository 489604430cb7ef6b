#pragma once
#include <QLocale>
#include <QString>
#include <string_view>

namespace quodrel {

// Formats a number by one of the module's display formats ("#,###,###,##0.00",
// "#,###,###,##0.00 %", ",0.00 %;-,0.00 %", "0.0000"), with the locale's
// separators: a comma in the pattern asks for grouping, the digits after the
// point are the decimals, what follows the digits is written as it stands, and
// a second section after ";" is used for negative numbers.
QString FormatarNumero(double valor, std::string_view formato, const QLocale& local = QLocale());

}  // namespace quodrel
