/*
 * Checks that loadableModuleName accepts the endings .dll, .drv, .ocx, .cpl and .ime in any letter
 * case, even with an empty or non-ASCII stem, and rejects names whose ending is missing, misspelt
 * or followed by more text.
 */
#include "module_file_names.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

TEST(ModuleFileNames, TheEndingsWindowsLoadsAsCodeInAnyCase) {
    const struct {
        const char16_t* name;
        bool loadable;
    } cases[] = {
        {u"uxtheme.dll", true}, {u"VERSION.DLL", true}, {u"winspool.Drv", true}, {u"x.ocx", true},
        {u"desk.CPL", true},    {u"pinyin.ime", true},  {u".dll", true},     {u"한국어.DLL", true},
        {u"dll", false},        {u"notes.dll.txt", false}, {u"oemdiy.exe", false}, {u"a.dl", false},
        {u"readme", false},     {u"", false},           {u"x.dlll", false},  {u"插件.dl", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(loadableModuleName(cases[i].name), cases[i].loadable) << "case " << i;
    }
}

}  // namespace
