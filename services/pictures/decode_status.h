#pragma once
// Why a decoder refused its bytes, and the size caps every decoder checks before it allocates.

#include <cstddef>
#include <cstdint>

// Truncated: the bytes end before what the header promises. BadHeader: the header or the file's structure
// is unsound. Corrupt: the header is sound but the compressed pixel data are not.
enum class DecodeStatus { Ok, Truncated, BadHeader, Corrupt, Unsupported, TooLarge, OutOfMemory };

// A cap on each side keeps every product of sides small enough to check in size_t, even in 32 bits.
constexpr uint32_t kMaxDimension = 32767;
// Decoded pixels of one picture; leaves room for the GDI copy in a 32-bit process. The fuzz tree sets a
// smaller cap: there a few bytes that declare a picture near 256 MiB cost the instrumented libraries tens
// of seconds (the shipped build decodes it in about one), and the fuzzer would stall on such timeouts.
#ifdef OEMDIY_FUZZ_MAX_PIXEL_BYTES
constexpr size_t kMaxPixelBytes = OEMDIY_FUZZ_MAX_PIXEL_BYTES;
#else
constexpr size_t kMaxPixelBytes = size_t{256} << 20;
#endif

// Every allocation size comes through here.
inline bool checkedMul(size_t a, size_t b, size_t& out) {
    if (a != 0 && b > SIZE_MAX / a) return false;
    out = a * b;
    return true;
}

inline bool checkedAdd(size_t a, size_t b, size_t& out) {
    if (b > SIZE_MAX - a) return false;
    out = a + b;
    return true;
}

// Stores the reason for a refusal where the caller asked for one.
inline void report(DecodeStatus* why, DecodeStatus status) {
    if (why != nullptr) *why = status;
}
