#pragma once
// BMP files and the DIBs inside icons, as Windows reads them: the 12-byte core header and the 40-, 52-, 56-,
// 108- and 124-byte info headers; 1, 4, 8, 16, 24 and 32 bits a pixel; uncompressed, run-length (RLE8,
// RLE4) or with bit fields. One reader checks every header against the bytes before anything is allocated.

#include <optional>

#include "byte_buffer.h"
#include "raster.h"

// biCompression values.
enum BmpCompression : uint32_t {
    kBmpRgb = 0,
    kBmpRle8 = 1,
    kBmpRle4 = 2,
    kBmpBitFields = 3,
};

// The information header at the start of a DIB, with its masks and colour table.
struct DibHeader {
    DecodeStatus status = DecodeStatus::BadHeader;
    uint32_t headerBytes = 0;  // 12, 40, 52, 56, 108 or 124
    int32_t width = 0;         // as stored; the core header's are never negative
    int32_t height = 0;        // as stored; negative means rows run top-down
    uint16_t bitCount = 0;
    uint32_t compression = kBmpRgb;
    uint32_t imageBytes = 0;   // biSizeImage; 0 in the core header
    // Red, green, blue and alpha for 16 and 32 bits, checked contiguous, apart and within the bit count.
    // Without bit fields: 5-5-5 or 8-8-8, and no alpha unless a 56-byte or longer header declares one.
    uint32_t masks[4] = {};
    size_t paletteEntries = 0;  // colour-table entries present (biClrUsed, or 2^bits for 8 bits and less)
    size_t entryBytes = 4;      // 3 in the core header
    size_t tableOffset = 0;     // from the start of the DIB
    size_t tableEnd = 0;        // header, masks and colour table together
};

// Checks the header, the masks and the colour table against the bytes; pixels are not looked at. A
// compression it does not decode (JPEG, PNG, others) still reads as Ok so that the loader guard can judge it.
DibHeader readDibHeader(ByteView dib);

// Padded bytes of one stored row; 64-bit so that no header value can wrap it.
uint64_t dibRowBytes(uint32_t width, uint32_t bitCount);

// A BMP file: the 14-byte file header, then a DIB whose pixel data the file header's offset points at.
struct BmpHeader {
    DecodeStatus status = DecodeStatus::BadHeader;
    DibHeader dib;
    uint32_t width = 0;
    uint32_t height = 0;
    bool topDown = false;
    size_t dataOffset = 0;
    size_t dataBytes = 0;  // uncompressed: the rows; run-length: the rest of the file; others: biSizeImage
    size_t rowBytes = 0;   // uncompressed: one stored row, padded to 4 bytes
};

// Checks every field, and the extent of the pixel data, against the bytes; status says which check failed.
BmpHeader parseBmpHeader(ByteView bytes);

// Bgr24, or Bgra32 when the header declares an alpha mask or the rows are run-length encoded (pixels the
// stream skips stay transparent); none, with the reason in `why`, for anything else. A run-length stream
// that ends early is decoded as far as it goes, and runs past a row's end are dropped.
std::optional<Raster> decodeBmp(ByteView bytes, DecodeStatus* why = nullptr);

// True when the Windows bitmap loader may be handed this file: its header, table and pixel data (or, for a
// compression the decoder leaves to Windows, biSizeImage bytes) all lie within the file. Wine's loader reads
// past the end of a file that promises more than it holds.
bool bmpFitsLoader(ByteView bytes);
