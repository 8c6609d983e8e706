#include "bmp_decoder.h"

#include <algorithm>
#include <cstring>

#include "byte_reader.h"

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;

bool isBm(ByteView bytes) { return bytes.size >= 2 && bytes.data[0] == 0x42 && bytes.data[1] == 0x4D; }

// |v| for a header side, or false for 0 and INT32_MIN (which has no positive twin).
bool side(int32_t v, uint32_t& out) {
    if (v == 0 || v == INT32_MIN) return false;
    out = static_cast<uint32_t>(v < 0 ? -v : v);
    return true;
}

unsigned lowestBit(uint32_t m) { return static_cast<unsigned>(__builtin_ctz(m)); }
unsigned bitsSet(uint32_t m) { return static_cast<unsigned>(__builtin_popcount(m)); }

// One run of set bits (or none).
bool contiguous(uint32_t m) {
    if (m == 0) return true;
    const uint32_t low = m >> lowestBit(m);
    return (low & (low + 1)) == 0;
}

// Masks that Windows could read: each one run of bits, no two sharing a bit, none past the pixel's bits.
bool masksValid(const uint32_t (&m)[4], uint16_t bits) {
    const uint32_t pixel = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    uint32_t seen = 0;
    for (uint32_t mask : m) {
        if (!contiguous(mask) || (mask & ~pixel) != 0 || (mask & seen) != 0) return false;
        seen |= mask;
    }
    return true;
}

DecodeStatus readCoreHeader(ByteReader& in, DibHeader& h) {
    uint16_t width = 0, height = 0, planes = 0, bits = 0;
    if (!in.u16le(width) || !in.u16le(height) || !in.u16le(planes) || !in.u16le(bits))
        return DecodeStatus::Truncated;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return DecodeStatus::Unsupported;
    h.width = width;
    h.height = height;
    h.bitCount = bits;
    h.entryBytes = 3;
    h.tableOffset = kCoreHeaderBytes;
    if (bits <= 8) h.paletteEntries = size_t{1} << bits;
    return DecodeStatus::Ok;
}

