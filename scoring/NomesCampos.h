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

struct Indicador;

// An indicator's index written with the names of its figures ("Venda do
// trimestre — Bike × 100 / Meta de venda — Bike"), as the scoring takes it
// for figures that divide.
std::string FormulaEmPalavras(const Indicador& ind);

// How the results grid colours an indicator's cells, in one sentence.
std::string RegraDaCor(const Indicador& ind);

// What the change history records besides the results' fields, in the
// manager's words: a column of CONFIG_QUODREL or PESOS_QUODREL ("AZUL" is
// "Limite azul", "PESO1" is "Peso — Vendas Bike"), the count of a key's rows
// and a collection run's branches; and a threshold key ("VENDAS_BIKE" is
// "Vendas Bike", "PESOS" the weights' row). The name itself when it has none.
std::string NomeDoParametro(std::string_view coluna);
std::string NomeDaChave(std::string_view chave);

// An indicator's two figures by their names written out, for a formula told
// in the manager's words.
NomesFiguras NomesDasFiguras(const Indicador& ind);

}  // namespace quodrel
