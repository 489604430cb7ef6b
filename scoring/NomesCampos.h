#pragma once
// The results' fields in the manager's words: for every column of QUODREL and
// every calculated field, its name written out ("Meta de venda — Bike") and
// what it is, for tooltips, the explanation, the change history and the
// statements. The grid's short captions stay where they are (the catalogue,
// CamposPremiacao); these are the words behind them.
#include <string>
#include <string_view>

#include "IndiceIndicador.h"

namespace quodrel {

struct DescricaoCampo {
    std::string nome;       // "Venda do trimestre — Bike"
    std::string descricao;  // one sentence: what the figure is and where it comes from
};

// The words of a field of the results dataset (a QUODREL column or a
// calculated field); nullptr for any other name.
const DescricaoCampo* DescricaoDoCampo(std::string_view campo);

// The field's name written out; the field's own name when it has none.
std::string NomeDoCampo(std::string_view campo);

// An indicator's two figures by their names written out, for a formula told
// in the manager's words.
NomesFiguras NomesDasFiguras(const Indicador& ind);

}  // namespace quodrel
