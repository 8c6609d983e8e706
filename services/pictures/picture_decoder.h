#pragma once
// The one way from picture bytes to decoded pixels: the kind from the first bytes, then its decoder. The
// program, the host tests and the fuzz targets all come through here; only what needs GDI or the icon
// functions stays in picture_win.cpp.

#include <optional>

#include "byte_buffer.h"
#include "gif_decoder.h"
#include "icon_directory.h"
#include "picture_kind.h"
#include "raster.h"

struct PortablePicture {
    PictureKind kind = PictureKind::Bmp;
    Raster raster;       // Bmp, Jpeg, Png, Pcx8, Pcx1
    GifAnimation gif;    // Gif
    IconChoice icon;     // Icon, Cursor: the one image to hand to the icon functions, checked whole
};

// None, with the reason in `why`, when no kind matches or the decoder refuses the bytes. An icon's PNG
// image must decode here, at the size its header gives, before Windows' own parsers may see it.
std::optional<PortablePicture> decodePortablePicture(ByteView bytes, DecodeStatus* why = nullptr);

// The same with the kind given, whatever the first bytes say (each fuzz target drives one decoder).
std::optional<PortablePicture> decodePortablePicture(ByteView bytes, PictureKind kind,
                                                     DecodeStatus* why = nullptr);
