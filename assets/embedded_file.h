#pragma once
// A file that the build placed inside the program (see cmake/embed_files.cmake).
#include <cstddef>

struct EmbeddedFile {
    const char* name;
    const unsigned char* data;
    size_t size;
};

extern const EmbeddedFile kPresetLogoFiles[];  // logo_00.bmp ... logo_16.bmp, in preset order
extern const int kPresetLogoFilesCount;
