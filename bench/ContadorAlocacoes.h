#pragma once
// Every heap allocation of the process, counted: the benchmark binaries that
// link ContadorAlocacoes.cpp replace the C allocator's entry points (which
// operator new and Qt's containers both end in) with ones that count.
#include <cstdint>

namespace quodrel::bench {

// False where allocations cannot be counted (a sanitizer owns the allocator).
bool ContandoAlocacoes();
// Allocations so far, on every thread.
int64_t Alocacoes();

}  // namespace quodrel::bench
