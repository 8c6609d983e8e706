#include "pictures/picture_probe_win.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pictures/picture_win.h"
#include "wine_test_support.h"

namespace {

std::string fixturePath(const std::string& name) {
    std::string path = std::string(OEMDIY_TEST_DATA) + "/pictures/" + name;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

class PictureProbeTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = scratchFolder("pictures"); }
    void TearDown() override { removeTree(dir_); }
    std::string at(const std::string& name) const { return dir_ + "\\" + name; }
    // A fixture written under a name of our choosing, changed or cut first when asked.
    std::string copy(const std::string& fixture, const std::string& name, size_t cut = 0) {
        std::vector<uint8_t> bytes = fileBytes(fixturePath(fixture));
        EXPECT_FALSE(bytes.empty()) << fixture;
        bytes.resize(bytes.size() - std::min(cut, bytes.size()));
        writeFileBytes(at(name), bytes);
        return at(name);
    }
    std::string dir_;
    WinPictureProbe probe_;
};

TEST_F(PictureProbeTest, MeasuresEveryKindAtItsTrueSize) {
    struct Case { const char* fixture; int width, height; };
    const Case cases[] = {
        {"logo175x119.bmp", 175, 119},
        {"logo120x120.bmp", 120, 120},
        {"rgb32.bmp", 13, 7},
        {"colour.jpg", 13, 7},
        {"cmyk.jpg", 13, 7},
        {"alpha.png", 13, 7},
        {"anim.gif", 100, 80},  // the logical screen, not the smaller first image
        {"pal8.pcx", 13, 7},
        {"rgb24.pcx", 13, 7},
        {"mono.pcx", 13, 7},
        {"planes4.pcx", 13, 7},
        {"mixed.ico", 32, 32},
        {"deep.ico", 24, 24},
        {"vista.ico", 64, 64},
        {"pointer.cur", 32, 32},
        {"rgb555.bmp", 13, 7},
        {"v5header.bmp", 13, 7},
        {"core4.bmp", 13, 7},
        {"logo175x119rle.bmp", 175, 119},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        EXPECT_EQ(probe_.pictureWidth(fixturePath(c.fixture)), c.width);
        EXPECT_EQ(probe_.pictureHeight(fixturePath(c.fixture)), c.height);
    }
}

TEST_F(PictureProbeTest, TheContentDecidesNotTheName) {
    const std::string path = copy("alpha.png", "logo.bmp");
    EXPECT_EQ(probe_.pictureWidth(path), 13);
    EXPECT_EQ(probe_.pictureHeight(path), 7);
    const DecodedPicturePtr picture = decodePicture(ByteView(fileBytes(path)));
    ASSERT_TRUE(picture);
    EXPECT_EQ(pictureKind(*picture), PictureKind::Png);
}

// What the loader fallback could measure, our decoder shows: a logo is never accepted and then shown blank.
TEST_F(PictureProbeTest, EveryBmpThatMeasuresAlsoDecodes) {
    for (const char* fixture :
         {"rgb555.bmp", "rgb565.bmp", "v5header.bmp", "core24.bmp", "logo175x119rle.bmp"}) {
        SCOPED_TRACE(fixture);
        const DecodedPicturePtr picture = decodePicture(ByteView(fileBytes(fixturePath(fixture))));
        ASSERT_TRUE(picture);
        EXPECT_EQ(pictureWidth(*picture), probe_.pictureWidth(fixturePath(fixture)));
        EXPECT_EQ(pictureHeight(*picture), probe_.pictureHeight(fixturePath(fixture)));
    }
}

