#pragma once
// Fixtures from tests/data/pictures and the reference pixels beside them, written by other decoders.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pictures/raster.h"

std::vector<uint8_t> pictureFixture(const std::string& name);  // fails the test when missing
std::vector<std::string> allPictureFixtures();                  // every picture (no references)

// Reference pixels: red, green, blue and alpha, top row first.
struct Reference {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<std::array<uint8_t, 4>> pixels;
    std::array<uint8_t, 4> at(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x]; }
};
// A P6 (.ppm) or RGB_ALPHA P7 (.pam) file.
Reference readNetpbm(const std::string& name);
// A Bgra32 raster as a reference (for references kept as PNG).
Reference fromRaster(const Raster& r);

// Red, green, blue and alpha (255 unless the layout has alpha) of a pixel, x from the left, y from the top.
std::array<uint8_t, 4> rgbaAt(const Raster& r, uint32_t x, uint32_t y);

// Every pixel within `tolerance` per sample; alpha compared exactly, colours only where alpha is not 0.
// Reports the first difference.
::testing::AssertionResult matchesReference(const Raster& r, const Reference& want, int tolerance = 0);

// A raster of any kind that has one (the first frame for a GIF), through the portable decoders.
std::optional<Raster> decodeToRaster(const std::vector<uint8_t>& bytes);

// The largest single allocation made while `run` runs, seen through the sanitizer's allocation hook;
// none when the build has no sanitizer (the caller skips).
std::optional<size_t> largestAllocationDuring(const std::function<void()>& run);

void put16(std::vector<uint8_t>& b, size_t at, uint16_t v);
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v);
