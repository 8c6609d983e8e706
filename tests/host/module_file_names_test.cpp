#include "module_file_names.h"

#include <gtest/gtest.h>

namespace {

TEST(ModuleFileNames, TheEndingsWindowsLoadsAsCodeInAnyCase) {
    const struct {
        const char* name;
        bool loadable;
    } cases[] = {
        {"uxtheme.dll", true}, {"VERSION.DLL", true}, {"winspool.Drv", true}, {"x.ocx", true},
        {"desk.CPL", true},    {"pinyin.ime", true},  {".dll", true},
        {"dll", false},        {"notes.dll.txt", false}, {"oemdiy.exe", false}, {"a.dl", false},
        {"readme", false},     {"", false},           {"x.dlll", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(loadableModuleName(c.name), c.loadable) << c.name;
    }
}

}  // namespace
