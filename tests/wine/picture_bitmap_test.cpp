#include "pictures/picture_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "handles_win.h"
#include "wine_test_support.h"

namespace {

std::vector<uint8_t> fixture(const std::string& name) {
    std::string path = std::string(OEMDIY_TEST_DATA) + "/pictures/" + name;
    std::replace(path.begin(), path.end(), '/', '\\');
    std::vector<uint8_t> bytes = fileBytes(path);
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, top row first
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// The bitmap's pixels as 32-bit colours, read back through GetDIBits.
Pixels readBack(HBITMAP bitmap) {
    Pixels p;
    BITMAP info{};
    if (GetObjectA(bitmap, sizeof info, &info) == 0) return p;
    p.width = info.bmWidth;
    p.height = info.bmHeight;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = p.width;
    bi.bmiHeader.biHeight = -p.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    p.rgb.resize(static_cast<size_t>(p.width) * p.height);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, p.height, p.rgb.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(rows, p.height);
    for (uint32_t& c : p.rgb) c &= 0xFFFFFF;
    return p;
}

Pixels bitmapOf(const std::vector<uint8_t>& bytes, COLORREF background = RGB(255, 255, 255)) {
    const DecodedPicturePtr picture = decodePicture(ByteView(bytes));
    EXPECT_TRUE(picture);
    if (!picture) return Pixels{};
    HBITMAP bitmap = makeBitmap(*picture, background);
    EXPECT_NE(bitmap, nullptr);
    Pixels p = readBack(bitmap);
    DeleteObject(bitmap);
    return p;
}

uint32_t rgbOf(COLORREF c) {
    return uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c);
}

TEST(PictureBitmap, EveryKindGivesABitmapOfItsSize) {
    struct Case { const char* fixture; PictureKind kind; int width, height, bitsPixel; };
    const Case cases[] = {
        {"pal8.bmp", PictureKind::Bmp, 13, 7, 0},
        {"core4.bmp", PictureKind::Bmp, 13, 7, 0},
        {"rgb565.bmp", PictureKind::Bmp, 13, 7, 0},
        {"alpha32.bmp", PictureKind::Bmp, 13, 7, 0},
        {"rle8.bmp", PictureKind::Bmp, 13, 7, 0},
        {"progressive.jpg", PictureKind::Jpeg, 13, 7, 0},
        {"palette.png", PictureKind::Png, 13, 7, 0},
        {"anim.gif", PictureKind::Gif, 100, 80, 0},
        {"pal8.pcx", PictureKind::Pcx8, 13, 7, 0},
        {"rgb24.pcx", PictureKind::Pcx8, 13, 7, 0},
        {"mono.pcx", PictureKind::Pcx1, 13, 7, 1},
        {"planes4.pcx", PictureKind::Pcx1, 13, 7, 0},
        {"mixed.ico", PictureKind::Icon, 32, 32, 0},
        {"vista.ico", PictureKind::Icon, 64, 64, 0},
        {"pointer.cur", PictureKind::Cursor, 32, 32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const DecodedPicturePtr picture = decodePicture(ByteView(fixture(c.fixture)));
        ASSERT_TRUE(picture);
        EXPECT_EQ(pictureKind(*picture), c.kind);
        EXPECT_EQ(pictureWidth(*picture), c.width);
        EXPECT_EQ(pictureHeight(*picture), c.height);
        const bool icon = c.kind == PictureKind::Icon || c.kind == PictureKind::Cursor;
        EXPECT_EQ(pictureIcon(*picture) != nullptr, icon);
        HBITMAP bitmap = makeBitmap(*picture, RGB(255, 255, 255));
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        ASSERT_NE(GetObjectA(bitmap, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(info.bmHeight, c.height);
        if (c.bitsPixel != 0) {
            EXPECT_EQ(info.bmBitsPixel, c.bitsPixel);
        }
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

// The preview draws a picture straight from its pixels where GDI takes them as they are. The screen must
// show exactly what the picture's bitmap, stretched the same way, would show; kinds whose bitmap is more
// than their rows (blended, composed, drawn from an icon) are left to the bitmap.
TEST(PictureBitmap, PixelsDrawnStraightLookAsTheirBitmapStretched) {
    struct Case { const char* fixture; bool straight; };
    const Case cases[] = {
        {"colour.jpg", true}, {"grey.jpg", true}, {"core24.bmp", true}, {"pal8.bmp", true},
        {"pal8.pcx", true},   {"alpha.png", false}, {"anim.gif", false}, {"mono.pcx", false},
        {"mixed.ico", false}, {"alpha32.bmp", false},
    };
    const COLORREF face = RGB(212, 208, 200);
    for (const Case& c : cases) {
        const DecodedPicturePtr picture = decodePicture(ByteView(fixture(c.fixture)));
        ASSERT_TRUE(picture) << c.fixture;
        const int w = pictureWidth(*picture), h = pictureHeight(*picture);
        // The picture's own size, an enlargement that does not keep the aspect ratio, and a shrink.
        for (const SIZE& size : {SIZE{w, h}, SIZE{w * 3 + 1, h * 2}, SIZE{(w + 1) / 2, (h + 2) / 3}}) {
            SCOPED_TRACE(std::string(c.fixture) + " at " + std::to_string(size.cx) + "x" + std::to_string(size.cy));
            bool drawn = false;
            const std::vector<uint8_t> straight = drawnPixels(size.cx, size.cy, [&](HDC dc) {
                drawn = drawPixelsStretched(dc, *picture, size.cx, size.cy);
            });
            EXPECT_EQ(drawn, c.straight);
            if (!drawn) continue;
            const UniqueBitmap bitmap(makeBitmap(*picture, face));
            ASSERT_TRUE(bitmap);
            const std::vector<uint8_t> viaBitmap = drawnPixels(size.cx, size.cy, [&](HDC dc) {
                UniqueMemoryDc from(CreateCompatibleDC(dc));
                SelectGuard keep(from.get(), bitmap.get());
                SetStretchBltMode(dc, HALFTONE);
                SetBrushOrgEx(dc, 0, 0, nullptr);
                StretchBlt(dc, 0, 0, size.cx, size.cy, from.get(), 0, 0, w, h, SRCCOPY);
            });
            ASSERT_EQ(straight.size(), viaBitmap.size());
            size_t differing = 0;
            for (size_t i = 0; i < straight.size(); i += 4)
                differing += std::memcmp(&straight[i], &viaBitmap[i], 3) != 0;
            EXPECT_EQ(differing, 0u);
        }
    }
}

// Compared with what Windows' own bitmap loader shows for the same file stored bottom-up.
TEST(PictureBitmap, BmpRowsAreShownTheRightWayUpEitherWay) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string path = std::string(temp) + "oemdiy_rgb24.bmp";
    const std::vector<uint8_t> bottomUp = fixture("rgb24.bmp");
    writeFileBytes(path, bottomUp);
    HBITMAP loaded =
        static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(loaded, nullptr);
    const Pixels want = readBack(loaded);
    DeleteObject(loaded);
    DeleteFileA(path.c_str());

    const size_t offset = 54, row = (13 * 3 + 3) & ~3u;
    std::vector<uint8_t> topDown = bottomUp;
    for (size_t r = 0; r < 7; ++r) {
        std::copy_n(bottomUp.begin() + offset + r * row, row, topDown.begin() + offset + (6 - r) * row);
    }
    const int32_t negative = -7;
    std::copy_n(reinterpret_cast<const uint8_t*>(&negative), 4, topDown.begin() + 22);

    EXPECT_EQ(bitmapOf(bottomUp).rgb, want.rgb);
    EXPECT_EQ(bitmapOf(topDown).rgb, want.rgb);
    EXPECT_NE(want.at(0, 0), want.at(0, 6));  // the two ends differ, so a flip would show
}

// Windows' own loader is the independent reader here: every BMP kind it reads must look the same through
// ours (16-bit samples within 1, as widening 5 and 6 bits by repeating them differs from scaling them).
// Two are left out, where Wine's loader is the one that strays and the host tests hold ours to ffmpeg and
// ImageMagick: core4.bmp (Wine misreads the core header's 3-byte colour table at 4 bits, where the source
// picture, ffmpeg and netpbm agree) and rgb565.bmp (Wine widens bit fields by shifting alone, 3 short).
TEST(PictureBitmap, EveryBmpLooksAsWindowsOwnLoaderShowsIt) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    for (const char* name : {"rgb24.bmp", "pal8.bmp", "pal4.bmp", "mono1.bmp", "core24.bmp",
                             "v5header.bmp", "rle8.bmp", "logo175x119rle.bmp", "rgb555.bmp", "ffrgb555.bmp",
                             "ffpal8.bmp", "x32.bmp"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = fixture(name);
        const std::string path = std::string(temp) + "oemdiy_loader.bmp";
        writeFileBytes(path, bytes);
        HBITMAP loaded = static_cast<HBITMAP>(
            LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        DeleteFileA(path.c_str());
        ASSERT_NE(loaded, nullptr);
        const Pixels want = readBack(loaded);
        DeleteObject(loaded);
        const Pixels got = bitmapOf(bytes);
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        for (size_t i = 0; i < got.rgb.size(); ++i) {
            for (int shift : {0, 8, 16}) {
                const int a = (got.rgb[i] >> shift) & 255, b = (want.rgb[i] >> shift) & 255;
                ASSERT_LE(std::abs(a - b), 1) << "pixel " << i;
            }
        }
    }
}

// A BMP's alpha blends exactly as a PNG's does, and what a run-length stream skips shows the background.
TEST(PictureBitmap, BmpAlphaAndSkippedRunsShowTheBackground) {
    const COLORREF background = RGB(10, 200, 30);
    EXPECT_EQ(bitmapOf(fixture("alpha32.bmp"), background).rgb,
              bitmapOf(fixture("alpha.png"), background).rgb);

    // 4 x 2, 8 bits: the bottom row is a run of two and then a delta of one right and one up, past which
    // the stream ends; colour 1 is pure red.
    std::vector<uint8_t> rle = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 40 + 8, 0, 0, 0, 40, 0, 0, 0, 4, 0, 0,
                                0, 2, 0, 0, 0, 1, 0, 8, 0, 1, 0, 0, 0};
    rle.resize(14 + 40, 0);
    rle[46] = 2;  // two colours
    const uint8_t tail[] = {0, 0, 0, 0, 0, 0, 255, 0, 2, 1, 0, 2, 1, 1, 0, 1};
    rle.insert(rle.end(), std::begin(tail), std::end(tail));
    const Pixels p = bitmapOf(rle, background);
    ASSERT_EQ(p.width, 4);
    ASSERT_EQ(p.height, 2);
    EXPECT_EQ(p.at(0, 1), 0xFF0000u);
    EXPECT_EQ(p.at(1, 1), 0xFF0000u);
    for (const auto& [x, y] : {std::pair{2, 1}, {3, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}}) {
        EXPECT_EQ(p.at(x, y), rgbOf(background)) << x << "," << y;
    }
}

TEST(PictureBitmap, TransparentPngPixelsShowTheBackground) {
    const COLORREF background = RGB(10, 200, 30);
    const Pixels blended = bitmapOf(fixture("alpha.png"), background);
    const Pixels opaque = bitmapOf(fixture("rgb.png"), background);  // the same colours, no alpha
    ASSERT_EQ(blended.height, 7);
    ASSERT_EQ(opaque.height, 7);
    for (int x = 0; x < 13; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(blended.at(x, 0), opaque.at(x, 0));  // alpha 255: unchanged
        EXPECT_EQ(blended.at(x, 6), rgbOf(background));  // alpha 0: the background alone
    }
}

TEST(PictureBitmap, GifFramesComeWithTheirDelays) {
    const DecodedPicturePtr gif = decodePicture(ByteView(fixture("anim.gif")));
    ASSERT_TRUE(gif);
    ASSERT_EQ(frameCount(*gif), 4);
    const int delays[] = {200, 50, 100, 300};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frameDelayMs(*gif, i), delays[i]);
        HBITMAP frame = makeFrameBitmap(*gif, i, RGB(1, 2, 3));
        ASSERT_NE(frame, nullptr);
        const Pixels p = readBack(frame);
        DeleteObject(frame);
        EXPECT_EQ(p.width, 100);
        EXPECT_EQ(p.height, 80);
        // Nothing is ever drawn in the bottom-left corner: the window's colour shows there.
        EXPECT_EQ(p.at(0, 79), rgbOf(RGB(1, 2, 3)));
    }
    EXPECT_EQ(makeFrameBitmap(*gif, 4, 0), nullptr);
    EXPECT_EQ(makeFrameBitmap(*gif, -1, 0), nullptr);
    EXPECT_EQ(frameDelayMs(*gif, 4), 0);

    const DecodedPicturePtr still = decodePicture(ByteView(fixture("rgb24.bmp")));
    ASSERT_TRUE(still);
    EXPECT_EQ(frameCount(*still), 1);
    EXPECT_EQ(frameDelayMs(*still, 0), 0);
    EXPECT_EQ(makeFrameBitmap(*still, 1, 0), nullptr);
    HBITMAP first = makeFrameBitmap(*still, 0, 0);
    EXPECT_NE(first, nullptr);
    DeleteObject(first);
}

TEST(PictureBitmap, NothingComesOfBytesThatAreNoPicture) {
    const std::vector<uint8_t> mixed = fixture("mixed.ico");
    const std::vector<uint8_t> cutIcon(mixed.begin(), mixed.begin() + 500);  // the chosen image cut short
    const std::vector<uint8_t> cases[] = {
        {}, {'B', 'M'}, {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, cutIcon,
        {0xFF, 0xD8, 0xFF, 0xD9, 0, 0, 0, 0},
    };
    for (const std::vector<uint8_t>& bytes : cases) {
        EXPECT_EQ(decodePicture(ByteView(bytes)), nullptr);
    }
}

}  // namespace
