#pragma once
// JPEG through libjpeg, from memory. Silent: no message or warning reaches stderr.

#include <optional>

#include "byte_buffer.h"
#include "raster.h"

// A Bgr24 raster of the full picture size, or none (with the reason in `why`). Data that end early are
// completed by the library as for any premature end, so a cut file still gives the whole picture.
std::optional<Raster> decodeJpeg(ByteView bytes, DecodeStatus* why = nullptr);
