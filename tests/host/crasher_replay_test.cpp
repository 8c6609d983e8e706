// Every file in tests/data/crashers/<target>/ once made that fuzz target fail. Each is replayed through the
// target's own entry point (fuzz/<target>_fuzz.cpp, built into this binary under the name fuzz_<target>),
// so these are the very checks the fuzzer ran, here under this tree's sanitizers. The fuzz runs also stop
// at any single allocation above the pixel cap plus their largest input; so does the replay.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "picture_test_support.h"
#include "pictures/decode_status.h"

#define FUZZ_TARGET(name) extern "C" int fuzz_##name(const uint8_t* data, size_t size);
#include "fuzz_targets.inc"
#undef FUZZ_TARGET

namespace {

namespace fs = std::filesystem;

struct FuzzTarget {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

const FuzzTarget kTargets[] = {
#define FUZZ_TARGET(name) {#name, fuzz_##name},
#include "fuzz_targets.inc"
#undef FUZZ_TARGET
};

// The fuzz runs' rule (tools/fuzz.sh), with this tree's cap: the pixel cap plus their largest input, 64 KiB,
// in whole MiB.
constexpr size_t kMiB = size_t{1} << 20;
constexpr size_t kMallocLimit = (kMaxPixelBytes + 65536 + kMiB - 1) / kMiB * kMiB;

const fs::path kCrashers = fs::path(OEMDIY_TEST_DATA) / "crashers";

std::vector<uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Exits with 1 after an allocation the fuzz runs would have stopped at, else with 0, unless the target
// aborts first.
[[noreturn]] void replayAndExit(const FuzzTarget& target, const std::vector<uint8_t>& bytes) {
    const std::optional<size_t> largest =
        largestAllocationDuring([&] { target.run(bytes.data(), bytes.size()); });
    if (largest && *largest > kMallocLimit) {
        std::fprintf(stderr, "one allocation of %zu bytes, above the fuzz runs' %zu\n", *largest,
                     kMallocLimit);
        std::exit(1);
    }
    std::exit(0);
}

}  // namespace

TEST(Crashers, EveryFileReplaysThroughItsTargetCleanly) {
    for (const FuzzTarget& target : kTargets) {
        const fs::path folder = kCrashers / target.name;
        if (!fs::is_directory(folder)) continue;  // no crasher for this target yet
        for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
            SCOPED_TRACE(file.path().string());
            const std::vector<uint8_t> bytes = readAll(file.path());
            // In a child process: an abort or a sanitizer's report fails the test for this file alone.
            EXPECT_EXIT(replayAndExit(target, bytes), ::testing::ExitedWithCode(0), "");
        }
    }
}

// A folder that names no target would be replayed by nothing, here or in the fuzz runs.
TEST(Crashers, EveryFolderNamesAFuzzTarget) {
    std::set<std::string> names;
    for (const FuzzTarget& target : kTargets) names.insert(target.name);
    if (!fs::is_directory(kCrashers)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(kCrashers)) {
        EXPECT_TRUE(entry.is_directory() && names.count(entry.path().filename().string()) == 1)
            << entry.path() << " is not the folder of a fuzz target";
    }
}
