#include "bmp_encoder.h"

#include <cstring>
#include <new>

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr uint32_t kPelsPerMetre = 2835;  // 72 DPI, as the preset logos carry

void put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void putHeaders(std::vector<uint8_t>& out, uint32_t width, uint32_t height, size_t pixelBytes) {
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<uint32_t>(out.size()));
    put32(out, 10, kPixelOffset);
    put32(out, 14, kInfoHeaderSize);
    put32(out, 18, width);
    put32(out, 22, height);  // positive: bottom-up
    put16(out, 26, 1);       // planes
    put16(out, 28, 32);      // bits a pixel; compression (30) stays 0, BI_RGB
    put32(out, 34, static_cast<uint32_t>(pixelBytes));
    put32(out, 38, kPelsPerMetre);
    put32(out, 42, kPelsPerMetre);
    // Colours used (46) and important (50) stay 0: no colour table.
}

// Blue, green, red of pixel x in row `row`, already on white.
void pixelOnWhite(const Raster& r, const uint8_t* row, uint32_t x, uint8_t* out) {
    switch (r.layout) {
        case PixelLayout::Bgr24:
        case PixelLayout::Bgra32: {
            // Bgra32 arrives blended onto white already (blendOnto), so its colour is what is left.
            const uint8_t* p = row + size_t{x} * (r.layout == PixelLayout::Bgr24 ? 3 : 4);
            std::memcpy(out, p, 3);
            return;
        }
        case PixelLayout::Indexed8: {
            const size_t entry = size_t{row[x]} * 4;
            if (entry + 3 <= r.palette.size()) {
                std::memcpy(out, &r.palette[entry], 3);
            } else {
                std::memset(out, 0, 3);  // an index past the palette shows black, as GDI draws it
            }
            return;
        }
        case PixelLayout::Mono1: {
            const bool white = (row[x / 8] >> (7 - x % 8)) & 1;
            std::memset(out, white ? 255 : 0, 3);
            return;
        }
    }
}

}  // namespace

std::optional<std::vector<uint8_t>> encodeBmpOnWhite(const Raster& picture) {
    if (picture.width == 0 || picture.height == 0 || picture.width > kMaxDimension ||
        picture.height > kMaxDimension) {
        return std::nullopt;
    }
    size_t pixelBytes = 0, total = 0;
    if (!checkedMul(size_t{picture.width} * 4, picture.height, pixelBytes) ||
        !checkedAdd(pixelBytes, kPixelOffset, total) || total > static_cast<size_t>(INT32_MAX)) {
        return std::nullopt;
    }
    try {
        std::optional<Raster> blended;
        const Raster* source = &picture;
        if (picture.layout == PixelLayout::Bgra32) {
            blended = blendOnto(picture, Rgb{255, 255, 255});
            if (!blended) return std::nullopt;
            source = &*blended;
        }
        std::vector<uint8_t> out(total);
        putHeaders(out, picture.width, picture.height, pixelBytes);
        uint8_t* at = out.data() + kPixelOffset;
        // The file's first row is the picture's bottom one.
        for (uint32_t y = picture.height; y-- > 0;) {
            const uint8_t* row = source->row(y);
            for (uint32_t x = 0; x < picture.width; ++x, at += 4) {
                pixelOnWhite(*source, row, x, at);
                at[3] = 255;
            }
        }
        return out;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> encodeBmpOnWhite(const PortablePicture& picture) {
    switch (picture.kind) {
        case PictureKind::Icon:
        case PictureKind::Cursor: return std::nullopt;
        case PictureKind::Gif:
            if (picture.gif.frames.empty()) return std::nullopt;
            return encodeBmpOnWhite(picture.gif.frames.front().screen);
        default: return encodeBmpOnWhite(picture.raster);
    }
}
