#include "module_file_names.h"

#include <cstring>

bool loadableModuleName(const char* name) noexcept {
    static const char* const kEndings[] = {".dll", ".drv", ".ocx", ".cpl", ".ime"};
    const size_t length = std::strlen(name);
    if (length < 4) return false;
    const char* ending = name + length - 4;
    for (const char* known : kEndings) {
        bool same = true;
        for (int i = 0; i < 4 && same; ++i) {
            const char c = ending[i];
            same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == known[i];
        }
        if (same) return true;
    }
    return false;
}
