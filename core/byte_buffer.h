#pragma once
// An owned byte sequence whose count is a signed 32-bit number; the empty buffer also stands for
// "no bytes at all" (a picture box without a picture, a file that could not be read).

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class ByteBuffer {
public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) { checkCount(); }
    ByteBuffer(const uint8_t* data, size_t size) : bytes_(data, data + size) { checkCount(); }
    static ByteBuffer fromString(const std::string& s) {
        return ByteBuffer(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    }

    int32_t count() const { return static_cast<int32_t>(bytes_.size()); }
    bool empty() const { return bytes_.empty(); }
    const uint8_t* data() const { return bytes_.data(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    bool operator==(const ByteBuffer& other) const { return bytes_ == other.bytes_; }
    bool operator!=(const ByteBuffer& other) const { return bytes_ != other.bytes_; }

private:
    void checkCount() const {
        if (bytes_.size() > static_cast<size_t>(INT32_MAX)) throw std::length_error("ByteBuffer over 2 GiB");
    }
    std::vector<uint8_t> bytes_;
};

// The count of a buffer the caller may not hold at all.
inline int32_t byteLength(const ByteBuffer* buffer) { return buffer ? buffer->count() : 0; }

// A borrowed view of bytes, what the decoders take.
struct ByteView {
    const uint8_t* data = nullptr;
    size_t size = 0;
    ByteView() = default;
    ByteView(const uint8_t* d, size_t n) : data(d), size(n) {}
    ByteView(const ByteBuffer& b) : data(b.data()), size(b.bytes().size()) {}  // NOLINT: implicit on purpose
    ByteView(const std::vector<uint8_t>& v) : data(v.data()), size(v.size()) {}  // NOLINT
};
