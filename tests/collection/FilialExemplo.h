#pragma once
// A branch database with a handful of rows of every kind the collection reads.
#include <string>

namespace quodrel::teste {

// Branch A, quarter 2 of 2024 (see the expected figures where it is used).
void PreencherFilialA(const std::string& banco);

// Makes the accounts-payable statements of a branch run until they are
// cancelled; each one that starts first counts itself in the sequence MARCA
// (outside any transaction), so that a test knows it is running.
void TornarFilialLenta(const std::string& banco);
// How many slow statements have started on the branch.
int MarcasDeLentidao(const std::string& banco);

}  // namespace quodrel::teste