DecodeStatus readInfoHeader(ByteReader& in, ByteView dib, DibHeader& h) {
    if (dib.size < h.headerBytes) return DecodeStatus::Truncated;
    uint16_t planes = 0, bits = 0;
    uint32_t clrUsed = 0;
    // The resolution (8 bytes before biClrUsed) is passed over: nothing here relies on it.
    if (!in.i32le(h.width) || !in.i32le(h.height) || !in.u16le(planes) || !in.u16le(bits) ||
        !in.u32le(h.compression) || !in.u32le(h.imageBytes) || !in.skip(8) || !in.u32le(clrUsed)) {
        return DecodeStatus::Truncated;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return DecodeStatus::Unsupported;
    if ((h.compression == kBmpRle8 && bits != 8) || (h.compression == kBmpRle4 && bits != 4))
        return DecodeStatus::Unsupported;
    h.bitCount = bits;
    h.tableOffset = h.headerBytes;

    if (h.compression == kBmpBitFields) {
        if (bits != 16 && bits != 32) return DecodeStatus::Unsupported;
        // The 40-byte header is followed by three masks; the longer ones hold them, and alpha from 56 bytes.
        ByteReader masks(dib, kInfoHeaderBytes);
        if (!masks.u32le(h.masks[0]) || !masks.u32le(h.masks[1]) || !masks.u32le(h.masks[2]))
            return DecodeStatus::Truncated;
        if (h.headerBytes >= 56 && !masks.u32le(h.masks[3])) return DecodeStatus::Truncated;
        if (h.headerBytes == kInfoHeaderBytes) h.tableOffset += 12;
        if (!masksValid(h.masks, bits)) return DecodeStatus::BadHeader;
    } else if (bits == 16 || bits == 32) {
        const uint32_t defaults[2][3] = {{0x7C00, 0x03E0, 0x001F}, {0xFF0000, 0x00FF00, 0x0000FF}};
        std::copy_n(defaults[bits == 32], 3, h.masks);
        // An alpha mask is declared by the longer headers even without bit fields; one that Windows could
        // not read beside the default colours is passed over, as the colour masks are.
        if (h.headerBytes >= 56) {
            ByteReader alpha(dib, 52);
            if (!alpha.u32le(h.masks[3]) || !masksValid(h.masks, bits)) h.masks[3] = 0;
        }
    }
    // Windows reads biClrUsed entries whatever the bit count; they must be there even where unused.
    h.paletteEntries = clrUsed != 0 ? clrUsed : (bits <= 8 ? size_t{1} << bits : 0);
    return DecodeStatus::Ok;
}

// The colours of the indexed depths, four bytes an entry (blue, green, red, opaque alpha) so that one
// store writes a pixel. Indices past a shortened table stay black.
struct Palette {
    uint8_t colours[256][4] = {};
};

void readPalette(const DibHeader& h, const uint8_t* dib, Palette& p) {
    for (size_t i = 0; i < 256; ++i) p.colours[i][3] = 255;
    const uint8_t* table = dib + h.tableOffset;
    for (size_t i = 0; i < h.paletteEntries && i < 256; ++i) {
        std::memcpy(p.colours[i], table + i * h.entryBytes, 3);
    }
}

// One colour of a bit-field pixel, scaled to 0..255: a narrower mask is stretched over the full range, a
// wider one keeps its top 8 bits.
class Channel {
public:
    explicit Channel(uint32_t mask) : mask_(mask) {
        if (mask == 0) return;
        shift_ = lowestBit(mask);
        const unsigned width = bitsSet(mask);
        if (width > 8) {
            drop_ = width - 8;
            return;
        }
        const uint32_t top = (1u << width) - 1;
        for (uint32_t v = 0; v <= top; ++v) scale_[v] = static_cast<uint8_t>((v * 255 + top / 2) / top);
    }
    uint8_t operator()(uint32_t pixel) const {
        const uint32_t v = (pixel & mask_) >> shift_;
        return drop_ != 0 ? static_cast<uint8_t>(v >> drop_) : scale_[v];
    }

private:
    uint32_t mask_;
    unsigned shift_ = 0;
    unsigned drop_ = 0;
    uint8_t scale_[256] = {};
};

uint32_t pixelAt(const uint8_t* src, uint32_t x, unsigned bytes) {
    const uint8_t* p = src + size_t{x} * bytes;
    return bytes == 2 ? uint32_t{p[0]} | uint32_t{p[1]} << 8
                      : uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// 16 and 32 bits through their masks: blue, green, red, and alpha when the raster has it.
void maskedRow(const DibHeader& h, const Channel (&c)[4], const uint8_t* src, uint8_t* dst, uint32_t width,
               bool withAlpha) {
    const unsigned bytes = h.bitCount / 8u;
    const unsigned step = withAlpha ? 4 : 3;
    for (uint32_t x = 0; x < width; ++x, dst += step) {
        const uint32_t v = pixelAt(src, x, bytes);
        dst[0] = c[2](v);
        dst[1] = c[1](v);
        dst[2] = c[0](v);
        if (withAlpha) dst[3] = c[3](v);
    }
}

bool isMasks(const DibHeader& h, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return h.masks[0] == r && h.masks[1] == g && h.masks[2] == b && h.masks[3] == a;
}

void uncompressedRows(const BmpHeader& h, const uint8_t* data, const Palette& p, Raster& out) {
    const Channel channels[4] = {Channel(h.dib.masks[0]), Channel(h.dib.masks[1]), Channel(h.dib.masks[2]),
                                 Channel(h.dib.masks[3])};
    const bool withAlpha = out.layout == PixelLayout::Bgra32;
    const bool plain32 = h.dib.bitCount == 32 && isMasks(h.dib, 0xFF0000, 0xFF00, 0xFF, 0);
    const bool plain32Alpha = h.dib.bitCount == 32 && isMasks(h.dib, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
    // Every pixel but a row's last is written with a 4-byte store; the last one gets exactly 3 bytes, so
    // nothing lands past the row.
    const uint32_t wide = h.width - 1;
    for (uint32_t r = 0; r < h.height; ++r) {
        const uint8_t* src = data + size_t{r} * h.rowBytes;
        // Stored rows run bottom-up unless the height was negative.
        uint8_t* dst = out.row(h.topDown ? r : h.height - 1 - r);
        if (plain32Alpha) {  // already the raster's own row
            std::memcpy(dst, src, size_t{h.width} * 4);
        } else if (plain32) {  // the fourth byte of each pixel is dropped
            for (uint32_t x = 0; x < wide; ++x, src += 4, dst += 3) std::memcpy(dst, src, 4);
            std::memcpy(dst, src, 3);
        } else if (h.dib.bitCount == 16 || h.dib.bitCount == 32) {
            maskedRow(h.dib, channels, src, dst, h.width, withAlpha);
        } else if (h.dib.bitCount == 24) {
            std::memcpy(dst, src, size_t{h.width} * 3);
        } else if (h.dib.bitCount == 8) {
            for (uint32_t x = 0; x < wide; ++x, dst += 3) std::memcpy(dst, p.colours[src[x]], 4);
            std::memcpy(dst, p.colours[src[wide]], 3);
        } else {  // 1 and 4 bits, the most significant bits of a byte first
            const unsigned bits = h.dib.bitCount;
            const unsigned mask = (1u << bits) - 1;
            for (uint32_t x = 0; x < h.width; ++x, dst += 3) {
                const size_t bitPos = size_t{x} * bits;
                const unsigned shift = 8 - bits - bitPos % 8;
                std::memcpy(dst, p.colours[(src[bitPos / 8] >> shift) & mask], 3);
            }
        }
    }
}

// RLE8 and RLE4 into a Bgra32 raster that starts transparent, so the pixels a stream skips (by a delta, an
// early end of line or an early end) show the background. Runs past a row's end are dropped, as are rows
// past the top; a stream that ends early, even inside a run, ends the picture there. Every token reads at
// least two bytes, so the work is bounded by the stream's length and the picture's height.
void runLengthRows(const BmpHeader& h, const uint8_t* s, size_t n, const Palette& p, Raster& out) {
    const bool four = h.dib.compression == kBmpRle4;
    uint32_t x = 0, y = 0;
    auto rowAt = [&](uint32_t stored) { return out.row(h.topDown ? stored : h.height - 1 - stored); };
    // Writes `count` pixels at x, their indices from `index(i)`, and moves x on by `advance`.
    auto put = [&](uint32_t count, uint32_t advance, auto index) {
        const uint32_t todo = std::min(count, h.width - x);
        uint8_t* d = rowAt(y) + size_t{x} * 4;
        for (uint32_t i = 0; i < todo; ++i, d += 4) std::memcpy(d, p.colours[index(i)], 4);
        x = std::min(x + advance, h.width);
    };
    size_t at = 0;
    while (y < h.height && n - at >= 2) {
        const uint8_t count = s[at], value = s[at + 1];
        at += 2;
        if (count > 0) {  // one index repeated (RLE8), or two alternating (RLE4)
            put(count, count,
                [&](uint32_t i) -> uint8_t { return four ? (i & 1 ? value & 15 : value >> 4) : value; });
            continue;
        }
        switch (value) {
            case 0:  // end of line
                x = 0;
                ++y;
                break;
            case 1:  // end of bitmap
                return;
            case 2:  // delta: right and up
                if (n - at < 2) return;
                x = std::min(x + s[at], h.width);
                y += s[at + 1];
                at += 2;
                break;
            default: {  // `value` indices as they stand, padded to a 16-bit boundary
                const size_t bytes = four ? (value + 1u) / 2 : value;
                const size_t present = std::min(bytes, n - at);
                const uint32_t pixels =
                    static_cast<uint32_t>(four ? std::min<size_t>(value, present * 2) : present);
                const uint8_t* run = s + at;
                put(pixels, value, [&](uint32_t i) -> uint8_t {
                    return four ? (i & 1 ? run[i / 2] & 15 : run[i / 2] >> 4) : run[i];
                });
                if (present < bytes) return;
                at += std::min(bytes + (bytes & 1), n - at);
            }
        }
    }
}

}  // namespace

uint64_t dibRowBytes(uint32_t width, uint32_t bitCount) { return (uint64_t{width} * bitCount + 31) / 32 * 4; }

DibHeader readDibHeader(ByteView dib) {
    DibHeader h;
    ByteReader in(dib);
    if (!in.u32le(h.headerBytes)) {
        h.status = DecodeStatus::Truncated;
    } else if (h.headerBytes == kCoreHeaderBytes) {
        h.status = readCoreHeader(in, h);
    } else if (h.headerBytes == 40 || h.headerBytes == 52 || h.headerBytes == 56 || h.headerBytes == 108 ||
               h.headerBytes == 124) {
        h.status = readInfoHeader(in, dib, h);
    } else {
        h.status = DecodeStatus::Unsupported;
    }
    if (h.status != DecodeStatus::Ok) return h;
    const uint64_t tableEnd = uint64_t{h.tableOffset} + uint64_t{h.paletteEntries} * h.entryBytes;
    if (tableEnd > dib.size) {
        h.status = DecodeStatus::Truncated;
        return h;
    }
    h.tableEnd = static_cast<size_t>(tableEnd);
    return h;
}

BmpHeader parseBmpHeader(ByteView bytes) {
    BmpHeader h;
    if (!isBm(bytes)) return h;  // BadHeader
    uint32_t offset = 0;
    ByteReader in(bytes, 10);
    if (!in.u32le(offset)) {
        h.status = DecodeStatus::Truncated;
        return h;
    }
    h.dib = readDibHeader(ByteView(bytes.data + kFileHeaderBytes, bytes.size - kFileHeaderBytes));
    if (h.dib.status != DecodeStatus::Ok) {
        h.status = h.dib.status;
        return h;
    }
    if (!side(h.dib.width, h.width) || !side(h.dib.height, h.height)) return h;  // BadHeader
    if (h.width > kMaxDimension || h.height > kMaxDimension) {
        h.status = DecodeStatus::TooLarge;
        return h;
    }
    h.topDown = h.dib.height < 0;
    if (offset < kFileHeaderBytes + h.dib.tableEnd) return h;  // BadHeader: rows over the header or table
    if (offset > bytes.size) {
        h.status = DecodeStatus::Truncated;
        return h;
    }
    const size_t rest = bytes.size - offset;
    switch (h.dib.compression) {
        case kBmpRgb:
        case kBmpBitFields: {
            const uint64_t row = dibRowBytes(h.width, h.dib.bitCount);
            if (row * h.height > rest) {
                h.status = DecodeStatus::Truncated;
                return h;
            }
            h.rowBytes = static_cast<size_t>(row);
            h.dataBytes = static_cast<size_t>(row * h.height);
            break;
        }
        case kBmpRle8:
        case kBmpRle4:
            if (rest == 0) {
                h.status = DecodeStatus::Truncated;
                return h;
            }
            h.dataBytes = rest;
            break;
        default:  // JPEG, PNG or unknown: Windows alone knows, and it reads biSizeImage bytes
            if (h.dib.imageBytes == 0 || h.dib.imageBytes > rest) {
                h.status = DecodeStatus::Truncated;
                return h;
            }
            h.dataBytes = h.dib.imageBytes;
    }
    h.dataOffset = offset;
    h.status = DecodeStatus::Ok;
    return h;
}

std::optional<Raster> decodeBmp(ByteView bytes, DecodeStatus* why) {
    const BmpHeader h = parseBmpHeader(bytes);
    if (h.status != DecodeStatus::Ok) {
        report(why, h.status);
        return std::nullopt;
    }
    const uint32_t compression = h.dib.compression;
    if (compression != kBmpRgb && compression != kBmpBitFields && compression != kBmpRle8 &&
        compression != kBmpRle4) {
        report(why, DecodeStatus::Unsupported);
        return std::nullopt;
    }
    const bool runLength = compression == kBmpRle8 || compression == kBmpRle4;
    const PixelLayout layout = runLength || h.dib.masks[3] != 0 ? PixelLayout::Bgra32 : PixelLayout::Bgr24;
    std::optional<Raster> out = allocateRaster(layout, h.width, h.height, why);
    if (!out) return std::nullopt;
    Palette palette;
    readPalette(h.dib, bytes.data + kFileHeaderBytes, palette);
    if (runLength) {
        runLengthRows(h, bytes.data + h.dataOffset, h.dataBytes, palette, *out);
    } else {
        uncompressedRows(h, bytes.data + h.dataOffset, palette, *out);
    }
    report(why, DecodeStatus::Ok);
    return out;
}

bool bmpFitsLoader(ByteView bytes) {
    const BmpHeader h = parseBmpHeader(bytes);
    if (h.status != DecodeStatus::Ok) return false;
    if (h.dib.compression == kBmpRgb || h.dib.compression == kBmpBitFields) return true;
    // Run-length and the rest: the loader takes biSizeImage bytes of data.
    return h.dib.imageBytes != 0 && h.dib.imageBytes <= bytes.size - h.dataOffset;
}
