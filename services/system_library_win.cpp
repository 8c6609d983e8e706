#include "system_library_win.h"

#include <cstring>

// No allocation here: the DLL search guard calls this before anything else of the program has run.
HMODULE loadSystemLibrary(const char* dll) noexcept {
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    const size_t name = std::strlen(dll);
    if (length == 0 || length + 1 + name >= MAX_PATH) return nullptr;
    path[length] = L'\\';
    // The names are ASCII: each byte is its own UTF-16 unit.
    for (size_t i = 0; i <= name; ++i) path[length + 1 + i] = static_cast<unsigned char>(dll[i]);
    // A module already loaded is only counted up again, so asking twice costs a lookup, not a load.
    return LoadLibraryW(path);
}

FARPROC systemProcedure(const char* dll, const char* name) {
    HMODULE module = loadSystemLibrary(dll);
    return module != nullptr ? GetProcAddress(module, name) : nullptr;
}
