#pragma once
// A number as the ranking's CSV writes it: plain digits without an exponent,
// a comma before the decimals, and fourteen significant digits at most. A
// spreadsheet keeps fifteen, but on the results' sums of cents the fifteenth
// carries the sums' rounding (3504811.340000006 would read 3504811,34000001);
// fourteen keep every cent of any amount below a trillion and drop that noise
// (3504811,34; 79.39999999999999 reads 79,4).
#include <string>

namespace quodrel {

// Appends v's text to saida; nothing for a value that is not finite.
void NumeroCsv(double v, std::string& saida);

}  // namespace quodrel
