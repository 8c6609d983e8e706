// Every allocation on the core's roads, failed one at a time: each must end in OutOfMemory naming the
// bytes of the allocation that failed, and none may be swallowed, turned into another error or leak (the
// leak checker runs at exit). The services here are the recording fakes; their own allocations count too.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "allocation_faults.h"
#include "core_fakes.h"
#include "embedded_file.h"
#include "oem_profile.h"
#include "out_of_memory.h"
#include "picture_rules.h"
#include "presets.h"

namespace {

struct Road {
    const char* name;
    std::function<void(CoreFixture&)> prepare;  // not counted
    std::function<void(CoreFixture&)> walk;     // every allocation in here fails once, in turn
};

// Runs the road with allocation n failing; the number of allocations the walk made, or 0 once n passed
// the last of them (the walk then ran whole).
long walkFailing(const Road& road, long n) {
    CoreFixture f;
    road.prepare(f);
    allocation_faults::arm(n);
    try {
        road.walk(f);
    } catch (const OutOfMemory& e) {
        const long counted = allocation_faults::disarm();
        EXPECT_TRUE(allocation_faults::fired()) << "an OutOfMemory without a failed allocation";
        EXPECT_EQ(e.bytes(), allocation_faults::failedBytes()) << "the message would name the wrong size";
        return counted;
    } catch (const std::exception& e) {
        allocation_faults::disarm();
        ADD_FAILURE() << "allocation " << n << " ended as " << e.what() << ", not OutOfMemory";
        return 0;
    }
    allocation_faults::disarm();
    EXPECT_FALSE(allocation_faults::fired()) << "allocation " << n << " failed and the road went on as if not";
    return 0;
}

TEST(AllocationSweep, EveryFailureOnTheCoreRoadsEndsAsOutOfMemoryWithItsSize) {
    const Road roads[] = {
        {"preset change", [](CoreFixture& f) { f.controls.selection = 3; applyPreset(f.services); },
         [](CoreFixture& f) { applyPreset(f.services); }},
        {"choose a logo",
         [](CoreFixture& f) {
             f.dialog.answer = "D:\\logo.bmp";
             f.probe.width = 120, f.probe.height = 100;
             f.files.files["D:\\logo.bmp"] = ByteBuffer(std::vector<uint8_t>(43254, 1));
         },
         [](CoreFixture& f) { chooseLogo(f.services); }},
        {"refuse a logo",
         [](CoreFixture& f) { f.dialog.answer = "D:\\big.bmp", f.probe.width = 800, f.probe.height = 600; },
         [](CoreFixture& f) { chooseLogo(f.services); }},
        {"choose a background",
         [](CoreFixture& f) {
             f.dialog.answer = "D:\\bg.jpg";
             f.files.files["D:\\bg.jpg"] = ByteBuffer(std::vector<uint8_t>(200000, 2));
         },
         [](CoreFixture& f) { chooseBackground(f.services); }},
        {"preview", fillProfile, [](CoreFixture& f) { previewBackground(f.services); }},
        {"apply", fillProfile, [](CoreFixture& f) { applySettings(f.services); }},
        {"apply, nothing chosen", [](CoreFixture&) {}, [](CoreFixture& f) { applySettings(f.services); }},
        {"clear", fillProfile, [](CoreFixture& f) { clearSettings(f.services); }},
        {"unpack a preset logo", [](CoreFixture&) {},
         [](CoreFixture&) { (void)unpackEmbeddedFile(kPresetLogoFiles[kPresetCount - 1]); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        long points = 0;
        while (walkFailing(road, points + 1) != 0) ++points;
        // A road that allocates nothing would make this sweep prove nothing.
        EXPECT_GT(points, 0);
        std::printf("  %-24s %ld failure points, each ended as OutOfMemory with its size\n", road.name, points);
    }
}

}  // namespace
