#include "picture_kind.h"

namespace {

uint16_t word(const uint8_t* p, size_t at) { return static_cast<uint16_t>(p[at] | p[at + 1] << 8); }

}  // namespace

std::optional<PictureKind> detectPictureKind(ByteView bytes) {
    if (bytes.data == nullptr || bytes.size < 8) return std::nullopt;
    const uint8_t* b = bytes.data;
    // The order matters: the first test that holds decides.
    if (b[0] == 0x42 && b[1] == 0x4D) return PictureKind::Bmp;
    if (b[0] == 0xFF && b[1] == 0xD8) return PictureKind::Jpeg;
    if (b[0] == 0x89 && b[1] == 0x50 && b[2] == 0x4E && b[3] == 0x47) return PictureKind::Png;
    if (word(b, 0) == 0 && word(b, 2) == 1 && word(b, 4) > 0) return PictureKind::Icon;
    if (word(b, 0) == 0 && word(b, 2) == 2 && word(b, 4) > 0) return PictureKind::Cursor;
    if (b[0] == 0x47 && b[1] == 0x49 && b[2] == 0x46 && b[3] == 0x38 && (b[4] == 0x37 || b[4] == 0x39) &&
        b[5] == 0x61) {
        return PictureKind::Gif;
    }
    if (b[0] == 0x0A && b[1] <= 5 && b[2] == 1 && b[3] == 8) return PictureKind::Pcx8;
    if (b[0] == 0x0A && b[1] == 3 && b[2] == 1 && b[3] == 1) return PictureKind::Pcx1;
    return std::nullopt;
}
