#pragma once
// Pictures of other kinds written as the BMP file that every Windows BMP reader takes, for a logo that
// Windows reads with those readers alone.

#include <cstdint>
#include <optional>
#include <vector>

#include "picture_decoder.h"
#include "raster.h"

// A 14-byte file header, a 40-byte BITMAPINFOHEADER, then 32 bits a pixel (BI_RGB), rows bottom-up, no
// colour table. Each pixel is the raster's colour composed over white, and its fourth byte 255. None when
// the file would not fit a ByteBuffer or memory runs out.
std::optional<std::vector<uint8_t>> encodeBmpOnWhite(const Raster& picture);

// The same for a decoded picture: its raster, or a GIF's first frame. None for icons and cursors, whose
// pixels only the icon functions draw.
std::optional<std::vector<uint8_t>> encodeBmpOnWhite(const PortablePicture& picture);
