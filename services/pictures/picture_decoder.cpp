#include "picture_decoder.h"

#include <new>
#include <utility>

#include "bmp_decoder.h"
#include "jpeg_decoder.h"
#include "pcx_decoder.h"
#include "png_decoder.h"

namespace {

bool takeRaster(std::optional<Raster> raster, PortablePicture& out) {
    if (!raster) return false;
    out.raster = std::move(*raster);
    return true;
}

bool takeIcon(ByteView bytes, PortablePicture& out, DecodeStatus* why) {
    out.icon = chooseIconImage(bytes);
    if (out.icon.status != DecodeStatus::Ok) {
        report(why, out.icon.status);
        return false;
    }
    if (!out.icon.png) return true;
    const std::optional<Raster> pixels = decodePng(ByteView(bytes.data + out.icon.offset, out.icon.size), why);
    if (!pixels) return false;
    if (pixels->width != static_cast<uint32_t>(out.icon.width) ||
        pixels->height != static_cast<uint32_t>(out.icon.height)) {
        report(why, DecodeStatus::BadHeader);
        return false;
    }
    return true;
}

bool decodeInto(ByteView bytes, PortablePicture& out, DecodeStatus* why) {
    switch (out.kind) {
        case PictureKind::Bmp: return takeRaster(decodeBmp(bytes, why), out);
        case PictureKind::Jpeg: return takeRaster(decodeJpeg(bytes, why), out);
        case PictureKind::Png: return takeRaster(decodePng(bytes, why), out);
        case PictureKind::Pcx8:
        case PictureKind::Pcx1: return takeRaster(decodePcx(bytes, why), out);
        case PictureKind::Icon:
        case PictureKind::Cursor: return takeIcon(bytes, out, why);
        case PictureKind::Gif: {
            std::optional<GifAnimation> gif = decodeGif(bytes, why);
            if (!gif) return false;
            out.gif = std::move(*gif);
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<PortablePicture> decodePortablePicture(ByteView bytes, DecodeStatus* why) {
    const std::optional<PictureKind> kind = detectPictureKind(bytes);
    if (!kind) {
        report(why, DecodeStatus::BadHeader);
        return std::nullopt;
    }
    return decodePortablePicture(bytes, *kind, why);
}

std::optional<PortablePicture> decodePortablePicture(ByteView bytes, PictureKind kind, DecodeStatus* why) {
    try {
        PortablePicture picture;
        picture.kind = kind;
        if (!decodeInto(bytes, picture, why)) return std::nullopt;
        report(why, DecodeStatus::Ok);
        return picture;
    } catch (const std::bad_alloc&) {
        report(why, DecodeStatus::OutOfMemory);
        return std::nullopt;
    }
}
