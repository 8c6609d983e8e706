#include "system_library_win.h"

#include <cstring>

// No allocation here: the DLL search guard calls this before anything else of the program has run.
HMODULE loadSystemLibrary(const char* dll) noexcept {
    char path[MAX_PATH];
    const UINT length = GetSystemDirectoryA(path, sizeof path);
    const size_t name = std::strlen(dll);
    if (length == 0 || length + 1 + name >= sizeof path) return nullptr;
    path[length] = '\\';
    std::memcpy(path + length + 1, dll, name + 1);
    // A module already loaded is only counted up again, so asking twice costs a lookup, not a load.
    return LoadLibraryA(path);
}

FARPROC systemProcedure(const char* dll, const char* name) {
    HMODULE module = loadSystemLibrary(dll);
    return module != nullptr ? GetProcAddress(module, name) : nullptr;
}
