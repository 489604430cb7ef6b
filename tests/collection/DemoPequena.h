#pragma once
// Small demo databases for the collection's tests, their "today" 15 June 2024.
#include <string>
#include <vector>

#include "collection/ColetarTrimestre.h"

namespace quodrel::teste {

std::string NovaDemo(int pedidosPorAno, int anos, int trimestresColetados = 0);
// The branches of a central database as FILIAIS_PF lists them.
std::vector<FilialCadastro> FiliaisDe(const std::string& central);

}  // namespace quodrel::teste
