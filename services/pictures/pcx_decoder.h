#pragma once
// PCX files: 8 bits with the 256-colour palette at the end, 24 bits in three planes, 1 bit in one plane
// (black and white) or in two to four planes (colours from the header's 16-entry palette).

#include <optional>

#include "byte_buffer.h"
#include "raster.h"

struct PcxHeader {
    DecodeStatus status = DecodeStatus::BadHeader;
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitsPerPixel = 0;
    uint8_t planes = 0;
    size_t bytesPerLine = 0;  // one plane of one scan line
    size_t dataEnd = 0;       // where the run-length data stop (the palette marker for 8 bits)
    PixelLayout layout = PixelLayout::Indexed8;
};

PcxHeader parsePcxHeader(ByteView bytes);

// Indexed8 for 8 bits in one plane and for 1 bit in several, Bgr24 for 8 bits in three or four planes
// (a fourth plane is ignored), Mono1 for 1 bit in one plane; none with the reason in `why`.
std::optional<Raster> decodePcx(ByteView bytes, DecodeStatus* why = nullptr);
