#include "registry_path.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitRegistryPath, CutsAtTheLastSingleByteBackslash) {
    struct Case { const char* label; std::string path, key, name; };
    const Case cases[] = {
        {"plain", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation\\Manufacturer",
         "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation", "Manufacturer"},
        {"no backslash", "Value", "", "Value"},
        {"trailing backslash", "Key\\Sub\\", "Key\\Sub", ""},
        {"empty", "", "", ""},
        {"only a backslash", "\\", "", ""},
        {"trail byte 5C", "Software\\Test\x9C\x5C", "Software", "Test\x9C\x5C"},
        {"trail byte 5C inside the key", "A\x9C\x5C" "B\\C", "A\x9C\x5C" "B", "C"},
        {"lead byte at the end", "Key\\Name\x81", "Key", "Name\x81"},
        {"lead byte before a real backslash", "Key\x81\\\\V", "Key\x81\\", "V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RegistryPath p = splitRegistryPath(c.path);
        EXPECT_EQ(p.key, c.key);
        EXPECT_EQ(p.name, c.name);
    }
}

}  // namespace
