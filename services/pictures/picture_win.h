#pragma once
// Pictures for the screen: decodePicture turns picture-file bytes of any supported kind into a
// DecodedPicture, makeBitmap turns that into a GDI bitmap. The kind always comes from the first bytes,
// never from a file name. Every failure gives nothing (nullptr); nothing is printed.

#include <memory>

#include "byte_buffer.h"
#include "picture_kind.h"
#include "win32.h"

class DecodedPicture;  // owns its pixels and, for icons and cursors, its icon handle (DestroyIcon)

struct DecodedPictureDeleter {
    void operator()(DecodedPicture* p) const;
};
using DecodedPicturePtr = std::unique_ptr<DecodedPicture, DecodedPictureDeleter>;

DecodedPicturePtr decodePicture(ByteView bytes);

PictureKind pictureKind(const DecodedPicture& picture);
int pictureWidth(const DecodedPicture& picture);
int pictureHeight(const DecodedPicture& picture);
HICON pictureIcon(const DecodedPicture& picture);  // Icon and Cursor only; owned by the picture

// A bitmap of the picture's size, owned by the caller (DeleteObject), or nullptr when GDI refuses.
// Transparent pixels show `background`.
HBITMAP makeBitmap(const DecodedPicture& picture, COLORREF background);

// Draws the picture over (0, 0, width, height) of `dc`, stretched in HALFTONE mode, straight from its own
// pixels without making a bitmap: only for the kinds whose bitmap would hold those pixels unchanged (24-bit
// and 8-bit device-independent rows, no blending). False for every other kind and when GDI refuses.
bool drawPixelsStretched(HDC dc, const DecodedPicture& picture, int width, int height);

// Animated GIFs: frameCount() is 1 for every other kind. makeFrameBitmap(p, 0, bg) equals makeBitmap.
int frameCount(const DecodedPicture& picture);
int frameDelayMs(const DecodedPicture& picture, int frame);
HBITMAP makeFrameBitmap(const DecodedPicture& picture, int frame, COLORREF background);
