#pragma once
// How a quarter is named to the user, in every message, title and caption.
#include <string>

namespace quodrel {

// "4º Trimestre de 2026".
inline std::string NomeTrimestre(int trimestre, int ano) {
    return std::to_string(trimestre) + "º Trimestre de " + std::to_string(ano);
}

}  // namespace quodrel
