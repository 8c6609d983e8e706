#pragma once
// Which kind of picture bytes hold, decided by their first bytes alone.

#include <optional>

#include "byte_buffer.h"

enum class PictureKind { Bmp, Jpeg, Png, Icon, Cursor, Gif, Pcx8, Pcx1 };

// Fewer than 8 bytes match nothing.
std::optional<PictureKind> detectPictureKind(ByteView bytes);