// Every one of these measures 0 for both sides, and none may take the process down: the cut and
// overstated BMPs are the ones that make Wine's own loader read past the end of the file.
TEST_F(PictureProbeTest, WhatNothingCanReadMeasuresZero) {
    writeFileBytes(at("empty.bmp"), {});
    writeFileBytes(at("short.bmp"), {'B', 'M', 1, 2, 3});
    const std::string text = "This is not a picture at all, just some words.\r\n";
    writeFileBytes(at("text.bmp"), std::vector<uint8_t>(text.begin(), text.end()));
    writeFileBytes(at("rejected.jpg"), {0xFF, 0xD8, 0xFF, 0xD9, 0, 0, 0, 0, 0, 0});
    std::vector<uint8_t> offset = fileBytes(fixturePath("rgb555.bmp"));
    offset[10] = 0xF0, offset[11] = 0xFF, offset[12] = 0xFF, offset[13] = 0x7F;  // rows far past the end
    writeFileBytes(at("offset.bmp"), offset);
    std::vector<uint8_t> table = fileBytes(fixturePath("pal8.bmp"));
    table.resize(200);  // the colour table and the rows cut off
    writeFileBytes(at("table.bmp"), table);
    std::vector<uint8_t> runs = fileBytes(fixturePath("rle8.bmp"));
    runs[34] = 0xF0, runs[35] = 0xFF, runs[36] = 0xFF, runs[37] = 0x7F;  // biSizeImage far past the end
    runs[30] = 9;  // and a compression nobody decodes, so only the loader could try it
    writeFileBytes(at("runs.bmp"), runs);

    const std::string paths[] = {
        at("empty.bmp"),
        at("missing.bmp"),
        at("short.bmp"),
        at("text.bmp"),
        at("rejected.jpg"),
        at("offset.bmp"),
        at("table.bmp"),
        at("runs.bmp"),
        copy("rgb555.bmp", "rows.bmp", 1),
        copy("v5header.bmp", "v5cut.bmp", 40),
        copy("rgb555.bmp", "headercut.bmp", 250 - 30),
        copy("colour.jpg", "jpegheader.jpg", 669 - 20),
        copy("anim.gif", "gifcut.gif", 1000),
        copy("alpha.png", "pngcut.png", 100),
        copy("mixed.ico", "icocut.ico", 10000),
        copy("pal8.pcx", "pcxcut.pcx", 100),
        "",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(probe_.pictureWidth(path), 0);
        EXPECT_EQ(probe_.pictureHeight(path), 0);
    }
}

// 359 bytes whose text chunk declares 900,000,000: refused before libpng reserves the declared length,
// so both measurements leave the commit charge where it was.
TEST_F(PictureProbeTest, APngThatDeclaresMoreThanItHoldsCostsNothingToMeasure) {
    std::string path = std::string(OEMDIY_TEST_DATA) + "/bad/itxt.png";
    std::replace(path.begin(), path.end(), '/', '\\');
    ASSERT_EQ(fileBytes(path).size(), 359u);
    EXPECT_EQ(decodePicture(ByteView(fileBytes(path))), nullptr);
    const size_t before = privateBytes();
    EXPECT_EQ(probe_.pictureWidth(path), 0);
    EXPECT_EQ(probe_.pictureHeight(path), 0);
    EXPECT_LT(privateBytes(), before + (size_t{4} << 20));
}

TEST_F(PictureProbeTest, EachSideIsMeasuredOnTheFileAsItIsThen) {
    const std::string path = copy("logo175x119.bmp", "logo.bmp");
    EXPECT_EQ(probe_.pictureWidth(path), 175);
    copy("logo120x120.bmp", "logo.bmp");
    EXPECT_EQ(probe_.pictureHeight(path), 120);
    copy("alpha.png", "logo.bmp");
    EXPECT_EQ(probe_.pictureWidth(path), 13);
}

// Nothing stays open: the file can be replaced right after each measurement.
TEST_F(PictureProbeTest, ReleasesTheFile) {
    for (const char* fixture : {"rgb24.bmp", "rgb555.bmp", "mixed.ico"}) {
        SCOPED_TRACE(fixture);
        const std::string path = copy(fixture, "held.bin");
        EXPECT_GT(probe_.pictureWidth(path), 0);
        EXPECT_TRUE(DeleteFileA(path.c_str()));
    }
}

}  // namespace
