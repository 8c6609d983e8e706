#include "pictures/jpeg_decoder.h"

#include <gtest/gtest.h>

#include "picture_test_support.h"

namespace {

// Offset of the frame header's height (big-endian; the width follows) in a baseline or progressive file.
size_t frameSizeAt(const std::vector<uint8_t>& jpeg) {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i + 5;
    }
    ADD_FAILURE() << "no frame header";
    return 0;
}

void putBig16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b.at(at) = static_cast<uint8_t>(v >> 8);
    b.at(at + 1) = static_cast<uint8_t>(v);
}

// The library's warnings and errors go to stderr unless the decoder silences them.
struct Silence {
    Silence() { ::testing::internal::CaptureStderr(); }
    std::string printed() { return ::testing::internal::GetCapturedStderr(); }
};

TEST(JpegDecoder, DataEndingEarlyStillGiveTheWholePicture) {
    const std::vector<uint8_t> full = pictureFixture("colour.jpg");
    const Reference reference = readNetpbm("colour.jpg.ppm");
    // Cut inside compressed scan data: in the only scan of the baseline file, in the last scan of the
    // progressive one (cut in an earlier scan, libjpeg itself gives up on it, as djpeg does).
    struct Case { const char* name; size_t keep; };
    const Case cases[] = {{"colour.jpg", 609 + 20}, {"progressive.jpg", 567 - 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> whole = pictureFixture(c.name);
        ASSERT_LT(c.keep, whole.size() - 2);
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + c.keep);
        Silence quiet;
        const std::optional<Raster> got = decodeJpeg(ByteView(cut));
        EXPECT_EQ(quiet.printed(), "");
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->width, reference.width);
        EXPECT_EQ(got->height, reference.height);
    }
    // Missing only the end marker: nothing is lost.
    const std::vector<uint8_t> noEnd(full.begin(), full.end() - 2);
    const std::optional<Raster> got = decodeJpeg(ByteView(noEnd));
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(matchesReference(*got, reference, 2));
}

TEST(JpegDecoder, RefusesWhatTheLibraryRejectsWithoutAWord) {
    std::vector<uint8_t> twelveBit = pictureFixture("colour.jpg");
    twelveBit.at(frameSizeAt(twelveBit) - 1) = 12;  // sample precision
    std::vector<uint8_t> noComponents = pictureFixture("colour.jpg");
    noComponents.at(frameSizeAt(noComponents) + 4) = 0;
    const std::vector<uint8_t> colour = pictureFixture("colour.jpg");
    struct Case { const char* label; std::vector<uint8_t> bytes; };
    const Case cases[] = {
        {"start and end markers only", {0xFF, 0xD8, 0xFF, 0xD9}},
        {"start marker, then text", {0xFF, 0xD8, 'h', 'e', 'l', 'l', 'o'}},
        {"cut inside the header", std::vector<uint8_t>(colour.begin(), colour.begin() + 30)},
        {"12-bit samples", twelveBit},
        {"no components", noComponents},
        {"two bytes", {0xFF, 0xD8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Silence quiet;
        DecodeStatus why = DecodeStatus::Ok;
        EXPECT_FALSE(decodeJpeg(ByteView(c.bytes), &why).has_value());
        EXPECT_EQ(quiet.printed(), "");
        EXPECT_NE(why, DecodeStatus::Ok);
    }
}

TEST(JpegDecoder, RefusesHugeSizesBeforeDecoding) {
    struct Case { uint16_t width, height; DecodeStatus want; };
    const Case cases[] = {
        {32768, 7, DecodeStatus::TooLarge},
        {13, 40000, DecodeStatus::TooLarge},
        {20000, 20000, DecodeStatus::TooLarge},  // 1.2 GB of pixels, each side within the cap
        {0, 7, DecodeStatus::BadHeader},         // the library's own "empty image" error
        {9000, 9000, DecodeStatus::TooLarge},    // see below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<uint8_t> bytes = pictureFixture("progressive.jpg");
        const size_t at = frameSizeAt(bytes);
        putBig16(bytes, at, c.height);
        putBig16(bytes, at + 2, c.width);
        // Full-resolution colour: 243 MB of pixels pass our cap, but the progressive picture first
        // needs twice that for the library's coefficients, which its memory limit refuses.
        ASSERT_EQ(bytes.at(at + 6), 0x22);
        bytes.at(at + 6) = 0x11;
        DecodeStatus why = DecodeStatus::Ok;
        Silence quiet;
        EXPECT_FALSE(decodeJpeg(ByteView(bytes), &why).has_value());
        EXPECT_EQ(quiet.printed(), "");
        EXPECT_EQ(why, c.want);
    }
}

TEST(JpegDecoder, AProgressivePictureOfMoreThanAThousandScansIsRefused) {
    // The last scan repeated: the library warns of the odd progression and goes on, each scan walking
    // the whole picture again, so only the count can stop a small file from taking minutes.
    const std::vector<uint8_t> file = pictureFixture("progressive.jpg");
    size_t lastScan = 0, scans = 0;
    for (size_t i = 0; i + 1 < file.size(); ++i) {
        // Entropy-coded data stuffs every 0xFF with a zero, so FF DA is always a scan header.
        if (file[i] == 0xFF && file[i + 1] == 0xDA) lastScan = i, ++scans;
    }
    ASSERT_GT(scans, 1u);
    ASSERT_EQ(file[file.size() - 2], 0xFF);
    ASSERT_EQ(file[file.size() - 1], 0xD9);
    const std::vector<uint8_t> scan(file.begin() + static_cast<std::ptrdiff_t>(lastScan), file.end() - 2);
    for (const size_t total : {size_t{1000}, size_t{1001}}) {
        SCOPED_TRACE(total);
        std::vector<uint8_t> bytes(file.begin(), file.end() - 2);
        for (size_t n = scans; n < total; ++n) bytes.insert(bytes.end(), scan.begin(), scan.end());
        bytes.insert(bytes.end(), {0xFF, 0xD9});
        Silence quiet;
        EXPECT_EQ(decodeJpeg(ByteView(bytes)).has_value(), total == 1000);
        EXPECT_EQ(quiet.printed(), "");
    }
}

TEST(JpegDecoder, RowsAreStoredBottomUpInBlueGreenRedOrder) {
    const std::optional<Raster> got = decodeJpeg(ByteView(pictureFixture("grey.jpg")));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->layout, PixelLayout::Bgr24);
    EXPECT_EQ(got->stride, 40u);  // 13 pixels of 3 bytes, padded to 4
    // Greyscale samples are repeated three times.
    const uint8_t* top = got->row(0);
    EXPECT_EQ(top, got->pixels.data() + 6 * got->stride);
    EXPECT_EQ(top[0], top[1]);
    EXPECT_EQ(top[1], top[2]);
}

}  // namespace
