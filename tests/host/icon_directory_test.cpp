/*
 * Checks how chooseIconImage picks one entry of an icon or cursor directory, what it reports about
 * that entry, and which status damaged input gets. The tests patch fixtures at offsets taken from
 * the layout they assume: a 6-byte header, then one 16-byte entry per image, with width at byte 0,
 * height at 1, colour count at 2, image size at 8 and image offset at 12. Faults in the chosen
 * image are written at its offset plus 0, 4, 8 or 16.
 */
#include "pictures/icon_directory.h"

#include <gtest/gtest.h>

#include "picture_test_support.h"

namespace {

// The rule under test is the first entry exactly 32 wide with a colour count of 16 or more,
// otherwise the last entry; deep.ico has no such entry, so its last one, index 1, is chosen.
TEST(IconDirectory, ChoosesTheFirst32WideEntryOf16ColoursOrMoreElseTheLast) {
    struct Case { const char* fixture; size_t index; int width, height, bits; bool png; };
    const Case cases[] = {
        {"mixed.ico", 1, 32, 32, 4, false},    // 16 x 16 and 32 x 32 of 16 colours, 48 x 48 true colour
        {"deep.ico", 1, 24, 24, 32, false},    // 256 colours and true colour count as 0: none qualifies
        {"vista.ico", 1, 64, 64, 32, true},    // the last entry is a PNG stream
        {"pointer.cur", 0, 32, 32, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::vector<uint8_t> bytes = pictureFixture(c.fixture);
        const IconChoice got = chooseIconImage(ByteView(bytes));
        ASSERT_EQ(got.status, DecodeStatus::Ok);
        EXPECT_EQ(got.index, c.index);
        EXPECT_EQ(got.width, c.width);
        EXPECT_EQ(got.height, c.height);
        EXPECT_EQ(got.bitCount, c.bits);
        EXPECT_EQ(got.png, c.png);
        // Whichever entry is chosen, the reported offset and size must describe bytes inside the
        // file.
        EXPECT_LE(got.offset + got.size, bytes.size());
    }
}

TEST(IconDirectory, TheChoiceFollowsWidthAndColourCountAlone) {
    // Entries of mixed.ico: 0 is 16 x 16 (16 colours), 1 is 32 x 32 (16 colours), 2 is 48 x 48 (0).
    struct Case { const char* label; size_t entry, field; uint8_t value; size_t want; };
    const Case cases[] = {
        {"32 wide with 15 colours does not qualify", 1, 2, 15, 2},
        {"32 wide with 0 (256 or more) colours does not qualify", 1, 2, 0, 2},
        {"an earlier 32-wide entry wins", 0, 0, 32, 0},
        {"255 colours qualify", 1, 2, 255, 1},
        {"the height plays no part", 1, 1, 7, 1},
        {"33 wide does not qualify", 1, 0, 33, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> bytes = pictureFixture("mixed.ico");
        // Entry e starts at 6 + 16 * e, so setting entry 1's colour count writes byte 6 + 16 + 2 =
        // 24.
        bytes.at(6 + 16 * c.entry + c.field) = c.value;
        EXPECT_EQ(chooseIconImage(ByteView(bytes)).index, c.want);
    }
}

TEST(IconDirectory, RejectsEntriesThatPromiseMoreThanTheFileHolds) {
    const std::vector<uint8_t> mixed = pictureFixture("mixed.ico");
    const size_t chosen = 6 + 16;  // entry 1
    uint32_t offset = 0;
    // Reads entry 1's 4-byte image offset from bytes 34 to 37, lowest byte first.
    for (int i = 0; i < 4; ++i) offset |= uint32_t{mixed[chosen + 12 + i]} << (8 * i);
    struct Case { const char* label; size_t at; uint32_t value; size_t keep; DecodeStatus want; };
    const Case cases[] = {
        {"image offset past the end", chosen + 12, 0xFFFFFF00u, 0, DecodeStatus::Truncated},
        {"image size past the end", chosen + 8, 0x7FFFFFFFu, 0, DecodeStatus::Truncated},
        {"image too short for its own bits", chosen + 8, 40 + 64 + 100, 0, DecodeStatus::Truncated},
        {"directory longer than the file", 4, 2000, 0, DecodeStatus::Truncated},
        {"file cut inside the chosen image", 0, 0, offset + 100, DecodeStatus::Truncated},
        {"type 3", 2, 3, 0, DecodeStatus::BadHeader},
        {"header size 108", offset, 108, 0, DecodeStatus::Unsupported},
        {"compressed image", offset + 16, 1, 0, DecodeStatus::Unsupported},
        {"height 1 (half of it is 0)", offset + 8, 1, 0, DecodeStatus::BadHeader},
        {"negative width", offset + 4, 0xFFFFFFE0u, 0, DecodeStatus::BadHeader},
        {"width over the cap", offset + 4, 40000, 0, DecodeStatus::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> bytes = mixed;
        // Bytes 2 and 4 of the header take 16-bit values; every other patch writes 32 bits.
        if (c.at == 2 || c.at == 4) {
            put16(bytes, c.at, static_cast<uint16_t>(c.value));
        } else if (c.at != 0) {
            put32(bytes, c.at, c.value);
        }
        if (c.keep != 0) bytes.resize(c.keep);
        EXPECT_EQ(chooseIconImage(ByteView(bytes)).status, c.want);
    }
}

}  // namespace
