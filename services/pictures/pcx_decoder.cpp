#include "pcx_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "byte_reader.h"

namespace {

constexpr size_t kHeaderBytes = 128;
constexpr size_t kPaletteBytes = 769;  // the 0x0C marker and 256 red, green, blue entries
constexpr size_t kHeaderPalette = 16;  // 16 red, green, blue entries at byte 16

// Room past a line's end that expandLine may scribble on: it writes every token as 8 bytes at once.
constexpr size_t kLineSlack = 8;

// Expands one scan line (all its planes) from the run-length data at `in`, which ends at `end`, into
// `line`, which has kLineSlack bytes to spare beyond `length`; a run never spills into the next line.
// This loop is the whole cost of a PCX picture. In pictures of many colours half the tokens are short
// runs, so a branch on "run or single byte" is mispredicted at every other token; instead each token is
// taken apart without a branch and stored as 8 copies of its value, and only runs longer than 8 (which
// come in long stretches, so predictably) take a branch.
bool expandLine(const uint8_t*& in, const uint8_t* end, uint8_t* line, size_t length) {
    const uint8_t* p = in;
    uint8_t* out = line;
    uint8_t* const outEnd = line + length;
    while (out < outEnd && end - p >= 2) {  // a run's two bytes can be read without further checks
        // Arithmetic rather than conditions, which the compiler would turn back into the branch.
        const unsigned b = p[0];
        const unsigned run = (b + 0x40) >> 8;  // 1 for 0xC0 and above, else 0
        const uint8_t value = p[run];          // a run's value follows its count; a single byte is its own
        const size_t wanted = (b & 0x3F) * run + (1 - run);
        const size_t count = std::min<size_t>(wanted, static_cast<size_t>(outEnd - out));
        const uint64_t eight = value * uint64_t{0x0101010101010101};
        std::memcpy(out, &eight, 8);
        if (count > 8) std::memset(out + 8, value, count - 8);
        out += count;
        p += 1 + run;
    }
    if (out < outEnd) {  // one byte of data left at most: it can only be a single pixel
        if (p == end || *p >= 0xC0) return false;
        *out++ = *p++;
        if (out < outEnd) return false;
    }
    in = p;
    return true;
}

void paletteFrom(const uint8_t* rgb, size_t entries, std::vector<uint8_t>& out) {
    out.resize(entries * 4);
    for (size_t i = 0; i < entries; ++i) {
        out[i * 4] = rgb[i * 3 + 2];
        out[i * 4 + 1] = rgb[i * 3 + 1];
        out[i * 4 + 2] = rgb[i * 3];
        out[i * 4 + 3] = 0;
    }
}

}  // namespace

PcxHeader parsePcxHeader(ByteView bytes) {
    PcxHeader h;
    if (bytes.data == nullptr || bytes.size <= kHeaderBytes) {
        h.status = DecodeStatus::Truncated;
        return h;
    }
    const uint8_t* b = bytes.data;
    if (b[0] != 0x0A || b[2] != 1) return h;  // BadHeader
    ByteReader in(bytes, 4);
    uint16_t left = 0, top = 0, right = 0, bottom = 0, bytesPerLine = 0;
    ByteReader lineIn(bytes, 66);
    if (!in.u16le(left) || !in.u16le(top) || !in.u16le(right) || !in.u16le(bottom) ||
        !lineIn.u16le(bytesPerLine)) {
        h.status = DecodeStatus::Truncated;
        return h;
    }
    if (right < left || bottom < top) return h;  // BadHeader
    h.width = uint32_t{right} - left + 1;
    h.height = uint32_t{bottom} - top + 1;
    h.bitsPerPixel = b[3];
    h.planes = b[65];
    h.bytesPerLine = bytesPerLine;
    h.dataEnd = bytes.size;
    if (h.bitsPerPixel == 8 && h.planes == 1) {
        h.layout = PixelLayout::Indexed8;
    } else if (h.bitsPerPixel == 8 && (h.planes == 3 || h.planes == 4)) {
        h.layout = PixelLayout::Bgr24;
    } else if (h.bitsPerPixel == 1 && h.planes == 1) {
        h.layout = PixelLayout::Mono1;
    } else if (h.bitsPerPixel == 1 && h.planes >= 2 && h.planes <= 4) {
        h.layout = PixelLayout::Indexed8;
    } else {
        h.status = DecodeStatus::Unsupported;
        return h;
    }
    if (h.width > kMaxDimension || h.height > kMaxDimension) {
        h.status = DecodeStatus::TooLarge;
        return h;
    }
    // Each plane's line must hold the whole width, or pixels would be read from the next plane.
    if (uint64_t{h.bytesPerLine} * 8 < uint64_t{h.width} * h.bitsPerPixel) return h;  // BadHeader
    if (h.bitsPerPixel == 8 && h.planes == 1) {
        if (bytes.size < kHeaderBytes + kPaletteBytes) {
            h.status = DecodeStatus::Truncated;
            return h;
        }
        h.dataEnd = bytes.size - kPaletteBytes;
        if (b[h.dataEnd] != 0x0C) return h;  // BadHeader: no palette where it must be
    }
    h.status = DecodeStatus::Ok;
    return h;
}

