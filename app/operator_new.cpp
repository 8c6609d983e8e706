// The program's own allocation functions. A failed `new` anywhere, in our code or inside the standard
// library, throws OutOfMemory with the bytes it asked for, so that the fatal error box can name them.
// Linked into the executables only: the host tests keep the sanitizers' own.

#include <cstdlib>
#include <new>

#include "out_of_memory.h"

namespace {

void* allocate(std::size_t bytes) {
    if (void* p = std::malloc(bytes != 0 ? bytes : 1)) return p;
    throw OutOfMemory(static_cast<int64_t>(bytes));
}

}  // namespace

void* operator new(std::size_t bytes) { return allocate(bytes); }
void* operator new[](std::size_t bytes) { return allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return std::malloc(bytes != 0 ? bytes : 1); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return std::malloc(bytes != 0 ? bytes : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
