#include "png_decoder.h"

#include <png.h>

namespace {

// png_image_free on every way out; the simplified API keeps its own jumps inside libpng.
struct ImageGuard {
    png_image image{};
    ImageGuard() { image.version = PNG_IMAGE_VERSION; }
    ImageGuard(const ImageGuard&) = delete;
    ImageGuard& operator=(const ImageGuard&) = delete;
    ~ImageGuard() { png_image_free(&image); }
};

}  // namespace

std::optional<Raster> decodePng(ByteView bytes, DecodeStatus* why) {
    if (bytes.data == nullptr || bytes.size < 8) {
        report(why, DecodeStatus::Truncated);
        return std::nullopt;
    }
    ImageGuard g;
    if (!png_image_begin_read_from_memory(&g.image, bytes.data, bytes.size)) {
        report(why, DecodeStatus::BadHeader);
        return std::nullopt;
    }
    g.image.format = PNG_FORMAT_BGRA;
    // Sized and checked against the caps before the library writes a byte.
    std::optional<Raster> out = allocateRaster(PixelLayout::Bgra32, g.image.width, g.image.height, why);
    if (!out) return std::nullopt;
    if (!png_image_finish_read(&g.image, nullptr, out->pixels.data(), 0, nullptr)) {
        report(why, DecodeStatus::BadHeader);
        return std::nullopt;
    }
    report(why, DecodeStatus::Ok);
    return out;
}
