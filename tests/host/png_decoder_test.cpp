#include "pictures/png_decoder.h"

#include <gtest/gtest.h>

#include "picture_test_support.h"

namespace {

uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// The fixture with new sides in its IHDR chunk and the chunk's CRC made right again, so that only our
// own size check can refuse it.
std::vector<uint8_t> withSize(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = pictureFixture("rgb.png");
    const uint32_t sides[2] = {width, height};
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < 4; ++i) png.at(16 + s * 4 + i) = static_cast<uint8_t>(sides[s] >> (24 - 8 * i));
    }
    const uint32_t crc = crc32(png.data() + 12, 17);  // "IHDR" and its 13 bytes
    for (int i = 0; i < 4; ++i) png.at(29 + i) = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return png;
}

TEST(PngDecoder, RefusesHugeSizesAndBrokenFilesSilently) {
    const std::vector<uint8_t> rgb = pictureFixture("rgb.png");
    std::vector<uint8_t> badCrc = rgb;
    badCrc.at(20) ^= 1;
    std::vector<uint8_t> badData = rgb;  // a byte of the compressed rows, its chunk's CRC made right again
    badData.at(33 + 8 + 20) ^= 0x5A;
    const uint32_t idatCrc = crc32(badData.data() + 33 + 4, 4 + 40);
    for (int i = 0; i < 4; ++i) badData.at(33 + 8 + 40 + i) = static_cast<uint8_t>(idatCrc >> (24 - 8 * i));
    struct Case { const char* label; std::vector<uint8_t> bytes; DecodeStatus want; };
    const Case cases[] = {
        {"width over the cap", withSize(32768, 7), DecodeStatus::TooLarge},
        {"height over the cap", withSize(13, 40000), DecodeStatus::TooLarge},
        {"over the pixel cap", withSize(20000, 20000), DecodeStatus::TooLarge},
        {"IHDR CRC wrong", badCrc, DecodeStatus::BadHeader},
        {"compressed rows broken", badData, DecodeStatus::Corrupt},
        {"cut inside the image data", std::vector<uint8_t>(rgb.begin(), rgb.begin() + 80),
         DecodeStatus::Truncated},
        {"signature only", std::vector<uint8_t>(rgb.begin(), rgb.begin() + 8), DecodeStatus::BadHeader},
        {"seven bytes", std::vector<uint8_t>(rgb.begin(), rgb.begin() + 7), DecodeStatus::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ::testing::internal::CaptureStderr();
        DecodeStatus why = DecodeStatus::Ok;
        EXPECT_FALSE(decodePng(ByteView(c.bytes), &why).has_value());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(why, c.want);
    }
    // The same file with its true sides put back decodes: the CRC repair above is sound.
    EXPECT_TRUE(decodePng(ByteView(withSize(13, 7))).has_value());
}

// A chunk may not declare more than the file holds: libpng would allocate the declared length first (a
// 359-byte file whose text chunk declares 1.9 GB). A chunk cut anywhere is refused the same way, while a
// file missing only its closing chunk still decodes.
TEST(PngDecoder, ChunksThatDeclareMoreThanTheFileHoldsAreRefusedBeforeLibpngAllocates) {
    const std::vector<uint8_t> declared = pictureFixture("../crashers/png/itxt-declares-1.9gb.png");
    ASSERT_EQ(declared.size(), 359u);
    std::optional<Raster> got;
    DecodeStatus why = DecodeStatus::Ok;
    const std::optional<size_t> largest =
        largestAllocationDuring([&] { got = decodePng(ByteView(declared), &why); });
    EXPECT_FALSE(got.has_value());
    EXPECT_EQ(why, DecodeStatus::Truncated);
    if (largest) {
        EXPECT_LT(*largest, size_t{64} << 10);
    }

    const std::vector<uint8_t> rgb = pictureFixture("rgb.png");
    const size_t iend = rgb.size() - 12;
    for (size_t cut : {size_t{33} + 9, iend - 1, iend + 8}) {  // inside IDAT's data, IDAT's CRC, IEND's CRC
        SCOPED_TRACE(cut);
        why = DecodeStatus::Ok;
        EXPECT_FALSE(decodePng(ByteView(std::vector<uint8_t>(rgb.begin(), rgb.begin() + cut)), &why).has_value());
        EXPECT_EQ(why, DecodeStatus::Truncated);
    }
    EXPECT_TRUE(decodePng(ByteView(std::vector<uint8_t>(rgb.begin(), rgb.begin() + iend))).has_value());
}

// v x a / 255 + w x (1 - a / 255) in floating point, cut toward zero; alpha 255 untouched, alpha kept.
TEST(PngBlend, MixesEachSampleWithTheBackground) {
    struct Case { uint8_t value, alpha, background, want; };
    const Case cases[] = {
        {10, 255, 200, 10},    // opaque: left alone
        {10, 0, 200, 200},     // fully transparent: the background
        {200, 128, 255, 227},  // 100.39 + 127.00 = 227.39
        {0, 1, 100, 99},       // 99.61: cut, not rounded
        {255, 254, 0, 254},    // 254.0 exactly
        {90, 51, 30, 42},      // 18.0 + 24.0 = 42.0
    };
    Raster r = *allocateRaster(PixelLayout::Bgra32, 6, 1, nullptr);
    for (size_t i = 0; i < 6; ++i) {
        // Blue, green and red each carry the sample, against a background whose three samples differ, so
        // that a channel taken from the wrong background sample shows.
        r.pixels[i * 4] = r.pixels[i * 4 + 1] = r.pixels[i * 4 + 2] = cases[i].value;
        r.pixels[i * 4 + 3] = cases[i].alpha;
    }
    for (int channel = 0; channel < 3; ++channel) {
        SCOPED_TRACE(channel);
        for (size_t i = 0; i < 6; ++i) {
            Raster one = *allocateRaster(PixelLayout::Bgra32, 1, 1, nullptr);
            std::copy_n(r.pixels.begin() + i * 4, 4, one.pixels.begin());
            Rgb bg{0, 0, 0};
            uint8_t* target = channel == 0 ? &bg.blue : channel == 1 ? &bg.green : &bg.red;
            *target = cases[i].background;
            const std::optional<Raster> out = blendOnto(one, bg);
            ASSERT_TRUE(out.has_value());
            EXPECT_EQ(out->pixels[channel], cases[i].want) << "case " << i;
            EXPECT_EQ(out->pixels[3], cases[i].alpha);
        }
    }
}

TEST(PngBlend, TransparentPixelsOfAFileShowTheBackground) {
    const std::optional<Raster> png = decodePng(ByteView(pictureFixture("alpha.png")));
    ASSERT_TRUE(png.has_value());
    const Reference want = readNetpbm("alpha.png.pam");
    const std::optional<Raster> out = blendOnto(*png, Rgb{10, 200, 30});
    ASSERT_TRUE(out.has_value());
    int transparent = 0;
    for (uint32_t y = 0; y < want.height; ++y) {
        for (uint32_t x = 0; x < want.width; ++x) {
            const auto w = want.at(x, y), got = rgbaAt(*out, x, y);
            if (w[3] == 0) {
                ++transparent;
                EXPECT_EQ(got, (std::array<uint8_t, 4>{10, 200, 30, 0}));
            } else if (w[3] == 255) {
                EXPECT_EQ(got, w);
            }
        }
    }
    EXPECT_GT(transparent, 0);
}

}  // namespace
