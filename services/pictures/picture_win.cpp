#include "picture_win.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "handles_win.h"
#include "picture_decoder.h"
#include "raster.h"

class DecodedPicture {
public:
    PictureKind kind = PictureKind::Bmp;
    int width = 0;
    int height = 0;
    Raster raster;     // Bmp, Jpeg, Png, Pcx8, Pcx1
    GifAnimation gif;  // Gif
    UniqueIcon icon;   // Icon, Cursor
};

void DecodedPictureDeleter::operator()(DecodedPicture* p) const { delete p; }

namespace {

constexpr DWORD kIconVersion = 0x30000;

// The icon's image handed to the icon functions, which build the icon from the entry bytes alone. The
// portable decoder has measured the colour and mask bits against the bytes and decoded a PNG image, so
// the system's own parsers never see an image that promises more than it holds.
bool makeIcon(ByteView bytes, const IconChoice& choice, DecodedPicture& out) {
    const ByteView image(bytes.data + choice.offset, choice.size);
    // The functions take a non-const pointer but only read the bytes.
    PBYTE data = const_cast<PBYTE>(image.data);
    const DWORD size = static_cast<DWORD>(image.size);
    HICON icon = CreateIconFromResourceEx(data, size, TRUE, kIconVersion, choice.width, choice.height,
                                          LR_DEFAULTCOLOR);
    if (icon == nullptr && choice.bitCount != 16)
        icon = CreateIconFromResource(data, size, TRUE, kIconVersion);
    if (icon == nullptr) return false;
    out.icon.reset(icon);
    out.width = choice.width;
    out.height = choice.height;
    return true;
}

// A BITMAPINFO with room for a 256-entry colour table.
struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

DibInfo dibInfo(const Raster& r, WORD bits) {
    DibInfo info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = static_cast<LONG>(r.width);
    // Negative: rows stored top-down.
    info.header.biHeight = r.bottomUp() ? static_cast<LONG>(r.height) : -static_cast<LONG>(r.height);
    info.header.biPlanes = 1;
    info.header.biBitCount = bits;
    info.header.biCompression = BI_RGB;
    if (bits == 8) {
        const size_t entries = std::min<size_t>(r.palette.size() / 4, 256);
        info.header.biClrUsed = static_cast<DWORD>(entries);
        std::memcpy(info.colours, r.palette.data(), entries * 4);
    }
    return info;
}

HBITMAP dibToBitmap(const Raster& r, WORD bits) {
    const DibInfo info = dibInfo(r, bits);
    ScreenDc screen;
    if (screen.get() == nullptr) return nullptr;
    return CreateDIBitmap(screen.get(), &info.header, CBM_INIT, r.pixels.data(),
                          reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
}

Rgb rgbOf(COLORREF c) { return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)}; }

HBITMAP rasterBitmap(const Raster& r, COLORREF background) {
    switch (r.layout) {
        case PixelLayout::Bgr24: return dibToBitmap(r, 24);
        case PixelLayout::Indexed8: return dibToBitmap(r, 8);
        case PixelLayout::Mono1:
            return CreateBitmap(static_cast<int>(r.width), static_cast<int>(r.height), 1, 1, r.pixels.data());
        case PixelLayout::Bgra32: {
            const std::optional<Raster> blended = blendOnto(r, rgbOf(background));
            return blended ? dibToBitmap(*blended, 32) : nullptr;
        }
    }
    return nullptr;
}

// The frame made into a bitmap, then copied into a fresh screen-compatible one of the same size.
HBITMAP gifFrameBitmap(const GifAnimation& gif, size_t frame, COLORREF background) {
    if (frame >= gif.frames.size()) return nullptr;
    UniqueBitmap drawn(rasterBitmap(gif.frames[frame].screen, background));
    if (!drawn) return nullptr;
    ScreenDc screen;
    if (screen.get() == nullptr) return nullptr;
    const int w = static_cast<int>(gif.width), h = static_cast<int>(gif.height);
    UniqueBitmap copy(CreateCompatibleBitmap(screen.get(), w, h));
    UniqueMemoryDc from(CreateCompatibleDC(screen.get()));
    UniqueMemoryDc to(CreateCompatibleDC(screen.get()));
    if (!copy || !from || !to) return nullptr;
    {
        SelectGuard keepFrom(from.get(), drawn.get());
        SelectGuard keepTo(to.get(), copy.get());
        if (!keepFrom.ok() || !keepTo.ok() || !BitBlt(to.get(), 0, 0, w, h, from.get(), 0, 0, SRCCOPY))
            return nullptr;
    }
    return copy.release();
}

