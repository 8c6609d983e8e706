// The embedded preset logos must have exactly the promised file form: Windows reads them as oemlogo.bmp.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "presets.h"

namespace {

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

TEST(PresetLogos, HaveTheirExactFileForm) {
    struct Form { int width, height, bits, palette; uint32_t size, offset; };
    const Form forms[kPresetCount] = {
        {120, 120, 32, 0, 57656, 54}, {120, 120, 24, 0, 43256, 54}, {120, 120, 24, 0, 43256, 54},
        {120, 120, 8, 255, 15476, 1074}, {120, 120, 32, 0, 57656, 54}, {120, 121, 24, 0, 43614, 54},
        {120, 120, 24, 0, 43256, 54}, {120, 120, 24, 0, 43256, 54}, {120, 120, 24, 0, 43256, 54},
        {120, 120, 24, 0, 43254, 54}, {120, 120, 24, 0, 43254, 54}, {120, 120, 24, 0, 43256, 54},
        {120, 120, 24, 0, 43256, 54}, {120, 120, 24, 0, 43256, 54}, {120, 120, 24, 0, 43256, 54},
        {120, 120, 24, 0, 43254, 54}, {120, 120, 24, 0, 43256, 54},
    };
    for (int i = 0; i < kPresetCount; ++i) {
        SCOPED_TRACE(i);
        const Form& f = forms[i];
        const ByteView logo = presetLogo(i);
        ASSERT_EQ(logo.size, f.size);
        const uint8_t* p = logo.data;
        EXPECT_EQ(std::memcmp(p, "BM", 2), 0);
        EXPECT_EQ(le32(p + 2), f.size);
        EXPECT_EQ(le32(p + 10), f.offset);
        EXPECT_EQ(le32(p + 14), 40u);
        EXPECT_EQ(static_cast<int32_t>(le32(p + 18)), f.width);
        EXPECT_EQ(static_cast<int32_t>(le32(p + 22)), f.height);  // positive: rows bottom-up
        EXPECT_EQ(le16(p + 26), 1);
        EXPECT_EQ(le16(p + 28), f.bits);
        EXPECT_EQ(le32(p + 30), 0u);  // no compression
        const uint32_t colours = le32(p + 46);
        EXPECT_EQ(colours, static_cast<uint32_t>(f.palette));
        const uint32_t stride = (f.width * f.bits / 8 + 3) / 4 * 4;
        const uint32_t pixelsEnd = f.offset + stride * f.height;
        ASSERT_LE(pixelsEnd, f.size);
        for (uint32_t at = pixelsEnd; at < f.size; ++at) EXPECT_EQ(p[at], 0) << "trailing byte " << at;
        if (f.bits == 32) {
            for (uint32_t at = f.offset + 3; at < pixelsEnd; at += 4) ASSERT_EQ(p[at], 0) << "fourth byte " << at;
        }
        if (f.bits == 8) {
            for (uint32_t at = f.offset; at < pixelsEnd; ++at) ASSERT_LT(p[at], 255) << "index past the palette";
        }
    }
}

// The program carries the logos packed: what it unpacks must be the asset files byte for byte, since
// Windows is given exactly these bytes as oemlogo.bmp.
TEST(PresetLogos, UnpackToTheAssetFilesAndStayPut) {
    for (int i = 0; i < kPresetCount; ++i) {
        SCOPED_TRACE(i);
        char name[32];
        std::snprintf(name, sizeof name, "/logo_%02d.bmp", i);
        std::ifstream in(std::string(OEMDIY_LOGO_ASSETS) + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
        const ByteView first = presetLogo(i);
        ASSERT_EQ(std::vector<uint8_t>(first.data, first.data + first.size), file);
        // Unpacked once: a second call hands out the same bytes, so views taken earlier stay valid.
        EXPECT_EQ(presetLogo(i).data, first.data);
    }
}

}  // namespace
