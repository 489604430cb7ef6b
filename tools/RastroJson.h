#pragma once
// The explanation of a row as JSON, for the command line.
#include <nlohmann/json.hpp>
#include <string>

#include "scoring/RastroCalculo.h"

namespace quodrel {

// {"filial", "trimestre", "ano", "indicadores": [...], "conceito",
//  "premiacao": {"financeiro", "administrador", "total"}, "falha"}; null
// wherever the row's calculation stopped before the value.
nlohmann::ordered_json RastroComoJson(const RastroLinha& r, const std::string& filial, int trimestre, int ano);

}  // namespace quodrel
