#pragma once
// The directory of an icon or cursor file and the one image the program shows from it.

#include <cstddef>
#include <cstdint>

#include "byte_buffer.h"
#include "decode_status.h"

struct IconChoice {
    DecodeStatus status = DecodeStatus::BadHeader;
    size_t index = 0;     // the chosen directory entry
    size_t offset = 0;    // the entry's image bytes, all within the file
    size_t size = 0;
    int width = 0;        // from the image itself: biWidth and half of biHeight, or the PNG header
    int height = 0;
    int bitCount = 0;
    bool png = false;     // a PNG stream rather than a DIB
};

// Picks the first entry 32 pixels wide with a colour count of 16 or more, else the last entry, and checks
// that its image (header, colour table, colour and mask bits) lies whole within the file.
IconChoice chooseIconImage(ByteView bytes);
