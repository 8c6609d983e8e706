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
        {"rows start inside the core header's table", "core4.bmp", 10, 26 + 3 * 15, DecodeStatus::BadHeader},
        {"height INT32_MIN", "rgb24.bmp", 22, 0x80000000u, DecodeStatus::BadHeader},
        {"width INT32_MIN", "rgb24.bmp", 18, 0x80000000u, DecodeStatus::BadHeader},
        {"width 0", "rgb24.bmp", 18, 0, DecodeStatus::BadHeader},
        {"height 0", "rgb24.bmp", 22, 0, DecodeStatus::BadHeader},
        {"width over the cap", "rgb24.bmp", 18, kMaxDimension + 1, DecodeStatus::TooLarge},
        {"negative height over the cap", "rgb24.bmp", 22, static_cast<uint32_t>(-32768),
         DecodeStatus::TooLarge},
        {"taller than the rows present", "rgb24.bmp", 22, 8, DecodeStatus::Truncated},
        {"16 bits taller than the rows present", "rgb565.bmp", 22, 8, DecodeStatus::Truncated},
        {"run-length on 24 bits", "rgb24.bmp", 30, 1, DecodeStatus::Unsupported},
        {"RLE4 on 8 bits", "pal8.bmp", 30, 2, DecodeStatus::Unsupported},
        {"bit fields on 24 bits", "rgb24.bmp", 30, 3, DecodeStatus::Unsupported},
        {"bit fields with no room for their masks", "rgb555.bmp", 30, 3, DecodeStatus::BadHeader},
        {"masks that share a bit", "rgb565.bmp", 54, 0xFC00, DecodeStatus::BadHeader},
        {"a mask in two pieces", "rgb565.bmp", 58, 0x05E0, DecodeStatus::BadHeader},
        {"a mask past 16 bits", "rgb565.bmp", 62, 0x1001F, DecodeStatus::BadHeader},
        {"an alpha mask that shares a bit", "alpha32.bmp", 66, 0xFF800000u, DecodeStatus::BadHeader},
        {"JPEG inside, its size not given", "rgb24.bmp", 30, 4, DecodeStatus::Truncated},
        {"an unknown compression", "rle8.bmp", 30, 9, DecodeStatus::Unsupported},
        {"2 bits", "pal4.bmp", 28, 2, DecodeStatus::Unsupported},
        {"core header of 16 bits", "core24.bmp", 24, 16, DecodeStatus::Unsupported},
        {"a longer header than the rows leave room for", "rgb24.bmp", 14, 108, DecodeStatus::BadHeader},
        {"unknown header size", "rgb24.bmp", 14, 64, DecodeStatus::Unsupported},
        {"colour table longer than the file", "pal4.bmp", 46, 0x40000000u, DecodeStatus::Truncated},
        {"colour table count that wraps 32 bits", "pal4.bmp", 46, 0xFFFFFFFFu, DecodeStatus::Truncated},
        {"run-length data that start at the end", "rle8.bmp", 10, 1168, DecodeStatus::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> bytes = pictureFixture(c.fixture);
        ASSERT_EQ(parseBmpHeader(ByteView(bytes)).status, DecodeStatus::Ok);
        if (c.at == 28 || c.at == 24) {
            put16(bytes, c.at, static_cast<uint16_t>(c.value));
        } else {
            put32(bytes, c.at, c.value);
        }
        DecodeStatus why = DecodeStatus::Ok;
        EXPECT_FALSE(decodeBmp(ByteView(bytes), &why).has_value());
        EXPECT_EQ(why, c.want);
    }
}

// A BMP file of one pixel row around an info header of `headerBytes`, with the masks where that header
// keeps them: after a 40-byte header, inside the longer ones.
std::vector<uint8_t> bitFieldFile(uint32_t headerBytes, uint16_t bits, uint32_t compression,
                                  const std::vector<uint32_t>& masks, uint32_t pixel) {
    const size_t after = headerBytes == 40 && compression == 3 ? 12 : 0;
    const size_t offset = 14 + headerBytes + after;
    std::vector<uint8_t> b(offset + 4, 0);
    b[0] = 'B', b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, static_cast<uint32_t>(offset));
    put32(b, 14, headerBytes);
    put32(b, 18, 1);
    put32(b, 22, 1);
    put16(b, 26, 1);
    put16(b, 28, bits);
    put32(b, 30, compression);
    for (size_t i = 0; i < masks.size(); ++i) put32(b, 54 + 4 * i, masks[i]);
    put32(b, offset, pixel);  // a 16-bit pixel's upper half is row padding
    return b;
}

