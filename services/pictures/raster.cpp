#include "raster.h"

#include <new>

bool rasterBytes(PixelLayout layout, uint32_t width, uint32_t height, size_t& stride, size_t& total) {
    if (width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension) return false;
    // Sides of at most 32767 keep every product below 2^32 even before the checks.
    switch (layout) {
        case PixelLayout::Bgr24: stride = (size_t{width} * 3 + 3) & ~size_t{3}; break;
        case PixelLayout::Bgra32: stride = size_t{width} * 4; break;
        case PixelLayout::Indexed8: stride = (size_t{width} + 3) & ~size_t{3}; break;
        case PixelLayout::Mono1: stride = (size_t{width} + 15) / 16 * 2; break;
    }
    return checkedMul(stride, height, total) && total <= kMaxPixelBytes;
}

std::optional<Raster> allocateRaster(PixelLayout layout, uint32_t width, uint32_t height, DecodeStatus* why) {
    if (width == 0 || height == 0) {
        report(why, DecodeStatus::BadHeader);
        return std::nullopt;
    }
    size_t stride = 0, total = 0;
    if (!rasterBytes(layout, width, height, stride, total)) {
        report(why, DecodeStatus::TooLarge);
        return std::nullopt;
    }
    try {
        Raster r;
        r.layout = layout;
        r.width = width;
        r.height = height;
        r.stride = stride;
        r.pixels.resize(total);
        return r;
    } catch (const std::bad_alloc&) {
        report(why, DecodeStatus::OutOfMemory);
        return std::nullopt;
    }
}

namespace {

// Floating point, cut toward zero, held within 0..255, exactly as the picture box has always mixed them.
uint8_t mix(uint8_t v, uint8_t w, uint8_t alpha) {
    const double a = alpha;
    const double x = v * a / 255.0 + w * (1.0 - a / 255.0);
    if (!(x > 0.0)) return 0;
    if (x >= 255.0) return 255;
    return static_cast<uint8_t>(x);
}

}  // namespace

std::optional<Raster> blendOnto(const Raster& bgra, Rgb background) {
    if (bgra.layout != PixelLayout::Bgra32) return std::nullopt;
    try {
        Raster out = bgra;
        for (size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
            uint8_t* p = &out.pixels[i];
            const uint8_t alpha = p[3];
            if (alpha == 255) continue;
            p[0] = mix(p[0], background.blue, alpha);
            p[1] = mix(p[1], background.green, alpha);
            p[2] = mix(p[2], background.red, alpha);
        }
        return out;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}
