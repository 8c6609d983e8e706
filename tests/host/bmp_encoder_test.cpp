#include "pictures/bmp_encoder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "picture_test_support.h"
#include "pictures/picture_decoder.h"

namespace {

uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t get16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// The headers checked field by field, then the pixels as a top-down Bgra32 raster with the fourth byte
// as alpha, so that a fourth byte other than 255 shows as a mismatch.
Raster readWrittenBmp(const std::vector<uint8_t>& file, uint32_t width, uint32_t height) {
    const size_t pixelBytes = size_t{width} * height * 4;
    EXPECT_EQ(file.size(), 54 + pixelBytes);
    if (file.size() != 54 + pixelBytes) return Raster();
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(get32(file, 2), file.size()) << "file size";
    EXPECT_EQ(get32(file, 6), 0u) << "reserved";
    EXPECT_EQ(get32(file, 10), 54u) << "pixels right after the two headers";
    EXPECT_EQ(get32(file, 14), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(get32(file, 18), width);
    EXPECT_EQ(get32(file, 22), height) << "positive: bottom-up";
    EXPECT_EQ(get16(file, 26), 1) << "planes";
    EXPECT_EQ(get16(file, 28), 32) << "bits a pixel";
    EXPECT_EQ(get32(file, 30), 0u) << "BI_RGB";
    EXPECT_EQ(get32(file, 34), pixelBytes);
    EXPECT_EQ(get32(file, 46), 0u) << "no colour table";
    EXPECT_EQ(get32(file, 50), 0u);
    Raster r;
    r.layout = PixelLayout::Bgra32;
    r.width = width;
    r.height = height;
    r.stride = size_t{width} * 4;
    r.pixels.resize(pixelBytes);
    for (uint32_t y = 0; y < height; ++y) {
        std::memcpy(r.row(y), &file[54 + size_t{height - 1 - y} * r.stride], r.stride);
    }
    return r;
}

// What the System panel shows: each reference pixel over white, v·α/255 + 255·(1 − α/255), cut toward 0.
Reference onWhite(Reference r) {
    for (auto& p : r.pixels) {
        const double a = p[3];
        for (int i = 0; i < 3; ++i) {
            const double v = p[i] * a / 255.0 + 255.0 * (1.0 - a / 255.0);
            p[i] = static_cast<uint8_t>(v >= 255.0 ? 255 : v);
        }
        p[3] = 255;
    }
    return r;
}

// Every kind the picture box reads without the icon functions, against pixels another decoder made.
TEST(BmpEncoder, WritesEachKindOnWhiteAsA32BitBottomUpBmp) {
    struct Case { const char* fixture; Reference reference; int tolerance; };
    std::optional<Raster> firstFrame = decodeToRaster(pictureFixture("anim.gif.0.png"));
    ASSERT_TRUE(firstFrame);
    const Case cases[] = {
        {"alpha.png", readNetpbm("alpha.png.pam"), 0},      // every alpha from 0 to 255
        {"palette.png", readNetpbm("palette.png.ppm"), 0},
        {"colour.jpg", readNetpbm("colour.jpg.ppm"), 2},    // IDCT rounding, as the decoder's own test
        {"grey.jpg", readNetpbm("grey.jpg.ppm"), 2},
        {"anim.gif", fromRaster(*firstFrame), 0},           // the first frame, partly transparent
        {"still.gif", readNetpbm("still.gif.ppm"), 0},
        {"pal8.pcx", readNetpbm("pal8.pcx.ppm"), 0},
        {"rgb24.pcx", readNetpbm("rgb24.pcx.ppm"), 0},
        {"mono.pcx", readNetpbm("mono.pcx.ppm"), 0},         // one bit a pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::vector<uint8_t> bytes = pictureFixture(c.fixture);
        const std::optional<PortablePicture> picture = decodePortablePicture(ByteView(bytes));
        ASSERT_TRUE(picture);
        const std::optional<std::vector<uint8_t>> file = encodeBmpOnWhite(*picture);
        ASSERT_TRUE(file);
        const Raster written = readWrittenBmp(*file, c.reference.width, c.reference.height);
        EXPECT_TRUE(matchesReference(written, onWhite(c.reference), c.tolerance));
    }
}

TEST(BmpEncoder, LeavesIconsToTheIconFunctionsAndRefusesAnEmptyRaster) {
    for (const char* fixture : {"mixed.ico", "pointer.cur"}) {
        SCOPED_TRACE(fixture);
        const std::vector<uint8_t> bytes = pictureFixture(fixture);
        const std::optional<PortablePicture> picture = decodePortablePicture(ByteView(bytes));
        ASSERT_TRUE(picture);
        EXPECT_FALSE(encodeBmpOnWhite(*picture));
    }
    EXPECT_FALSE(encodeBmpOnWhite(Raster()));
}

}  // namespace
