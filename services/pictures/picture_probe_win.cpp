#include "picture_probe_win.h"

#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "bmp_decoder.h"
#include "bmp_encoder.h"
#include "file_store_win.h"
#include "handles_win.h"
#include "picture_decoder.h"
#include "picture_win.h"
#include "text_win.h"

namespace {

enum class Side { Width, Height };

int sideOf(HBITMAP bitmap, Side side) {
    BITMAP info{};
    if (GetObjectW(bitmap, sizeof info, &info) == 0) return 0;
    return side == Side::Width ? info.bmWidth : info.bmHeight;
}

// Our own decoders first; the bitmap is made on white exactly as it would be shown.
int decodedSide(const std::vector<uint8_t>& bytes, Side side) {
    const DecodedPicturePtr picture = decodePicture(ByteView(bytes));
    if (!picture) return 0;
    UniqueBitmap bitmap(makeBitmap(*picture, RGB(255, 255, 255)));
    return bitmap ? sideOf(bitmap.get(), side) : 0;
}

// Every call reads the file afresh: the width and the height are two separate measurements.
int measure(const Text& path, Side side) {
    std::vector<uint8_t> bytes = readFileBytes(path);
    if (bytes.empty()) return 0;
    const int decoded = decodedSide(bytes, side);
    if (decoded > 0) return decoded;
    // Wine's loader reads past the end of a BMP whose header promises more than the file holds, and
    // takes the process down: only a file checked whole against its header is handed over.
    const bool loaderSafe = bmpFitsLoader(ByteView(bytes));
    std::vector<uint8_t>().swap(bytes);
    if (!loaderSafe) return 0;
    UniqueBitmap loaded(static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), toWide(path).c_str(),
                                                        IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    return loaded ? sideOf(loaded.get(), side) : 0;
}

// An icon's pixels exist only as the icon functions draw them: drawn on white, as the picture box draws
// them for a measurement, into a 32-bit DIB so that no screen colour depth comes in between.
std::optional<Raster> iconOnWhite(const DecodedPicture& picture) {
    const int w = pictureWidth(picture), h = pictureHeight(picture);
    std::optional<Raster> raster = allocateRaster(PixelLayout::Bgra32, static_cast<uint32_t>(w),
                                                  static_cast<uint32_t>(h), nullptr);
    if (!raster) return std::nullopt;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down, as a Bgra32 raster is stored
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap dib(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    if (!dib || bits == nullptr || !dc) return std::nullopt;
    {
        SelectGuard keep(dc.get(), dib.get());
        if (!keep.ok() || !PatBlt(dc.get(), 0, 0, w, h, WHITENESS) ||
            !DrawIconEx(dc.get(), 0, 0, pictureIcon(picture), w, h, 0, nullptr, DI_NORMAL)) {
            return std::nullopt;
        }
        GdiFlush();
    }
    std::memcpy(raster->pixels.data(), bits, raster->pixels.size());
    // GDI leaves the fourth byte as it likes; the drawing is opaque.
    for (size_t i = 3; i < raster->pixels.size(); i += 4) raster->pixels[i] = 255;
    return raster;
}

std::optional<std::vector<uint8_t>> encodedOnWhite(const ByteBuffer& bytes) {
    const std::optional<PortablePicture> decoded = decodePortablePicture(ByteView(bytes));
    if (!decoded) return std::nullopt;
    if (decoded->kind != PictureKind::Icon && decoded->kind != PictureKind::Cursor) {
        return encodeBmpOnWhite(*decoded);
    }
    const DecodedPicturePtr picture = decodePicture(ByteView(bytes));
    const std::optional<Raster> drawn = picture ? iconOnWhite(*picture) : std::nullopt;
    return drawn ? encodeBmpOnWhite(*drawn) : std::nullopt;
}

}  // namespace

PictureFormat WinPictureProbe::pictureFormat(const ByteBuffer& bytes) {
    const std::optional<PictureKind> kind = detectPictureKind(ByteView(bytes));
    if (!kind) return PictureFormat::Unknown;
    return *kind == PictureKind::Bmp ? PictureFormat::Bmp : PictureFormat::Other;
}

ByteBuffer WinPictureProbe::bmpOnWhite(const ByteBuffer& bytes) {
    try {
        std::optional<std::vector<uint8_t>> file = encodedOnWhite(bytes);
        return file ? ByteBuffer(std::move(*file)) : ByteBuffer();
    } catch (const std::bad_alloc&) {
        return ByteBuffer();
    }
}

int WinPictureProbe::pictureWidth(const Text& path) { return measure(path, Side::Width); }
int WinPictureProbe::pictureHeight(const Text& path) { return measure(path, Side::Height); }
