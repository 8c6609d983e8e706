#pragma once
// Uncompressed BMP files with the 40-byte BITMAPINFOHEADER, 1/4/8/24/32 bits a pixel.

#include <optional>

#include "byte_buffer.h"
#include "raster.h"

struct BmpHeader {
    DecodeStatus status = DecodeStatus::BadHeader;
    uint32_t width = 0;
    uint32_t height = 0;
    bool topDown = false;
    uint16_t bitCount = 0;
    size_t paletteEntries = 0;  // 1, 4 and 8 bits: the colour table at byte 54
    size_t dataOffset = 0;
    size_t rowBytes = 0;        // one stored row, padded to 4 bytes
};

// Checks every field against the bytes present; status says which check failed.
BmpHeader parseBmpHeader(ByteView bytes);

// A Bgr24 raster, or none (with the reason in `why`).
std::optional<Raster> decodeBmp(ByteView bytes, DecodeStatus* why = nullptr);

// True when a BMP file's header, masks, colour table and uncompressed rows all lie within the bytes, so the
// Windows bitmap loader can be handed the file: Wine's loader reads past the end of a file that promises
// more than it holds. Accepts the 12-byte core header and the 40- to 124-byte info headers, any bit count
// the loader knows, without compression or with bit fields.
bool bmpFitsLoader(ByteView bytes);
