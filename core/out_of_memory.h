#pragma once
// Memory for a value could not be had. Whoever asked throws this with the number of bytes it asked for; no
// code below the application frame shows it. The frame's one barrier turns it into the fatal error box, and
// a decoder or a file read that may fail in silence catches it as the std::bad_alloc it also is.

#include <cstdint>
#include <new>

class OutOfMemory : public std::bad_alloc {
public:
    explicit OutOfMemory(int64_t bytes) noexcept : bytes_(bytes) {}
    int64_t bytes() const noexcept { return bytes_; }
    const char* what() const noexcept override { return "out of memory"; }

private:
    int64_t bytes_;
};
