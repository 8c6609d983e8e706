#include "pictures/bmp_decoder.h"

#include <gtest/gtest.h>

#include "picture_test_support.h"

namespace {

// The same picture with its rows stored top-down and the height negated.
std::vector<uint8_t> flipped(std::vector<uint8_t> bmp) {
    const BmpHeader h = parseBmpHeader(ByteView(bmp));
    std::vector<uint8_t> out = bmp;
    for (uint32_t r = 0; r < h.height; ++r) {
        std::copy_n(bmp.begin() + h.dataOffset + r * h.rowBytes, h.rowBytes,
                    out.begin() + h.dataOffset + (h.height - 1 - r) * h.rowBytes);
    }
    put32(out, 22, static_cast<uint32_t>(-static_cast<int32_t>(h.height)));
    return out;
}

TEST(BmpDecoder, NegativeHeightIsShownTheRightWayUp) {
    for (const char* name : {"rgb24.bmp", "pal4.bmp", "mono1.bmp"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> topDown = flipped(pictureFixture(name));
        EXPECT_TRUE(parseBmpHeader(ByteView(topDown)).topDown);
        const std::optional<Raster> got = decodeBmp(ByteView(topDown));
        ASSERT_TRUE(got.has_value());
        EXPECT_TRUE(matchesReference(*got, readNetpbm(std::string(name) + ".ppm")));
    }
}

TEST(BmpDecoder, RejectsEachBrokenField) {
    struct Case { const char* label; const char* fixture; size_t at; uint32_t value; DecodeStatus want; };
    const Case cases[] = {
        {"pixel offset past the end", "rgb24.bmp", 10, 0xFFFFFFF0u, DecodeStatus::Truncated},
        {"rows start one byte late", "rgb24.bmp", 10, 55, DecodeStatus::Truncated},
        {"rows start inside the header", "rgb24.bmp", 10, 53, DecodeStatus::BadHeader},
        {"rows start inside the colour table", "pal8.bmp", 10, 54 + 4, DecodeStatus::BadHeader},
        {"height INT32_MIN", "rgb24.bmp", 22, 0x80000000u, DecodeStatus::BadHeader},
        {"width INT32_MIN", "rgb24.bmp", 18, 0x80000000u, DecodeStatus::BadHeader},
        {"width 0", "rgb24.bmp", 18, 0, DecodeStatus::BadHeader},
        {"height 0", "rgb24.bmp", 22, 0, DecodeStatus::BadHeader},
        {"width over the cap", "rgb24.bmp", 18, kMaxDimension + 1, DecodeStatus::TooLarge},
        {"negative height over the cap", "rgb24.bmp", 22, static_cast<uint32_t>(-32768),
         DecodeStatus::TooLarge},
        {"taller than the rows present", "rgb24.bmp", 22, 8, DecodeStatus::Truncated},
        {"run-length compressed", "pal8.bmp", 30, 1, DecodeStatus::Unsupported},
        {"bit fields", "rgb32.bmp", 30, 3, DecodeStatus::Unsupported},
        {"16 bits", "rgb24.bmp", 28, 16, DecodeStatus::Unsupported},
        {"2 bits", "pal4.bmp", 28, 2, DecodeStatus::Unsupported},
        {"V4 header size", "rgb24.bmp", 14, 108, DecodeStatus::Unsupported},
        {"core header size", "rgb24.bmp", 14, 12, DecodeStatus::Unsupported},
        {"colour table longer than the file", "pal4.bmp", 46, 0x40000000u, DecodeStatus::Truncated},
        {"colour table count that wraps 32 bits", "pal4.bmp", 46, 0xFFFFFFFFu, DecodeStatus::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> bytes = pictureFixture(c.fixture);
        ASSERT_EQ(parseBmpHeader(ByteView(bytes)).status, DecodeStatus::Ok);
        if (c.at == 28) {
            put16(bytes, c.at, static_cast<uint16_t>(c.value));
        } else {
            put32(bytes, c.at, c.value);
        }
        EXPECT_EQ(parseBmpHeader(ByteView(bytes)).status, c.want);
        DecodeStatus why = DecodeStatus::Ok;
        EXPECT_FALSE(decodeBmp(ByteView(bytes), &why).has_value());
        EXPECT_EQ(why, c.want);
    }
}

TEST(BmpDecoder, DataEndingBeforeTheLastRowGiveNone) {
    const std::vector<uint8_t> full = pictureFixture("rgb24.bmp");
    for (size_t cut : {size_t{1}, size_t{3}, full.size() - 54 - 1}) {
        SCOPED_TRACE(cut);
        const std::vector<uint8_t> bytes(full.begin(), full.end() - cut);
        EXPECT_FALSE(decodeBmp(ByteView(bytes)).has_value());
    }
    // Bytes after the last row are passed over.
    std::vector<uint8_t> longer = full;
    longer.resize(full.size() + 5, 0xAB);
    EXPECT_TRUE(decodeBmp(ByteView(longer)).has_value());
}

// A table shorter than the bit count allows: indices past it show black, the others their colour.
TEST(BmpDecoder, IndicesPastAShortColourTableAreBlack) {
    std::vector<uint8_t> bytes = pictureFixture("pal4.bmp");
    const Reference want = readNetpbm("pal4.bmp.ppm");
    put32(bytes, 46, 2);  // biClrUsed: only entries 0 and 1 remain; the pixel offset stays past them
    const std::optional<Raster> got = decodeBmp(ByteView(bytes));
    ASSERT_TRUE(got.has_value());
    const BmpHeader h = parseBmpHeader(ByteView(bytes));
    int black = 0, kept = 0;
    for (uint32_t y = 0; y < h.height; ++y) {
        const uint8_t* row = bytes.data() + h.dataOffset + (h.height - 1 - y) * h.rowBytes;
        for (uint32_t x = 0; x < h.width; ++x) {
            const int index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
            if (index < 2) {
                EXPECT_EQ(rgbaAt(*got, x, y), want.at(x, y));
                ++kept;
            } else {
                EXPECT_EQ(rgbaAt(*got, x, y), (std::array<uint8_t, 4>{0, 0, 0, 255}));
                ++black;
            }
        }
    }
    EXPECT_GT(black, 0);
    EXPECT_GT(kept, 0);
}

// Only files whose header, table and rows lie within the bytes may reach the Windows loader.
TEST(BmpLoaderCheck, PassesOnlyFilesThatHoldWhatTheirHeaderPromises) {
    struct Case { const char* label; const char* fixture; size_t at; uint32_t value; size_t cut; bool want; };
    const size_t kNoChange = 0;
    const Case cases[] = {
        {"24 bits", "rgb24.bmp", kNoChange, 0, 0, true},
        {"8 bits", "pal8.bmp", kNoChange, 0, 0, true},
        {"16 bits", "rgb555.bmp", kNoChange, 0, 0, true},
        {"V5 header", "v5header.bmp", kNoChange, 0, 0, true},
        {"last row one byte short", "rgb24.bmp", kNoChange, 0, 1, false},
        {"16 bits, last row short", "rgb555.bmp", kNoChange, 0, 1, false},
        {"V5 header, rows short", "v5header.bmp", kNoChange, 0, 20, false},
        {"colour table cut", "pal8.bmp", kNoChange, 0, 1190 - 60, false},
        {"header cut", "rgb24.bmp", kNoChange, 0, 334 - 30, false},
        {"absurd data offset", "rgb24.bmp", 10, 0x7FFFFFF0u, 0, false},
        {"data offset inside the table", "pal8.bmp", 10, 60, 0, false},
        {"colour count beyond the file", "pal8.bmp", 46, 100000, 0, false},
        {"bit fields without their masks", "rgb555.bmp", 30, 3, 0, false},
        {"run-length compressed", "pal8.bmp", 30, 1, 0, false},
        {"unknown header size", "rgb24.bmp", 14, 64, 0, false},
        {"height INT32_MIN", "rgb24.bmp", 22, 0x80000000u, 0, false},
        {"height over the cap", "rgb24.bmp", 22, 40000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> bytes = pictureFixture(c.fixture);
        if (c.at != kNoChange) put32(bytes, c.at, c.value);
        bytes.resize(bytes.size() - c.cut);
        EXPECT_EQ(bmpFitsLoader(ByteView(bytes)), c.want);
    }
    // The core header: 16-bit sides and 3-byte table entries.
    std::vector<uint8_t> core = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0,
                                 0,   12,  0, 0, 0, 3, 0, 2, 0, 1, 0,  1, 0};
    core.resize(26 + 6, 0xFF);      // two colours
    core.resize(26 + 6 + 2 * 4, 0);  // two rows of 3 pixels, 4 bytes each
    EXPECT_TRUE(bmpFitsLoader(ByteView(core)));
    core.pop_back();
    EXPECT_FALSE(bmpFitsLoader(ByteView(core)));
}

}  // namespace
