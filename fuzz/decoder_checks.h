#pragma once
// Any bytes through one decoder as decodePicture runs it before GDI, and for pictures with alpha the
// blend onto a background. A decoded picture must be whole: its pixel buffer as large as its rows
// say, so that the bitmap made from it never reads past the end.
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "bmp_decoder.h"
#include "gif_decoder.h"
#include "icon_directory.h"
#include "jpeg_decoder.h"
#include "pcx_decoder.h"
#include "picture_kind.h"
#include "png_decoder.h"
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


// Runs the decoder of `kind` over the bytes, whatever their first bytes say, and checks what it gives.
inline void fuzzDecoder(PictureKind kind, const uint8_t* data, size_t size) {
    const ByteView bytes(data, size);
    switch (kind) {
        case PictureKind::Bmp: {
            const BmpHeader h = parseBmpHeader(bytes);
            if (h.status == DecodeStatus::Ok) {
                check(h.dib.tableEnd + 14 <= h.dataOffset && h.dataOffset <= size &&
                      h.dataBytes <= size - h.dataOffset);
            }
            const std::optional<Raster> bmp = decodeBmp(bytes);
            checkOptional(bmp);
            if (bmp) {
                const bool runLength = h.dib.compression == kBmpRle8 || h.dib.compression == kBmpRle4;
                check((bmp->layout == PixelLayout::Bgra32) == (runLength || h.dib.masks[3] != 0));
                checkOptional(blendOnto(*bmp, Rgb{0, 136, 255}));
            }
            if (bmpFitsLoader(bytes)) check(h.status == DecodeStatus::Ok);
            // The same bytes as the DIB of an icon image, past where a file header would be.
            const DibHeader dib = readDibHeader(bytes);
            if (dib.status == DecodeStatus::Ok) check(dib.tableEnd <= size);
            break;
        }
        case PictureKind::Jpeg: checkOptional(decodeJpeg(bytes)); break;
        case PictureKind::Png: {
            const std::optional<Raster> png = decodePng(bytes);
            checkOptional(png);
            if (png) checkOptional(blendOnto(*png, Rgb{0, 136, 255}));
            break;
        }
        case PictureKind::Icon:
        case PictureKind::Cursor: {
            const IconChoice choice = chooseIconImage(bytes);
            if (choice.status == DecodeStatus::Ok) {
                check(choice.offset <= size && choice.size <= size - choice.offset);
                if (choice.png) checkOptional(decodePng(ByteView(data + choice.offset, choice.size)));
            }
            break;
        }
        case PictureKind::Gif: {
            const std::optional<GifAnimation> gif = decodeGif(bytes);
            if (gif) {
                check(!gif->frames.empty());
                for (const GifFrame& f : gif->frames) {
                    checkRaster(f.screen);
                    check(f.screen.width == gif->width && f.screen.height == gif->height);
                }
            }
            break;
        }
        case PictureKind::Pcx8:
        case PictureKind::Pcx1: checkOptional(decodePcx(bytes)); break;
    }
}

}  // namespace fuzzing