std::optional<Raster> decodePcx(ByteView bytes, DecodeStatus* why) {
    const PcxHeader h = parsePcxHeader(bytes);
    if (h.status != DecodeStatus::Ok) {
        report(why, h.status);
        return std::nullopt;
    }
    // A token of two bytes gives at most 63, so each line needs at least 2/63 of its length in data. A file
    // that cannot hold its lines is refused here, before its picture or its (header-sized) line buffer
    // is allocated: a 129-byte file may declare a 256 MiB picture.
    const size_t lineBytes = size_t{h.bytesPerLine} * h.planes;
    if (uint64_t{h.height} * ((uint64_t{lineBytes} * 2 + 62) / 63) > h.dataEnd - kHeaderBytes) {
        report(why, DecodeStatus::Truncated);
        return std::nullopt;
    }
    std::optional<Raster> out = allocateRaster(h.layout, h.width, h.height, why);
    if (!out) return std::nullopt;
    try {
        std::vector<uint8_t> line(lineBytes + kLineSlack);
        if (h.layout == PixelLayout::Indexed8) {
            if (h.bitsPerPixel == 8) {
                paletteFrom(bytes.data + h.dataEnd + 1, 256, out->palette);
            } else {
                paletteFrom(bytes.data + 16, kHeaderPalette, out->palette);
            }
        }
        // The palette is not run-length data: reading stops where it starts.
        const uint8_t* in = bytes.data + kHeaderBytes;
        const uint8_t* const end = bytes.data + h.dataEnd;
        for (uint32_t y = 0; y < h.height; ++y) {
            if (!expandLine(in, end, line.data(), lineBytes)) {
                report(why, DecodeStatus::Truncated);
                return std::nullopt;
            }
            uint8_t* dst = out->row(y);
            const uint8_t* plane = line.data();
            switch (h.layout) {
                case PixelLayout::Mono1:
                    std::memcpy(dst, plane, std::min(out->stride, h.bytesPerLine));
                    break;
                case PixelLayout::Bgr24:
                    for (uint32_t x = 0; x < h.width; ++x) {
                        dst[x * 3] = plane[2 * h.bytesPerLine + x];
                        dst[x * 3 + 1] = plane[h.bytesPerLine + x];
                        dst[x * 3 + 2] = plane[x];
                    }
                    break;
                case PixelLayout::Indexed8:
                    if (h.bitsPerPixel == 8) {
                        std::memcpy(dst, plane, h.width);
                        break;
                    }
                    // One bit from each plane, the first plane giving the lowest bit of the index.
                    for (uint32_t x = 0; x < h.width; ++x) {
                        uint8_t index = 0;
                        for (unsigned p = 0; p < h.planes; ++p) {
                            index |= ((plane[p * h.bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
                        }
                        dst[x] = index;
                    }
                    break;
                case PixelLayout::Bgra32:
                    break;
            }
        }
    } catch (const std::bad_alloc&) {
        report(why, DecodeStatus::OutOfMemory);
        return std::nullopt;
    }
    report(why, DecodeStatus::Ok);
    return out;
}
