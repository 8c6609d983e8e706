#include "allocation_faults.h"

#include <cstddef>

extern "C" {
void* __real_malloc(size_t bytes);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* p, size_t bytes);
}

namespace {

bool armed = false;
long counted = 0;
long failAt = 0;
bool hasFired = false;
int64_t failedSize = 0;
void (*fireCallback)(int64_t) = nullptr;

// True when this allocation is the one to fail.
bool fails(int64_t bytes) {
    if (!armed) return false;
    if (++counted != failAt) return false;
    hasFired = true;
    failedSize = bytes;
    if (fireCallback) fireCallback(bytes);
    return true;
}

}  // namespace

namespace allocation_faults {

void arm(long n) {
    counted = 0;
    failAt = n;
    hasFired = false;
    failedSize = 0;
    armed = true;
}

long disarm() {
    armed = false;
    return counted;
}

bool fired() { return hasFired; }
int64_t failedBytes() { return failedSize; }
void onFire(void (*callback)(int64_t)) { fireCallback = callback; }

}  // namespace allocation_faults

extern "C" {

void* __wrap_malloc(size_t bytes) {
    return fails(static_cast<int64_t>(bytes)) ? nullptr : __real_malloc(bytes);
}

void* __wrap_calloc(size_t count, size_t size) {
    return fails(static_cast<int64_t>(count) * static_cast<int64_t>(size)) ? nullptr : __real_calloc(count, size);
}

// A failed realloc leaves the old block as it was, as the real one does.
void* __wrap_realloc(void* p, size_t bytes) {
    return fails(static_cast<int64_t>(bytes)) ? nullptr : __real_realloc(p, bytes);
}

}
