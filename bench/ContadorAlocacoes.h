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

// Where QUODREL_CONTAR_BYTES is defined too: the bytes the heap holds for the
// program now, and the most it held since the last ReiniciarPico (what the
// heap handed out, malloc_usable_size, not what was asked). 0 elsewhere.
int64_t BytesEmUso();
int64_t PicoDeBytes();
void ReiniciarPico();

}  // namespace quodrel::bench
