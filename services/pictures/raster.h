#pragma once
// Decoded pixels laid out the way GDI takes them, so the Windows side hands them over without a copy.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "decode_status.h"

enum class PixelLayout {
    Bgr24,     // blue, green, red; rows bottom-up, each padded to 4 bytes (a 24-bit DIB)
    Bgra32,    // blue, green, red, alpha (not premultiplied); rows top-down, unpadded
    Indexed8,  // one palette index a pixel; rows bottom-up, each padded to 4 bytes (an 8-bit DIB)
    Mono1,     // one bit a pixel, most significant first, 1 is white; rows top-down, padded to 2 bytes
};

struct Raster {
    PixelLayout layout = PixelLayout::Bgr24;
    uint32_t width = 0;
    uint32_t height = 0;
    size_t stride = 0;              // bytes from one stored row to the next
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;   // Indexed8: blue, green, red, 0 for each entry (an RGBQUAD table)

    bool bottomUp() const { return layout == PixelLayout::Bgr24 || layout == PixelLayout::Indexed8; }
    // Row y counted from the top of the picture, wherever it is stored.
    uint8_t* row(uint32_t y) { return pixels.data() + stride * (bottomUp() ? height - 1 - y : y); }
    const uint8_t* row(uint32_t y) const {
        return pixels.data() + stride * (bottomUp() ? height - 1 - y : y);
    }
};

// A zero-filled raster, or none (with the reason) when a side is 0 or above kMaxDimension, when the pixels
// would need more than kMaxPixelBytes, or when memory runs out.
std::optional<Raster> allocateRaster(PixelLayout layout, uint32_t width, uint32_t height, DecodeStatus* why);

// The bytes allocateRaster would take, or false when they pass the caps.
bool rasterBytes(PixelLayout layout, uint32_t width, uint32_t height, size_t& stride, size_t& total);

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
};

// A Bgra32 raster with every pixel whose alpha is below 255 blended onto `background`; alpha stays.
std::optional<Raster> blendOnto(const Raster& bgra, Rgb background);
