#pragma once
// PNG through libpng's simplified reading interface, from memory. Silent on every failure.

#include <optional>

#include "byte_buffer.h"
#include "raster.h"

// A Bgra32 raster (alpha not premultiplied), or none (with the reason in `why`).
std::optional<Raster> decodePng(ByteView bytes, DecodeStatus* why = nullptr);
