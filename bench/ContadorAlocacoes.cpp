#include "ContadorAlocacoes.h"

#include <atomic>

#ifdef QUODREL_CONTAR_ALOCACOES
#include <cerrno>
#include <cstddef>
#include <new>

namespace {
std::atomic<int64_t> gAlocacoes{0};
inline void Contar() { gAlocacoes.fetch_add(1, std::memory_order_relaxed); }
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
    return __libc_malloc(n);
}
void free(void* p) { __libc_free(p); }
void* calloc(size_t n, size_t t) {
    Contar();
    return __libc_calloc(n, t);
}
void* realloc(void* p, size_t n) {
    Contar();
    return __libc_realloc(p, n);
}
void* memalign(size_t a, size_t n) {
    Contar();
    return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
    Contar();
    return __libc_memalign(a, n);
}
int posix_memalign(void** r, size_t a, size_t n) {
    Contar();
    void* p = __libc_memalign(a, n);
    if (!p) return ENOMEM;
    *r = p;
    return 0;
}
}

namespace quodrel::bench {
bool ContandoAlocacoes() { return true; }
int64_t Alocacoes() { return gAlocacoes.load(std::memory_order_relaxed); }
}  // namespace quodrel::bench

#else

namespace quodrel::bench {
bool ContandoAlocacoes() { return false; }
int64_t Alocacoes() { return 0; }
}  // namespace quodrel::bench

#endif
