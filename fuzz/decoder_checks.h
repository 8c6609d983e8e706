#pragma once
// Any bytes through the program's own pipeline (decodePortablePicture), as decodePicture runs it before
// GDI, for pictures with alpha the blend onto a background, and the BMP a logo is written as. A decoded
// picture must be whole: its pixel buffer as large as its rows say, so that the bitmap made from it never
// reads past the end.
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "bmp_decoder.h"
#include "bmp_encoder.h"
#include "picture_decoder.h"
#include "raster.h"

namespace fuzzing {

inline void check(bool ok) {
    if (!ok) abort();
}

inline void checkRaster(const Raster& r) {
    size_t stride = 0, total = 0;
    check(r.width > 0 && r.height > 0);
    check(rasterBytes(r.layout, r.width, r.height, stride, total));
    check(r.stride == stride && r.pixels.size() == total);
    if (r.layout == PixelLayout::Indexed8) {
        // Every index must name a colour of the table the bitmap will carry.
        const size_t entries = r.palette.size() / 4;
        check(r.palette.size() % 4 == 0 && entries >= 1 && entries <= 256);
        for (uint32_t y = 0; y < r.height; ++y) {
            for (uint32_t x = 0; x < r.width; ++x) check(r.row(y)[x] < entries);
        }
    }
}

inline void checkOptional(const std::optional<Raster>& r) {
    if (r) checkRaster(*r);
}


// Runs the program's pipeline with the decoder of `kind` over the bytes, whatever their first bytes say,
// and checks what it gives; for BMP also the header reader alone and the loader guard, which the
// program consults when the decoder refuses.
inline void fuzzDecoder(PictureKind kind, const uint8_t* data, size_t size) {
    const ByteView bytes(data, size);
    BmpHeader bmp;
    if (kind == PictureKind::Bmp) {
        bmp = parseBmpHeader(bytes);
        if (bmp.status == DecodeStatus::Ok) {
            check(bmp.dib.tableEnd + 14 <= bmp.dataOffset && bmp.dataOffset <= size &&
                  bmp.dataBytes <= size - bmp.dataOffset);
        }
        if (bmpFitsLoader(bytes)) check(bmp.status == DecodeStatus::Ok);
        // The same bytes as the DIB of an icon image, past where a file header would be.
        const DibHeader dib = readDibHeader(bytes);
        if (dib.status == DecodeStatus::Ok) check(dib.tableEnd <= size);
    }
    DecodeStatus why = DecodeStatus::Ok;
    const std::optional<PortablePicture> picture = decodePortablePicture(bytes, kind, &why);
    check(picture.has_value() == (why == DecodeStatus::Ok));
    if (!picture) return;
    check(picture->kind == kind);
    switch (kind) {
        case PictureKind::Icon:
        case PictureKind::Cursor: {
            const IconChoice& c = picture->icon;
            check(c.status == DecodeStatus::Ok && c.offset <= size && c.size <= size - c.offset);
            check(c.width > 0 && c.height > 0);
            break;
        }
        case PictureKind::Gif:
            check(!picture->gif.frames.empty());
            for (const GifFrame& f : picture->gif.frames) {
                checkRaster(f.screen);
                check(f.screen.width == picture->gif.width && f.screen.height == picture->gif.height);
            }
            break;
        default: {
            const Raster& r = picture->raster;
            checkRaster(r);
            if (kind == PictureKind::Bmp) {
                const bool runLength = bmp.dib.compression == kBmpRle8 || bmp.dib.compression == kBmpRle4;
                check((r.layout == PixelLayout::Bgra32) == (runLength || bmp.dib.masks[3] != 0));
            }
            if (r.layout == PixelLayout::Bgra32) checkOptional(blendOnto(r, Rgb{0, 136, 255}));
        }
    }
    // A logo of these kinds goes to Windows as a BMP: whole, and of the picture's size.
    if (kind != PictureKind::Icon && kind != PictureKind::Cursor) {
        const Raster& r = kind == PictureKind::Gif ? picture->gif.frames.front().screen : picture->raster;
        const std::optional<std::vector<uint8_t>> file = encodeBmpOnWhite(*picture);
        if (file) check(file->size() == 54 + size_t{r.width} * r.height * 4);
    }
}

}  // namespace fuzzing
