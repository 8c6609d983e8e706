#pragma once
// A cursor over borrowed bytes. Every read says whether the bytes were there; a short read leaves the
// output untouched and never pads with zeros, so a truncated file cannot pass as a black picture.

#include <cstddef>
#include <cstdint>

#include "byte_buffer.h"

class ByteReader {
public:
    explicit ByteReader(ByteView bytes, size_t position = 0) : bytes_(bytes), pos_(position) {}

    size_t position() const { return pos_; }
    size_t remaining() const { return pos_ <= bytes_.size ? bytes_.size - pos_ : 0; }

    bool u8(uint8_t& out) {
        if (remaining() < 1) return false;
        out = bytes_.data[pos_++];
        return true;
    }
    bool u16le(uint16_t& out) {
        if (remaining() < 2) return false;
        out = static_cast<uint16_t>(bytes_.data[pos_] | bytes_.data[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    bool u32le(uint32_t& out) {
        if (remaining() < 4) return false;
        const uint8_t* p = bytes_.data + pos_;
        out = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
        pos_ += 4;
        return true;
    }
    bool i32le(int32_t& out) {
        uint32_t u = 0;
        if (!u32le(u)) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    // A pointer to the next n bytes, which stay owned by the buffer.
    bool take(size_t n, const uint8_t*& out) {
        if (remaining() < n) return false;
        out = bytes_.data + pos_;
        pos_ += n;
        return true;
    }
    bool skip(size_t n) {
        if (remaining() < n) return false;
        pos_ += n;
        return true;
    }

private:
    ByteView bytes_;
    size_t pos_;
};
