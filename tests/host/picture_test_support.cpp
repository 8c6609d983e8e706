#include "picture_test_support.h"

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "pictures/picture_decoder.h"

namespace {

const std::string kDir = std::string(OEMDIY_TEST_DATA) + "/pictures/";

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<uint8_t> pictureFixture(const std::string& name) {
    std::ifstream in(kDir + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> allPictureFixtures() {
    std::vector<std::string> names;
    if (DIR* d = opendir(kDir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n[0] == '.' || endsWith(n, ".ppm") || endsWith(n, ".pam") ||
                n.find(".gif.") != std::string::npos)
                continue;
            names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

Reference readNetpbm(const std::string& name) {
    const std::vector<uint8_t> bytes = pictureFixture(name);
    std::string text(bytes.begin(), bytes.end());
    std::istringstream in(text);
    std::string magic;
    in >> magic;
    Reference r;
    unsigned maxval = 0, depth = 3;
    if (magic == "P6") {
        in >> r.width >> r.height >> maxval;
        in.get();
    } else if (magic == "P7") {
        std::string key, tupltype;
        while (in >> key && key != "ENDHDR") {
            if (key == "WIDTH") in >> r.width;
            else if (key == "HEIGHT") in >> r.height;
            else if (key == "DEPTH") in >> depth;
            else if (key == "MAXVAL") in >> maxval;
            else if (key == "TUPLTYPE") in >> tupltype;
        }
        in.get();
    }
    EXPECT_TRUE((magic == "P6" || magic == "P7") && maxval == 255 && (depth == 3 || depth == 4)) << name;
    const size_t start = static_cast<size_t>(in.tellg());
    const size_t count = size_t{r.width} * r.height;
    EXPECT_EQ(bytes.size(), start + count * depth) << name;
    if (bytes.size() < start + count * depth) return Reference{};
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes.data() + start + i * depth;
        r.pixels.push_back({p[0], p[1], p[2], depth == 4 ? p[3] : uint8_t{255}});
    }
    return r;
}

Reference fromRaster(const Raster& raster) {
    Reference r;
    r.width = raster.width;
    r.height = raster.height;
    for (uint32_t y = 0; y < raster.height; ++y) {
        for (uint32_t x = 0; x < raster.width; ++x) r.pixels.push_back(rgbaAt(raster, x, y));
    }
    return r;
}

std::array<uint8_t, 4> rgbaAt(const Raster& r, uint32_t x, uint32_t y) {
    const uint8_t* row = r.row(y);
    switch (r.layout) {
        case PixelLayout::Bgr24: return {row[x * 3 + 2], row[x * 3 + 1], row[x * 3], 255};
        case PixelLayout::Bgra32: return {row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]};
        case PixelLayout::Indexed8: {
            const size_t i = row[x];
            if (i * 4 + 3 >= r.palette.size()) return {0, 0, 0, 0};  // shows as a mismatch
            return {r.palette[i * 4 + 2], r.palette[i * 4 + 1], r.palette[i * 4], 255};
        }
        case PixelLayout::Mono1: {
            const uint8_t v = ((row[x / 8] >> (7 - x % 8)) & 1) ? 255 : 0;
            return {v, v, v, 255};
        }
    }
    return {};
}

::testing::AssertionResult matchesReference(const Raster& r, const Reference& want, int tolerance) {
    if (r.width != want.width || r.height != want.height) {
        return ::testing::AssertionFailure()
               << "size " << r.width << "x" << r.height << ", want " << want.width << "x" << want.height;
    }
    for (uint32_t y = 0; y < r.height; ++y) {
        for (uint32_t x = 0; x < r.width; ++x) {
            const auto got = rgbaAt(r, x, y), exp = want.at(x, y);
            bool same = got[3] == exp[3];
            for (int i = 0; i < 3 && same && exp[3] != 0; ++i) same = std::abs(got[i] - exp[i]) <= tolerance;
            if (!same) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is " << int(got[0]) << "," << int(got[1]) << ","
                       << int(got[2]) << "," << int(got[3]) << ", want " << int(exp[0]) << "," << int(exp[1])
                       << "," << int(exp[2]) << "," << int(exp[3]);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

std::optional<Raster> decodeToRaster(const std::vector<uint8_t>& bytes) {
    std::optional<PortablePicture> picture = decodePortablePicture(ByteView(bytes));
    if (!picture) return std::nullopt;
    switch (picture->kind) {
        case PictureKind::Icon:
        case PictureKind::Cursor: return std::nullopt;
        case PictureKind::Gif: return std::move(picture->gif.frames.front().screen);
        default: return std::move(picture->raster);
    }
}

// Declared weak: the hook exists only in sanitizer builds.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));

namespace {

std::atomic<size_t> largestAllocation{0};

void onMalloc(const volatile void*, size_t size) {
    size_t seen = largestAllocation.load(std::memory_order_relaxed);
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
}

void onFree(const volatile void*) {}

}  // namespace

std::optional<size_t> largestAllocationDuring(const std::function<void()>& run) {
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                               __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    if (!hooked) return std::nullopt;
    largestAllocation = 0;
    run();
    return largestAllocation.load();
}

void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b.at(at) = static_cast<uint8_t>(v);
    b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}
