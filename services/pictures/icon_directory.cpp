#include "icon_directory.h"

#include <algorithm>

#include "bmp_decoder.h"
#include "byte_reader.h"

namespace {

constexpr size_t kDirectoryBytes = 6;
constexpr size_t kEntryBytes = 16;
constexpr uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t big32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

bool sidesFit(uint32_t width, uint32_t height) {
    size_t bytes = 0;
    return width > 0 && height > 0 && width <= kMaxDimension && height <= kMaxDimension &&
           checkedMul(size_t{width} * height, 4, bytes) && bytes <= kMaxPixelBytes;
}

// Fills in the size of a PNG image from its IHDR chunk; the PNG decoder checks the rest.
DecodeStatus readPngImage(const uint8_t* image, size_t size, IconChoice& c) {
    if (size < 24) return DecodeStatus::Truncated;
    const uint32_t width = big32(image + 16), height = big32(image + 20);
    if (width == 0 || height == 0) return DecodeStatus::BadHeader;
    if (!sidesFit(width, height)) return DecodeStatus::TooLarge;
    c.png = true;
    c.width = static_cast<int>(width);
    c.height = static_cast<int>(height);
    c.bitCount = 32;
    return DecodeStatus::Ok;
}

// The icon's DIB counts the colour bits and the mask together in its height. The icon functions take the
// core header and the 40-byte one without compression, so those alone are passed on.
DecodeStatus readDibImage(ByteView image, IconChoice& c) {
    const DibHeader h = readDibHeader(image);
    if (h.status != DecodeStatus::Ok) return h.status;
    if ((h.headerBytes != 12 && h.headerBytes != 40) || h.compression != kBmpRgb)
        return DecodeStatus::Unsupported;
    if (h.width <= 0 || h.height / 2 <= 0) return DecodeStatus::BadHeader;
    const uint32_t w = static_cast<uint32_t>(h.width), ht = static_cast<uint32_t>(h.height / 2);
    if (!sidesFit(w, ht)) return DecodeStatus::TooLarge;
    const uint64_t needed = h.tableEnd + (dibRowBytes(w, h.bitCount) + dibRowBytes(w, 1)) * ht;
    if (needed > image.size) return DecodeStatus::Truncated;
    c.width = static_cast<int>(w);
    c.height = static_cast<int>(ht);
    c.bitCount = h.bitCount;
    return DecodeStatus::Ok;
}

}  // namespace

IconChoice chooseIconImage(ByteView bytes) {
    IconChoice c;
    ByteReader in(bytes);
    uint16_t reserved = 0, type = 0, count = 0;
    if (!in.u16le(reserved) || !in.u16le(type) || !in.u16le(count)) {
        c.status = DecodeStatus::Truncated;
        return c;
    }
    if (reserved != 0 || (type != 1 && type != 2) || count == 0) return c;  // BadHeader
    if (bytes.size < kDirectoryBytes + kEntryBytes * size_t{count}) {
        c.status = DecodeStatus::Truncated;
        return c;
    }
    c.index = count - 1u;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = bytes.data + kDirectoryBytes + kEntryBytes * i;
        // Byte 2 is the colour count; 0 there means 256 colours or more, which does not qualify.
        if (e[0] == 32 && e[2] >= 16) {
            c.index = i;
            break;
        }
    }
    ByteReader entry(bytes, kDirectoryBytes + kEntryBytes * c.index + 8);
    uint32_t size = 0, offset = 0;
    if (!entry.u32le(size) || !entry.u32le(offset) || offset > bytes.size || size > bytes.size - offset) {
        c.status = DecodeStatus::Truncated;
        return c;
    }
    c.offset = offset;
    c.size = size;
    const uint8_t* image = bytes.data + offset;
    const bool png = size >= sizeof kPngSignature && std::equal(kPngSignature, kPngSignature + 8, image);
    c.status = png ? readPngImage(image, size, c) : readDibImage(ByteView(image, size), c);
    return c;
}
