#pragma once
// A file that the build packed inside the program (see cmake/embed_files.cmake).
#include <cstddef>
#include <cstdint>
#include <vector>

struct EmbeddedFile {
    const char* name;
    const unsigned char* packed;  // a gzip stream of the file
    size_t packedSize;
    size_t size;                  // the file's own size
};

extern const EmbeddedFile kPresetLogoFiles[];  // logo_00.bmp ... logo_16.bmp, in preset order
extern const int kPresetLogoFilesCount;

// The file's bytes, exactly as they were packed. When memory runs out it throws: OutOfMemory for zlib's own
// state, whatever operator new throws for the bytes. A stream that does not unpack to exactly `size` bytes
// (a damaged build) gives an empty vector.
std::vector<uint8_t> unpackEmbeddedFile(const EmbeddedFile& file);
