#pragma once
// Fails one allocation of the process, the Nth counted from the moment the sweep arms it. malloc, calloc
// and realloc are wrapped at link time (-Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc), so every road to
// memory comes through here: our code, the program's operator new (which takes its memory from malloc),
// and the C libraries linked in (zlib, libpng, libjpeg with its own allocator on top of malloc).

#include <cstdint>

namespace allocation_faults {

// From now on count allocations; the `failAt`th one (from 1) fails, once. 0 only counts.
void arm(long failAt);
// Stops counting and failing; returns how many allocations were counted since arm().
long disarm();
// Whether the failure happened, and how many bytes the failed allocation asked for.
bool fired();
int64_t failedBytes();
// Called at the moment the failure happens, with its size; it must not allocate through malloc.
void onFire(void (*callback)(int64_t bytes));

}  // namespace allocation_faults
