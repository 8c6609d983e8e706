#include "bmp_decoder.h"

#include <cstring>

#include "byte_reader.h"

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;

bool isBm(ByteView bytes) { return bytes.size >= 2 && bytes.data[0] == 0x42 && bytes.data[1] == 0x4D; }

// |v| for a header side, or false for 0 and INT32_MIN (which has no positive twin).
bool side(int32_t v, uint32_t& out) {
    if (v == 0 || v == INT32_MIN) return false;
    out = static_cast<uint32_t>(v < 0 ? -v : v);
    return true;
}

// Padded bytes of one row; 64-bit so that no header value can wrap it.
uint64_t rowBytes(uint32_t width, uint32_t bits) { return (uint64_t{width} * bits + 31) / 32 * 4; }

}  // namespace

BmpHeader parseBmpHeader(ByteView bytes) {
    BmpHeader h;
    if (!isBm(bytes)) return h;  // BadHeader
    if (bytes.size < kFileHeaderBytes + kInfoHeaderBytes) {
        h.status = DecodeStatus::Truncated;
        return h;
    }
    ByteReader in(bytes, 10);
    uint32_t offset = 0, infoSize = 0, clrUsed = 0, compression = 0;
    int32_t width = 0, height = 0;
    uint16_t planes = 0, bits = 0;
    in.u32le(offset);
    in.u32le(infoSize);
    in.i32le(width);
    in.i32le(height);
    in.u16le(planes);
    in.u16le(bits);
    in.u32le(compression);
    in.skip(12);  // image size and resolution: nothing here relies on them
    in.u32le(clrUsed);
    if (infoSize != kInfoHeaderBytes || compression != 0) {
        h.status = DecodeStatus::Unsupported;
        return h;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        h.status = DecodeStatus::Unsupported;
        return h;
    }
    if (!side(width, h.width) || !side(height, h.height)) return h;  // BadHeader
    if (h.width > kMaxDimension || h.height > kMaxDimension) {
        h.status = DecodeStatus::TooLarge;
        return h;
    }
    h.topDown = height < 0;
    h.bitCount = bits;
    if (bits <= 8) h.paletteEntries = clrUsed != 0 ? clrUsed : size_t{1} << bits;
    const uint64_t tableEnd = kFileHeaderBytes + kInfoHeaderBytes + uint64_t{h.paletteEntries} * 4;
    if (tableEnd > bytes.size) {
        h.status = DecodeStatus::Truncated;
        return h;
    }
    if (offset < tableEnd) return h;  // BadHeader: the rows would overlap the header or the table
    const uint64_t row = rowBytes(h.width, bits);
    if (offset > bytes.size || row * h.height > bytes.size - offset) {
        h.status = DecodeStatus::Truncated;
        return h;
    }
    h.dataOffset = offset;
    h.rowBytes = static_cast<size_t>(row);
    h.status = DecodeStatus::Ok;
    return h;
}

