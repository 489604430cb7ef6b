/*
 * Replaces the C allocation functions with wrappers that bump a shared counter and pass the
 * request to glibc. With QUODREL_CONTAR_BYTES, each wrapper also adds or subtracts the block's
 * usable size, from which the peak is kept. Without QUODREL_CONTAR_ALOCACOES nothing is replaced
 * and the query functions return constants.
 */
#include "ContadorAlocacoes.h"

#include <atomic>

#ifdef QUODREL_CONTAR_ALOCACOES
#include <malloc.h>

#include <cerrno>
#include <cstddef>
#include <new>

namespace {
// Constant-initialised, so it is ready for allocations made before main; relaxed order is enough
// for a plain tally.
std::atomic<int64_t> gAlocacoes{0};
inline void Contar() { gAlocacoes.fetch_add(1, std::memory_order_relaxed); }

#ifdef QUODREL_CONTAR_BYTES
std::atomic<int64_t> gBytes{0}, gPico{0};
inline void Somar(void* p) {
    if (!p) return;
    // fetch_add returns the old total, so the size is added again: 100 in use plus a 24-byte block
    // gives 124.
    const int64_t agora = gBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed) +
                          static_cast<int64_t>(malloc_usable_size(p));
    int64_t pico = gPico.load(std::memory_order_relaxed);
    // A failed exchange reloads pico, so the loop ends once this thread stores its total or
    // another has stored one at least as high.
    while (agora > pico && !gPico.compare_exchange_weak(pico, agora, std::memory_order_relaxed)) {
    }
}
inline void Tirar(void* p) {
    if (p) gBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
}
#else
inline void Somar(void*) {}
inline void Tirar(void*) {}
#endif
}  // namespace

// glibc's own allocator under its internal names: the replacements below
// count and hand over.
extern "C" {
void* __libc_malloc(size_t);
void __libc_free(void*);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

void* malloc(size_t n) {
    Contar();
    void* p = __libc_malloc(n);
    Somar(p);
    return p;
}
void free(void* p) {
    // Must come before the release, while the block's size can still be read.
    Tirar(p);
    __libc_free(p);
}
void* calloc(size_t n, size_t t) {
    Contar();
    void* p = __libc_calloc(n, t);
    Somar(p);
    return p;
}
void* realloc(void* p, size_t n) {
    Contar();
    // Subtracted first because the old block may be gone after the call. A resize counts as one
    // allocation, even in place.
    Tirar(p);
    void* r = __libc_realloc(p, n);
    // A failed realloc keeps the old block.
    Somar(r || n == 0 ? r : p);
    return r;
}
void* memalign(size_t a, size_t n) {
    Contar();
    void* p = __libc_memalign(a, n);
    Somar(p);
    return p;
}
void* aligned_alloc(size_t a, size_t n) {
    Contar();
    void* p = __libc_memalign(a, n);
    Somar(p);
    return p;
}
int posix_memalign(void** r, size_t a, size_t n) {
    Contar();
    void* p = __libc_memalign(a, n);
    // The attempt stays counted, but no bytes are added and *r is left untouched.
    if (!p) return ENOMEM;
    Somar(p);
    *r = p;
    return 0;
}
}

namespace quodrel::bench {
bool ContandoAlocacoes() { return true; }
int64_t Alocacoes() { return gAlocacoes.load(std::memory_order_relaxed); }
#ifdef QUODREL_CONTAR_BYTES
int64_t BytesEmUso() { return gBytes.load(std::memory_order_relaxed); }
int64_t PicoDeBytes() { return gPico.load(std::memory_order_relaxed); }
// Restarts from the bytes in use, not 0, since blocks still held belong to the next peak.
void ReiniciarPico() { gPico.store(gBytes.load(std::memory_order_relaxed), std::memory_order_relaxed); }
#else
int64_t BytesEmUso() { return 0; }
int64_t PicoDeBytes() { return 0; }
void ReiniciarPico() {}
#endif
}  // namespace quodrel::bench

#else

namespace quodrel::bench {
bool ContandoAlocacoes() { return false; }
int64_t Alocacoes() { return 0; }
int64_t BytesEmUso() { return 0; }
int64_t PicoDeBytes() { return 0; }
void ReiniciarPico() {}
}  // namespace quodrel::bench

#endif
