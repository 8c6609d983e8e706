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

// Expands one scan line (all its planes) from the run-length data; a run never spills into the next line.
bool expandLine(ByteReader& in, uint8_t* line, size_t length) {
    size_t filled = 0;
    while (filled < length) {
        uint8_t b = 0;
        if (!in.u8(b)) return false;
        size_t count = 1;
        if ((b & 0xC0) == 0xC0) {
            count = b & 0x3F;
            if (!in.u8(b)) return false;
        }
        count = std::min(count, length - filled);
        std::memset(line + filled, b, count);
        filled += count;
    }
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
    in.u16le(left);
    in.u16le(top);
    in.u16le(right);
    in.u16le(bottom);
    ByteReader lineIn(bytes, 66);
    lineIn.u16le(bytesPerLine);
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
    std::optional<Raster> out = allocateRaster(h.layout, h.width, h.height, why);
    if (!out) return std::nullopt;
    try {
        std::vector<uint8_t> line(h.bytesPerLine * h.planes);
        if (h.layout == PixelLayout::Indexed8) {
            if (h.bitsPerPixel == 8) {
                paletteFrom(bytes.data + h.dataEnd + 1, 256, out->palette);
            } else {
                paletteFrom(bytes.data + 16, kHeaderPalette, out->palette);
            }
        }
        // The palette is not run-length data: reading stops where it starts.
        ByteReader in(ByteView(bytes.data, h.dataEnd), kHeaderBytes);
        for (uint32_t y = 0; y < h.height; ++y) {
            if (!expandLine(in, line.data(), line.size())) {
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
