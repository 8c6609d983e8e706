#include "picture_probe_win.h"

#include <vector>

#include "bmp_decoder.h"
#include "file_store_win.h"
#include "handles_win.h"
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

}  // namespace

int WinPictureProbe::pictureWidth(const Text& path) { return measure(path, Side::Width); }
int WinPictureProbe::pictureHeight(const Text& path) { return measure(path, Side::Height); }
