#pragma once
// The 17 built-in brand presets, indexed by their position in the brand combo box.

#include <array>

#include "byte_buffer.h"
#include "system_services.h"

struct BrandPreset {
    const char* listText;
    const char* manufacturer;
    const char* model;
    const char* supportPhone;
    const char* supportHours;
    const char* supportUrl;
};

constexpr int kPresetCount = 17;
using PresetTable = std::array<BrandPreset, kPresetCount>;

const PresetTable& presetTable();

// Row `index`'s logo, a whole BMP file carried packed in the program and unpacked at its first use (most
// sessions show one or two of the 17). Throws when memory runs out (see out_of_memory.h).
ByteView presetLogo(int index);

// Fills the five text boxes and the logo from the row the combo box selects now; -1 or any index
// outside the table changes nothing.
void applyPreset(CoreServices& services);
