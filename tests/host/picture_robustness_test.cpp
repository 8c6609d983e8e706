// Every fixture cut short and every fixture with bytes changed at random: the decoders must give none
// or a well-formed picture, and the sanitizer build catches any read or write out of bounds on the way.

#include <gtest/gtest.h>

#include <random>

#include "picture_test_support.h"
#include "pictures/bmp_decoder.h"
#include "pictures/icon_directory.h"
#include "pictures/picture_kind.h"

namespace {

bool wellFormed(const Raster& r) {
    size_t stride = 0, total = 0;
    return rasterBytes(r.layout, r.width, r.height, stride, total) && r.stride == stride &&
           r.pixels.size() == total;
}

// Icons reach Windows only through their chosen image, which must lie within the bytes.
void checkIcon(const std::vector<uint8_t>& bytes) {
    const IconChoice c = chooseIconImage(ByteView(bytes));
    if (c.status == DecodeStatus::Ok) {
        EXPECT_LE(c.offset + c.size, bytes.size());
        EXPECT_GT(c.width, 0);
        EXPECT_GT(c.height, 0);
    }
}

TEST(PictureRobustness, EveryTruncationGivesNoneOrTheSamePicture) {
    const std::vector<std::string> names = allPictureFixtures();
    ASSERT_GE(names.size(), 25u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> full = pictureFixture(name);
        const std::optional<PictureKind> kind = detectPictureKind(ByteView(full));
        ASSERT_TRUE(kind.has_value());
        if (*kind == PictureKind::Icon || *kind == PictureKind::Cursor) {
            for (size_t n = 0; n < full.size(); ++n)
                checkIcon(std::vector<uint8_t>(full.begin(), full.begin() + n));
            continue;
        }
        const std::optional<Raster> whole = decodeToRaster(full);
        ASSERT_TRUE(whole.has_value());
        const uint32_t compression = parseBmpHeader(ByteView(full)).dib.compression;
        const bool runLength =
            *kind == PictureKind::Bmp && (compression == kBmpRle8 || compression == kBmpRle4);
        int pictures = 0;
        for (size_t n = 0; n < full.size(); ++n) {
            const std::vector<uint8_t> cut(full.begin(), full.begin() + n);
            const std::optional<Raster> got = decodeToRaster(cut);
            if (!got) continue;
            ++pictures;
            SCOPED_TRACE(n);
            ASSERT_TRUE(whole.has_value());
            ASSERT_TRUE(wellFormed(*got));
            if (*kind == PictureKind::Jpeg || runLength) {
                // Completed by the library, or drawn as far as the runs go: the full size, whatever the
                // pixels.
                EXPECT_EQ(got->width, whole->width);
                EXPECT_EQ(got->height, whole->height);
            } else {
                // Only bytes the picture does not need may be missing (a GIF trailer, PNG's closing chunk,
                // the animation's later frames).
                EXPECT_TRUE(matchesReference(*got, fromRaster(*whole))) << "cut to " << n;
                if (name != "anim.gif") {
                    EXPECT_GE(n, full.size() - 12);
                }
            }
        }
        const bool cutMeansNone = *kind == PictureKind::Pcx8 || *kind == PictureKind::Pcx1 ||
                                  (*kind == PictureKind::Bmp && !runLength);
        if (cutMeansNone) {
            EXPECT_EQ(pictures, 0);
        }
    }
}

TEST(PictureRobustness, ChangedBytesNeverBreakTheDecoders) {
    std::mt19937 random(20240601);
    for (const std::string& name : allPictureFixtures()) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> full = pictureFixture(name);
        for (int round = 0; round < 1000; ++round) {
            std::vector<uint8_t> bytes = full;
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < changes; ++i) {
                // Mostly in the headers, where the sizes and counts live.
                const size_t span = random() % 2 ? std::min<size_t>(bytes.size(), 64) : bytes.size();
                const size_t at = random() % span;
                bytes[at] = static_cast<uint8_t>(random() % 3 == 0 ? 0xFF : random());
            }
            // The kind stays what it was, so the same decoder sees the damage.
            std::copy_n(full.begin(), 6, bytes.begin());
            ::testing::internal::CaptureStderr();
            const std::optional<Raster> got = decodeToRaster(bytes);
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
            if (got) {
                EXPECT_TRUE(wellFormed(*got));
            }
            checkIcon(bytes);
        }
    }
}

}  // namespace
