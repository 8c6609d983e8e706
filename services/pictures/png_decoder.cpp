#include "png_decoder.h"

#include <png.h>

#include <cstring>

namespace {

uint32_t big32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// libpng allocates a chunk's declared length before it finds the data missing (a few hundred bytes whose
// text chunk declares 1.9 GB cost that much), and the simplified reader cannot be given limits of its
// own. So every chunk up to IEND must hold its data and CRC within the bytes before libpng sees them. A
// tail too short for a chunk header declares nothing; libpng judges it.
bool chunksFit(ByteView bytes) {
    size_t at = 8;  // past the signature
    while (bytes.size - at >= 8) {
        const uint32_t length = big32(bytes.data + at);
        const size_t rest = bytes.size - at - 8;
        if (length > rest || rest - length < 4) return false;
        if (std::memcmp(bytes.data + at + 4, "IEND", 4) == 0) return true;
        at += size_t{length} + 12;
    }
    return true;
}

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
    if (bytes.data == nullptr || bytes.size < 8 || !chunksFit(bytes)) {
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
        report(why, DecodeStatus::Corrupt);
        return std::nullopt;
    }
    report(why, DecodeStatus::Ok);
    return out;
}
