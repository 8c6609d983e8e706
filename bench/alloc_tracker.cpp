/*
 * Wraps glibc's allocation entry points so each block's usable size is added to a running count
 * when allocated and subtracted when freed, while a high-water mark follows the count;
 * resetPeakHeap takes the current count as base, and peakHeapAboveStart reports the mark above it.
 */
#include "alloc_tracker.h"

#include <atomic>
#include <cerrno>
#include <malloc.h>

// glibc's own entry points, which the definitions below wrap.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<size_t> current{0};
std::atomic<size_t> peak{0};
std::atomic<size_t> base{0};

void grew(void* p) {
    if (p == nullptr) return;
    // Counts the usable size, not the size asked for, so free subtracts exactly what was added;
    // the loop below raises peak only when now exceeds it.
    const size_t now = current.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}
void shrinking(void* p) {
    if (p != nullptr) current.fetch_sub(malloc_usable_size(p));
}
}  // namespace

void resetPeakHeap() {
    base = current.load();
    peak = base.load();
}

size_t peakHeapAboveStart() { return peak.load() - base.load(); }

extern "C" {
void* malloc(size_t n) {
    void* p = __libc_malloc(n);
    grew(p);
    return p;
}
void* calloc(size_t n, size_t m) {
    void* p = __libc_calloc(n, m);
    grew(p);
    return p;
}
void* realloc(void* old, size_t n) {
    shrinking(old);
    void* p = __libc_realloc(old, n);
    // The old block was uncounted above; a failed realloc leaves it allocated, so it is counted
    // back.
    if (p == nullptr && old != nullptr && n != 0) grew(old);  // the old block stays
    grew(p);
    return p;
}
void free(void* p) {
    shrinking(p);
    __libc_free(p);
}
void* memalign(size_t a, size_t n) {
    void* p = __libc_memalign(a, n);
    grew(p);
    return p;
}
void* aligned_alloc(size_t a, size_t n) { return memalign(a, n); }
int posix_memalign(void** out, size_t a, size_t n) {
    void* p = memalign(a, n);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}
}