std::optional<Raster> decodeBmp(ByteView bytes, DecodeStatus* why) {
    const BmpHeader h = parseBmpHeader(bytes);
    if (h.status != DecodeStatus::Ok) {
        report(why, h.status);
        return std::nullopt;
    }
    std::optional<Raster> out = allocateRaster(PixelLayout::Bgr24, h.width, h.height, why);
    if (!out) return std::nullopt;
    // Colours of the indexed depths, looked up once: indices past a shortened table stay black.
    // Four bytes an entry so that one store writes a pixel (the fourth byte is overwritten by the next).
    uint8_t colours[256][4] = {};
    const uint8_t* table = bytes.data + kFileHeaderBytes + kInfoHeaderBytes;
    for (size_t i = 0; i < h.paletteEntries && i < 256; ++i) {
        colours[i][0] = table[i * 4];
        colours[i][1] = table[i * 4 + 1];
        colours[i][2] = table[i * 4 + 2];
    }
    // Every pixel but a row's last is written with a 4-byte store; the last one gets exactly 3 bytes, so
    // nothing lands past the row.
    const uint32_t wide = h.width - 1;
    const size_t rowOut = size_t{h.width} * 3;
    for (uint32_t r = 0; r < h.height; ++r) {
        const uint8_t* src = bytes.data + h.dataOffset + size_t{r} * h.rowBytes;
        // Stored rows run bottom-up unless the height was negative.
        uint8_t* dst = out->row(h.topDown ? r : h.height - 1 - r);
        switch (h.bitCount) {
            case 24:  // already the bitmap's own row
                std::memcpy(dst, src, rowOut);
                break;
            case 32:  // the fourth byte of each pixel is dropped
                for (uint32_t x = 0; x < wide; ++x, src += 4, dst += 3) std::memcpy(dst, src, 4);
                std::memcpy(dst, src, 3);
                break;
            case 8:
                for (uint32_t x = 0; x < wide; ++x, dst += 3) std::memcpy(dst, colours[src[x]], 4);
                std::memcpy(dst, colours[src[wide]], 3);
                break;
            default: {  // 1 and 4 bits, the most significant bits of a byte first
                const unsigned bits = h.bitCount;
                const unsigned mask = (1u << bits) - 1;
                for (uint32_t x = 0; x < h.width; ++x, dst += 3) {
                    const size_t bitPos = size_t{x} * bits;
                    const unsigned shift = 8 - bits - bitPos % 8;
                    std::memcpy(dst, colours[(src[bitPos / 8] >> shift) & mask], 3);
                }
            }
        }
    }
    report(why, DecodeStatus::Ok);
    return out;
}

bool bmpFitsLoader(ByteView bytes) {
    if (!isBm(bytes) || bytes.size < kFileHeaderBytes + 4) return false;
    ByteReader in(bytes, 10);
    uint32_t offset = 0, infoSize = 0;
    in.u32le(offset);
    in.u32le(infoSize);
    uint32_t width = 0, height = 0, colours = 0, compression = 0;
    uint16_t bits = 0;
    size_t entryBytes = 4;
    if (infoSize == 12) {  // BITMAPCOREHEADER: 16-bit sides, 3-byte table entries
        uint16_t w = 0, hgt = 0, planes = 0;
        if (!in.u16le(w) || !in.u16le(hgt) || !in.u16le(planes) || !in.u16le(bits)) return false;
        if (w == 0 || hgt == 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return false;
        width = w;
        height = hgt;
        entryBytes = 3;
        if (bits <= 8) colours = 1u << bits;
    } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 || infoSize == 124) {
        int32_t w = 0, hgt = 0;
        uint16_t planes = 0;
        uint32_t clrUsed = 0;
        if (!in.i32le(w) || !in.i32le(hgt) || !in.u16le(planes) || !in.u16le(bits) ||
            !in.u32le(compression) || !in.skip(12) || !in.u32le(clrUsed)) {
            return false;
        }
        if (!side(w, width) || !side(hgt, height)) return false;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
        // Run-length rows cannot be measured against the file without decoding them: not handed over.
        if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32))) return false;
        // The loader reads biClrUsed entries whatever the bit count.
        colours = clrUsed != 0 ? clrUsed : (bits <= 8 ? 1u << bits : 0);
    } else {
        return false;
    }
    if (width > kMaxDimension || height > kMaxDimension) return false;
    // A 40-byte header with bit fields is followed by its three masks; the longer headers hold them.
    const uint64_t masks = (infoSize == 40 && compression == 3) ? 12 : 0;
    const uint64_t tableEnd = kFileHeaderBytes + uint64_t{infoSize} + masks + uint64_t{colours} * entryBytes;
    if (tableEnd > bytes.size || offset < tableEnd || offset > bytes.size) return false;
    return rowBytes(width, bits) * height <= bytes.size - offset;
}
