#pragma once
// The results dataset's fields: QUODREL's columns and the calculated ones,
// with the captions and display formats the catalogue gives them.
#include <string_view>

namespace quodrel {

class TDataSetMemoria;

struct RotuloCampo {
    std::string_view rotulo;
    std::string_view formato;
};
// The caption and format of a field of the results; empty for one without.
RotuloCampo RotuloDoCampo(std::string_view campo);

void DefinirCamposPremiacao(TDataSetMemoria& ds);

}  // namespace quodrel
