#include "pictures/pcx_decoder.h"

#include <gtest/gtest.h>

#include "picture_test_support.h"

namespace {

// An 8-bit PCX of width x height with the given run-length data and a grey palette (entry i = i, i, i).
std::vector<uint8_t> pcx8(uint16_t width, uint16_t height, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> p(128, 0);
    p[0] = 0x0A, p[1] = 5, p[2] = 1, p[3] = 8;
    put16(p, 8, static_cast<uint16_t>(width - 1));
    put16(p, 10, static_cast<uint16_t>(height - 1));
    p[65] = 1;
    put16(p, 66, width);
    p.insert(p.end(), data.begin(), data.end());
    p.push_back(0x0C);
    for (int i = 0; i < 256; ++i) p.insert(p.end(), 3, static_cast<uint8_t>(i));
    return p;
}

TEST(PcxDecoder, RunsStopAtTheEndOfTheirLine) {
    // Line 1: a run of 4 fives where only 2 fit; line 2: two sevens. A run carried over would paint
    // line 2 with fives and leave the sevens unread.
    const std::optional<Raster> got = decodePcx(ByteView(pcx8(2, 2, {0xC4, 5, 0xC2, 7})));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(rgbaAt(*got, 1, 0), (std::array<uint8_t, 4>{5, 5, 5, 255}));
    EXPECT_EQ(rgbaAt(*got, 0, 1), (std::array<uint8_t, 4>{7, 7, 7, 255}));
    // A run of 0 writes nothing; a plain byte below 0xC0 is one pixel.
    const std::optional<Raster> zero = decodePcx(ByteView(pcx8(2, 1, {0xC0, 9, 3, 0xC1, 4})));
    ASSERT_TRUE(zero.has_value());
    EXPECT_EQ(rgbaAt(*zero, 0, 0)[0], 3);
    EXPECT_EQ(rgbaAt(*zero, 1, 0)[0], 4);
}

// Two bytes of data give at most 63 pixels: a picture the data cannot fill is refused before its pixels
// are allocated, while the densest real encoding still decodes.
TEST(PcxDecoder, APictureLargerThanItsDataCouldFillCostsNothing) {
    const std::vector<uint8_t> tiny = pcx8(32767, 2048, {0xC1, 1});  // 64 MiB declared in 899 bytes
    DecodeStatus why = DecodeStatus::Ok;
    std::optional<Raster> got;
    const std::optional<size_t> largest = largestAllocationDuring([&] { got = decodePcx(ByteView(tiny), &why); });
    EXPECT_FALSE(got.has_value());
    EXPECT_EQ(why, DecodeStatus::Truncated);
    if (largest) {
        EXPECT_LT(*largest, size_t{64} << 10);
    }
    for (const auto& [width, data] : {std::pair<uint16_t, std::vector<uint8_t>>{63, {0xFF, 9}},
                                      {64, {0xFF, 9, 0xC1, 9}}, {1, {9}}}) {
        SCOPED_TRACE(width);
        const std::optional<Raster> dense = decodePcx(ByteView(pcx8(width, 1, data)));
        ASSERT_TRUE(dense.has_value());
        EXPECT_EQ(rgbaAt(*dense, width - 1u, 0)[0], 9);
    }
}

TEST(PcxDecoder, RejectsEachBrokenHeader) {
    struct Case { const char* label; std::vector<uint8_t> bytes; DecodeStatus want; };
    std::vector<uint8_t> reversedX = pcx8(2, 1, {1, 2}), reversedY = reversedX, wide = reversedX,
                         narrowLine = reversedX, planes2 = reversedX, noMarker = reversedX, bits4 = reversedX,
                         notRle = reversedX;
    put16(reversedX, 4, 5);  // left 5, right 1
    put16(reversedY, 6, 3);  // top 3, bottom 0
    put16(wide, 8, 40000);
    put16(narrowLine, 66, 1);
    planes2[65] = 2;
    noMarker[noMarker.size() - 769] = 0x0B;
    bits4[3] = 4;
    notRle[2] = 0;
    const Case cases[] = {
        {"window reversed left to right", reversedX, DecodeStatus::BadHeader},
        {"window reversed top to bottom", reversedY, DecodeStatus::BadHeader},
        {"width over the cap", wide, DecodeStatus::TooLarge},
        {"bytes per line shorter than the width", narrowLine, DecodeStatus::BadHeader},
        {"8 bits in two planes", planes2, DecodeStatus::Unsupported},
        {"4 bits a pixel", bits4, DecodeStatus::Unsupported},
        {"not run-length encoded", notRle, DecodeStatus::BadHeader},
        {"no palette marker", noMarker, DecodeStatus::BadHeader},
        {"header only", std::vector<uint8_t>(reversedX.begin(), reversedX.begin() + 128),
         DecodeStatus::Truncated},
        {"data ending before the last line", pcx8(2, 3, {1, 2, 3, 4}), DecodeStatus::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DecodeStatus why = DecodeStatus::Ok;
        EXPECT_FALSE(decodePcx(ByteView(c.bytes), &why).has_value());
        EXPECT_EQ(why, c.want);
    }
}

TEST(PcxDecoder, TheWindowMayStartAnywhere) {
    std::vector<uint8_t> p = pcx8(2, 1, {1, 2});
    put16(p, 4, 100), put16(p, 6, 200), put16(p, 8, 101), put16(p, 10, 200);
    const std::optional<Raster> got = decodePcx(ByteView(p));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->width, 2u);
    EXPECT_EQ(got->height, 1u);
}

}  // namespace
