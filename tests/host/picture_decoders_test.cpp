#include <gtest/gtest.h>

#include "picture_test_support.h"
#include "pictures/picture_kind.h"

namespace {

TEST(PictureKind, DecidedByTheFirstBytesInTableOrder) {
    struct Case { const char* label; std::vector<uint8_t> bytes; std::optional<PictureKind> want; };
    const Case cases[] = {
        {"bmp", {'B', 'M', 0, 0, 0, 0, 0, 0}, PictureKind::Bmp},
        {"jpeg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0}, PictureKind::Jpeg},
        {"png", {0x89, 'P', 'N', 'G', 0, 0, 0, 0}, PictureKind::Png},
        {"icon", {0, 0, 1, 0, 1, 0, 0, 0}, PictureKind::Icon},
        {"icon count above 255", {0, 0, 1, 0, 0, 1, 0, 0}, PictureKind::Icon},
        {"cursor", {0, 0, 2, 0, 3, 0, 0, 0}, PictureKind::Cursor},
        {"icon of no images", {0, 0, 1, 0, 0, 0, 0, 0}, std::nullopt},
        {"type 3", {0, 0, 3, 0, 1, 0, 0, 0}, std::nullopt},
        {"gif87a", {'G', 'I', 'F', '8', '7', 'a', 0, 0}, PictureKind::Gif},
        {"gif89a", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, PictureKind::Gif},
        {"gif88a", {'G', 'I', 'F', '8', '8', 'a', 0, 0}, std::nullopt},
        {"gif89b", {'G', 'I', 'F', '8', '9', 'b', 0, 0}, std::nullopt},
        {"pcx 8 bits, version 5", {0x0A, 5, 1, 8, 0, 0, 0, 0}, PictureKind::Pcx8},
        {"pcx 8 bits, version 0", {0x0A, 0, 1, 8, 0, 0, 0, 0}, PictureKind::Pcx8},
        {"pcx 8 bits, version 6", {0x0A, 6, 1, 8, 0, 0, 0, 0}, std::nullopt},
        {"pcx 8 bits, not run-length", {0x0A, 5, 0, 8, 0, 0, 0, 0}, std::nullopt},
        {"pcx 1 bit, version 3", {0x0A, 3, 1, 1, 0, 0, 0, 0}, PictureKind::Pcx1},
        {"pcx 1 bit, version 5", {0x0A, 5, 1, 1, 0, 0, 0, 0}, std::nullopt},
        {"pcx 4 bits", {0x0A, 3, 1, 4, 0, 0, 0, 0}, std::nullopt},
        // An icon header that also starts like nothing else; BM wins over anything after it.
        {"BM before all", {'B', 'M', 1, 0, 1, 0, 0, 0}, PictureKind::Bmp},
        {"seven bytes", {'B', 'M', 0, 0, 0, 0, 0}, std::nullopt},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(detectPictureKind(ByteView(c.bytes)), c.want);
    }
    EXPECT_EQ(detectPictureKind(ByteView()), std::nullopt);
}

// Each fixture decodes to exactly what another decoder made of it (JPEG within a small tolerance, as
// IDCT rounding may differ).
TEST(PictureDecoders, MatchIndependentDecoders) {
    struct Case { const char* fixture; const char* reference; int tolerance; };
    const Case cases[] = {
        {"rgb24.bmp", "rgb24.bmp.ppm", 0},     {"rgb32.bmp", "rgb32.bmp.ppm", 0},
        {"pal8.bmp", "pal8.bmp.ppm", 0},       {"pal4.bmp", "pal4.bmp.ppm", 0},
        {"mono1.bmp", "mono1.bmp.ppm", 0},
        // BMP as ImageMagick writes it (read back by ffmpeg) and as ffmpeg writes it (read back by
        // ImageMagick). Both widen 5- and 6-bit samples by repeating their bits, which is within 1 of
        // scaling them.
        {"core4.bmp", "core4.bmp.ppm", 0},     {"core24.bmp", "core24.bmp.ppm", 0},
        {"v5header.bmp", "v5header.bmp.ppm", 0}, {"alpha32.bmp", "alpha32.bmp.pam", 0},
        {"rle8.bmp", "rle8.bmp.ppm", 0},       {"rgb555.bmp", "rgb555.bmp.ppm", 1},
        {"ffrgb555.bmp", "ffrgb555.bmp.ppm", 1}, {"rgb565.bmp", "rgb565.bmp.ppm", 1},
        {"ffpal8.bmp", "ffpal8.bmp.ppm", 0},   {"x32.bmp", "x32.bmp.ppm", 0},
        {"colour.jpg", "colour.jpg.ppm", 2},
        {"grey.jpg", "grey.jpg.ppm", 2},       {"progressive.jpg", "progressive.jpg.ppm", 2},
        // Adobe (inverted) CMYK, shown as ImageMagick shows it without a colour profile.
        {"cmyk.jpg", "cmyk.jpg.ppm", 2},
        {"rgb.png", "rgb.png.ppm", 0},         {"interlaced.png", "interlaced.png.ppm", 0},
        {"palette.png", "palette.png.ppm", 0}, {"alpha.png", "alpha.png.pam", 0},
        {"still.gif", "still.gif.ppm", 0},     {"interlaced.gif", "interlaced.gif.ppm", 0},
        {"pal8.pcx", "pal8.pcx.ppm", 0},       {"rgb24.pcx", "rgb24.pcx.ppm", 0},
        {"mono.pcx", "mono.pcx.ppm", 0},       {"planes4.pcx", "planes4.pcx.ppm", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::optional<Raster> got = decodeToRaster(pictureFixture(c.fixture));
        ASSERT_TRUE(got.has_value());
        EXPECT_TRUE(matchesReference(*got, readNetpbm(c.reference), c.tolerance));
    }
}

}  // namespace
