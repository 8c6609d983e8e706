#include "module_file_names.h"

#include <cstddef>

bool loadableModuleName(const char16_t* name) noexcept {
    static const char* const kEndings[] = {".dll", ".drv", ".ocx", ".cpl", ".ime"};
    size_t length = 0;
    while (name[length] != u'\0') ++length;
    if (length < 4) return false;
    const char16_t* ending = name + length - 4;
    for (const char* known : kEndings) {
        bool same = true;
        for (int i = 0; i < 4 && same; ++i) {
            const char16_t c = ending[i];
            same = (c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c) ==
                   static_cast<char16_t>(known[i]);
        }
        if (same) return true;
    }
    return false;
}