// Measurement passes white, where this is exactly PatBlt with WHITENESS; the windows pass the colour
// they paint behind the picture, so the icon's transparent parts show it.
HBITMAP iconBitmap(const DecodedPicture& p, COLORREF background) {
    ScreenDc screen;
    if (screen.get() == nullptr) return nullptr;
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), p.width, p.height));
    UniqueMemoryDc dc(CreateCompatibleDC(screen.get()));
    if (!bitmap || !dc) return nullptr;
    {
        SelectGuard keep(dc.get(), bitmap.get());
        if (!keep.ok()) return nullptr;
        if (background == RGB(255, 255, 255)) {
            PatBlt(dc.get(), 0, 0, p.width, p.height, WHITENESS);
        } else {
            UniqueBrush brush(CreateSolidBrush(background));
            RECT all{0, 0, p.width, p.height};
            if (!brush || !FillRect(dc.get(), &all, brush.get())) return nullptr;
        }
        if (!DrawIconEx(dc.get(), 0, 0, p.icon.get(), p.width, p.height, 0, nullptr, DI_NORMAL))
            return nullptr;
    }
    return bitmap.release();
}

}  // namespace

DecodedPicturePtr decodePicture(ByteView bytes) {
    std::optional<PortablePicture> decoded = decodePortablePicture(bytes);
    if (!decoded) return nullptr;
    try {
        DecodedPicturePtr picture(new DecodedPicture);
        picture->kind = decoded->kind;
        switch (decoded->kind) {
            case PictureKind::Icon:
            case PictureKind::Cursor:
                if (!makeIcon(bytes, decoded->icon, *picture)) return nullptr;
                break;
            case PictureKind::Gif:
                picture->width = static_cast<int>(decoded->gif.width);
                picture->height = static_cast<int>(decoded->gif.height);
                picture->gif = std::move(decoded->gif);
                break;
            default:
                picture->width = static_cast<int>(decoded->raster.width);
                picture->height = static_cast<int>(decoded->raster.height);
                picture->raster = std::move(decoded->raster);
        }
        return picture;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

PictureKind pictureKind(const DecodedPicture& picture) { return picture.kind; }
int pictureWidth(const DecodedPicture& picture) { return picture.width; }
int pictureHeight(const DecodedPicture& picture) { return picture.height; }
HICON pictureIcon(const DecodedPicture& picture) { return picture.icon.get(); }

HBITMAP makeBitmap(const DecodedPicture& picture, COLORREF background) {
    return makeFrameBitmap(picture, 0, background);
}

bool drawPixelsStretched(HDC dc, const DecodedPicture& picture, int width, int height) {
    if (picture.kind == PictureKind::Gif || picture.kind == PictureKind::Icon || picture.kind == PictureKind::Cursor)
        return false;
    const Raster& r = picture.raster;
    WORD bits = 0;
    switch (r.layout) {
        case PixelLayout::Bgr24: bits = 24; break;
        case PixelLayout::Indexed8: bits = 8; break;
        default: return false;
    }
    const DibInfo info = dibInfo(r, bits);
    // HALFTONE averages the pixels a shrink drops and smooths an enlargement (it wants the brush origin
    // reset); the caller's DC gets its own mode back.
    const int mode = SetStretchBltMode(dc, HALFTONE);
    POINT origin{};
    SetBrushOrgEx(dc, 0, 0, &origin);
    const int lines = StretchDIBits(dc, 0, 0, width, height, 0, 0, static_cast<int>(r.width),
                                    static_cast<int>(r.height), r.pixels.data(),
                                    reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
    if (mode != 0) SetStretchBltMode(dc, mode);
    return lines > 0;  // a failure is 0 or GDI_ERROR (-1)
}

int frameCount(const DecodedPicture& picture) {
    return picture.kind == PictureKind::Gif ? static_cast<int>(picture.gif.frames.size()) : 1;
}

int frameDelayMs(const DecodedPicture& picture, int frame) {
    if (picture.kind != PictureKind::Gif || frame < 0 ||
        static_cast<size_t>(frame) >= picture.gif.frames.size()) {
        return 0;
    }
    return picture.gif.frames[static_cast<size_t>(frame)].delayMs;
}

HBITMAP makeFrameBitmap(const DecodedPicture& picture, int frame, COLORREF background) {
    if (frame < 0) return nullptr;
    try {
        switch (picture.kind) {
            case PictureKind::Gif: return gifFrameBitmap(picture.gif, static_cast<size_t>(frame), background);
            case PictureKind::Icon:
            case PictureKind::Cursor: return frame == 0 ? iconBitmap(picture, background) : nullptr;
            default: return frame == 0 ? rasterBitmap(picture.raster, background) : nullptr;
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
