#include "pictures/gif_decoder.h"

#include <gtest/gtest.h>

#include "picture_test_support.h"
#include "pictures/png_decoder.h"

namespace {

// A GIF89a of a 2 x 1 screen, a two-colour global table (black, white), one image over the whole screen
// with the given LZW minimum code size and data sub-block.
std::vector<uint8_t> tinyGif(uint8_t minSize, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0,  // screen, 2-entry table
                              0, 0, 0, 255, 255, 255,                                 // black, white
                              0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, minSize};
    g.push_back(static_cast<uint8_t>(data.size()));
    g.insert(g.end(), data.begin(), data.end());
    g.push_back(0);
    g.push_back(0x3B);
    return g;
}

// The animation: a 100 x 80 screen whose first image is 40 x 30 and partly transparent, then the three
// disposal methods; every frame as ImageMagick composes it.
TEST(GifDecoder, ComposesEveryFrameOfAnAnimation) {
    const std::optional<GifAnimation> gif = decodeGif(ByteView(pictureFixture("anim.gif")));
    ASSERT_TRUE(gif.has_value());
    EXPECT_EQ(gif->width, 100u);
    EXPECT_EQ(gif->height, 80u);
    ASSERT_EQ(gif->frames.size(), 4u);
    const int delays[4] = {200, 50, 100, 300};  // the third asks for none and gets the browsers' 100
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gif->frames[i].delayMs, delays[i]);
        const std::optional<Raster> reference =
            decodePng(ByteView(pictureFixture("anim.gif." + std::to_string(i) + ".png")));
        ASSERT_TRUE(reference.has_value());
        EXPECT_TRUE(matchesReference(gif->frames[i].screen, fromRaster(*reference)));
    }
    // Outside the first image nothing is drawn yet.
    EXPECT_EQ(rgbaAt(gif->frames[0].screen, 0, 0)[3], 0);
    EXPECT_EQ(rgbaAt(gif->frames[0].screen, 99, 79)[3], 0);
}

TEST(GifDecoder, RejectsEachBrokenHeader) {
    const std::vector<uint8_t> still = pictureFixture("still.gif");
    const size_t image = 13 + 3 * (size_t{2} << (still[10] & 7));  // after the global table
    ASSERT_EQ(still[10] & 0x80, 0x80);
    ASSERT_EQ(still.at(image), 0x2C);
    struct Case { const char* label; size_t at; uint8_t value; size_t keep; DecodeStatus want; };
    const Case cases[] = {
        {"GIF88a", 4, '8', 0, DecodeStatus::BadHeader},
        {"screen width 0", 6, 0, 0, DecodeStatus::BadHeader},
        {"screen height 0", 8, 0, 0, DecodeStatus::BadHeader},
        {"no image: trailer right after the table", image, 0x3B, 0, DecodeStatus::BadHeader},
        {"unknown block", image, 0x99, 0, DecodeStatus::BadHeader},
        {"header only (13 bytes)", 0, 0, 13, DecodeStatus::Truncated},
        {"global table cut", 0, 0, 100, DecodeStatus::Truncated},
        {"first image cut", 0, 0, still.size() - 20, DecodeStatus::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> bytes = still;
        if (c.at != 0) bytes.at(c.at) = c.value;
        if (c.at == 6 || c.at == 8) bytes.at(c.at + 1) = 0;
        if (c.keep != 0) bytes.resize(c.keep);
        DecodeStatus why = DecodeStatus::Ok;
        EXPECT_FALSE(decodeGif(ByteView(bytes), &why).has_value());
        EXPECT_EQ(why, c.want);
    }
}

TEST(GifDecoder, RefusesAFirstImageTooLargeToDecode) {
    // A 65535 x 65535 image (4 G pixels) on a 2 x 1 screen: clipped, but its pixels would still have to
    // be decoded one by one.
    std::vector<uint8_t> g = tinyGif(2, {0x0C, 0x0A});
    g[24] = g[25] = g[26] = g[27] = 0xFF;
    DecodeStatus why = DecodeStatus::Ok;
    EXPECT_FALSE(decodeGif(ByteView(g), &why).has_value());
    EXPECT_EQ(why, DecodeStatus::TooLarge);
}

// Codes of 3 bits (minimum size 2), packed from the lowest bit: clear = 4, end = 5, first new entry 6.
TEST(GifDecoder, LzwStreamsEndingEarlyOrWrongKeepWhatWasPainted) {
    const std::array<uint8_t, 4> white = {255, 255, 255, 255}, none = {0, 0, 0, 0}, black = {0, 0, 0, 255};
    struct Case { const char* label; std::vector<uint8_t> data; std::array<uint8_t, 4> first, second; };
    const Case cases[] = {
        {"clear, 1, 0, end", {0x0C, 0x0A}, white, black},
        {"clear, 1, then code 7 (undefined)", {0xCC, 0x01}, white, none},
        {"clear, 1, data end", {0x0C}, white, none},
        {"code 6 before any string", {0x34}, none, none},
        {"clear, 1, 6 (the string being defined)", {0x8C, 0x01}, white, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<GifAnimation> gif = decodeGif(ByteView(tinyGif(2, c.data)));
        ASSERT_TRUE(gif.has_value());
        EXPECT_EQ(rgbaAt(gif->frames[0].screen, 0, 0), c.first);
        EXPECT_EQ(rgbaAt(gif->frames[0].screen, 1, 0), c.second);
    }
    for (uint8_t minSize : {uint8_t{0}, uint8_t{9}, uint8_t{12}}) {
        SCOPED_TRACE(int{minSize});
        EXPECT_FALSE(decodeGif(ByteView(tinyGif(minSize, {0x4C, 0x0A}))).has_value());
    }
}

TEST(GifDecoder, AFileEndingAfterAFrameKeepsTheFramesBeforeIt) {
    const std::vector<uint8_t> anim = pictureFixture("anim.gif");
    // Without its trailer the file is whole.
    const std::vector<uint8_t> noTrailer(anim.begin(), anim.end() - 1);
    const std::optional<GifAnimation> all = decodeGif(ByteView(noTrailer));
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->frames.size(), 4u);
    // Cut inside the last image: three frames remain, each as before.
    const std::vector<uint8_t> cut(anim.begin(), anim.end() - 10);
    const std::optional<GifAnimation> three = decodeGif(ByteView(cut));
    ASSERT_TRUE(three.has_value());
    ASSERT_EQ(three->frames.size(), 3u);
    EXPECT_EQ(three->frames[2].screen.pixels, all->frames[2].screen.pixels);
}

}  // namespace