TEST(BmpDecoder, BitFieldsAreScaledToTheFullRange) {
    using Rgba = std::array<uint8_t, 4>;
    struct Case { const char* label; uint32_t header; uint16_t bits; uint32_t compression;
                  std::vector<uint32_t> masks; uint32_t pixel; Rgba want; };
    const Case cases[] = {
        {"16 bits without bit fields are 5-5-5", 40, 16, 0, {}, 0x7C10, {255, 0, 132, 255}},
        {"5-6-5 after the 40-byte header", 40, 16, 3, {0xF800, 0x07E0, 0x001F}, 0x8410, {132, 130, 132, 255}},
        {"4-4-4-4 inside a 56-byte header", 56, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, 0x8F3C,
         {255, 51, 204, 136}},
        {"one bit of alpha, set", 56, 16, 3, {0x7C00, 0x03E0, 0x001F, 0x8000}, 0x801F, {0, 0, 255, 255}},
        {"one bit of alpha, clear", 56, 16, 3, {0x7C00, 0x03E0, 0x001F, 0x8000}, 0x001F, {0, 0, 255, 0}},
        {"10 bits keep their top 8", 40, 32, 3, {0x3FF00000, 0x000FFC00, 0x000003FF},
         0x3FFu << 20 | 0x200u << 10 | 0x0FF, {255, 128, 63, 255}},
        {"masks inside a 52-byte header", 52, 32, 3, {0x0000FF, 0x00FF00, 0xFF0000}, 0x00112233,
         {0x33, 0x22, 0x11, 255}},
        {"a missing colour mask gives 0", 52, 32, 3, {0xFF0000, 0, 0x0000FF}, 0x00112233,
         {0x11, 0, 0x33, 255}},
        // Without bit fields the colours are 8-8-8 whatever the header says; its alpha mask still counts.
        {"a 108-byte header without bit fields", 108, 32, 0, {0x0000FF, 0x00FF00, 0xFF0000, 0xFF000000u},
         0x80112233, {0x11, 0x22, 0x33, 0x80}},
        {"an alpha mask over the colours is passed over", 124, 32, 0, {0, 0, 0, 0x00FF0000}, 0x80112233,
         {0x11, 0x22, 0x33, 255}},
        {"the 40-byte header's fourth byte is no alpha", 40, 32, 0, {}, 0x00112233, {0x11, 0x22, 0x33, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<uint8_t> bytes = bitFieldFile(c.header, c.bits, c.compression, c.masks, c.pixel);
        DecodeStatus why = DecodeStatus::Ok;
        const std::optional<Raster> got = decodeBmp(ByteView(bytes), &why);
        ASSERT_TRUE(got.has_value()) << static_cast<int>(why);
        EXPECT_EQ(rgbaAt(*got, 0, 0), c.want);
    }
}

// A run-length BMP of 6 x 3 pixels whose colour i is (16i, 255 - 16i, i).
std::vector<uint8_t> runLengthFile(uint16_t bits, const std::vector<uint8_t>& stream, bool topDown = false) {
    const size_t offset = 14 + 40 + 16 * 4;
    std::vector<uint8_t> b(offset, 0);
    b[0] = 'B', b[1] = 'M';
    put32(b, 10, static_cast<uint32_t>(offset));
    put32(b, 14, 40);
    put32(b, 18, 6);
    put32(b, 22, topDown ? static_cast<uint32_t>(-3) : 3u);
    put16(b, 26, 1);
    put16(b, 28, bits);
    put32(b, 30, bits == 8 ? 1 : 2);
    put32(b, 46, 16);
    for (uint32_t i = 0; i < 16; ++i) put32(b, 54 + 4 * i, (i * 16) << 16 | (255 - i * 16) << 8 | i);
    b.insert(b.end(), stream.begin(), stream.end());
    put32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

// Rows top first, one character a pixel: a hex digit for a colour index, '.' for a pixel left transparent.
::testing::AssertionResult showsRows(const Raster& r, const std::vector<std::string>& rows) {
    for (uint32_t y = 0; y < rows.size(); ++y) {
        for (uint32_t x = 0; x < rows[y].size(); ++x) {
            const char c = rows[y][x];
            const uint32_t i =
                c == '.' ? 0 : static_cast<uint32_t>(std::stoul(std::string(1, c), nullptr, 16));
            const std::array<uint8_t, 4> want =
                c == '.' ? std::array<uint8_t, 4>{0, 0, 0, 0}
                         : std::array<uint8_t, 4>{uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i), 255};
            if (rgbaAt(r, x, y) != want) {
                return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is not " << c;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(BmpDecoder, RunLengthStreams) {
    struct Case { const char* label; uint16_t bits; std::vector<uint8_t> stream; bool topDown;
                  std::vector<std::string> want; };
    const Case cases[] = {
        {"a run, an absolute run with its pad byte, end of line, end of bitmap", 8,
         {3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 6, 5, 0, 0, 2, 7, 0, 1}, false, {"77....", "555555", "111234"}},
        {"a delta skips right and up", 8, {1, 1, 0, 2, 2, 1, 2, 9, 0, 1}, false,
         {"......", "...99.", "1....."}},
        {"a run past the row's end is cut there, not wrapped", 8, {8, 3, 0, 0, 1, 4, 0, 1}, false,
         {"......", "4.....", "333333"}},
        {"rows past the top are dropped", 8, {1, 1, 0, 2, 0, 9, 1, 2, 0, 1}, false,
         {"......", "......", "1....."}},
        {"a stream that ends inside an absolute run keeps what it drew", 8, {2, 5, 0, 4, 6, 7}, false,
         {"......", "......", "5567.."}},
        {"a stream that ends without its end marker", 8, {6, 8, 0, 0, 2, 9}, false,
         {"......", "99....", "888888"}},
        {"top-down rows", 8, {2, 1, 0, 0, 1, 2, 0, 1}, true, {"11....", "2.....", "......"}},
        {"RLE4 runs alternate two colours", 4, {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 1, 0xF0, 0, 1}, false,
         {"......", "345f..", "12121."}},
        {"an RLE4 absolute run of three bytes is padded to four", 4,
         {0, 5, 0x12, 0x34, 0x50, 0, 1, 0x60, 0, 1}, false, {"......", "......", "123456"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<uint8_t> bytes = runLengthFile(c.bits, c.stream, c.topDown);
        const std::optional<Raster> got = decodeBmp(ByteView(bytes));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->layout, PixelLayout::Bgra32);
        EXPECT_TRUE(showsRows(*got, c.want));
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

// Only files whose header, table and pixel data lie within the bytes may reach the Windows loader.
TEST(BmpLoaderCheck, PassesOnlyFilesThatHoldWhatTheirHeaderPromises) {
    using Pokes = std::vector<std::pair<size_t, uint32_t>>;  // dwords changed: (offset, value)
    struct Case { const char* label; const char* fixture; Pokes pokes; size_t cut; bool want; };
    const Case cases[] = {
        {"24 bits", "rgb24.bmp", {}, 0, true},
        {"8 bits", "pal8.bmp", {}, 0, true},
        {"16 bits", "rgb555.bmp", {}, 0, true},
        {"V5 header", "v5header.bmp", {}, 0, true},
        {"core header", "core4.bmp", {}, 0, true},
        {"run-length", "rle8.bmp", {}, 0, true},
        {"JPEG inside, its size within the file", "rgb24.bmp", {{30, 4}, {34, 334 - 54}}, 0, true},
        {"last row one byte short", "rgb24.bmp", {}, 1, false},
        {"16 bits, last row short", "rgb555.bmp", {}, 1, false},
        {"V5 header, rows short", "v5header.bmp", {}, 20, false},
        {"core header, table cut", "core4.bmp", {}, 130 - 30, false},
        {"colour table cut", "pal8.bmp", {}, 1190 - 60, false},
        {"header cut", "rgb24.bmp", {}, 334 - 30, false},
        {"absurd data offset", "rgb24.bmp", {{10, 0x7FFFFFF0u}}, 0, false},
        {"data offset inside the table", "pal8.bmp", {{10, 60}}, 0, false},
        {"colour count beyond the file", "pal8.bmp", {{46, 100000}}, 0, false},
        {"bit fields without their masks", "rgb555.bmp", {{30, 3}}, 0, false},
        {"run-length size past the end", "rle8.bmp", {{34, 1168 - 1078 + 1}}, 0, false},
        {"run-length without its size", "rle8.bmp", {{34, 0}}, 0, false},
        {"JPEG inside, size past the end", "rgb24.bmp", {{30, 4}, {34, 334 - 54 + 1}}, 0, false},
        {"unknown header size", "rgb24.bmp", {{14, 64}}, 0, false},
        {"height INT32_MIN", "rgb24.bmp", {{22, 0x80000000u}}, 0, false},
        {"height over the cap", "rgb24.bmp", {{22, 40000}}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> bytes = pictureFixture(c.fixture);
        for (const auto& [at, value] : c.pokes) put32(bytes, at, value);
        bytes.resize(bytes.size() - c.cut);
        EXPECT_EQ(bmpFitsLoader(ByteView(bytes)), c.want);
    }
}

}  // namespace
