#include "system_library_win.h"

#include <string>

FARPROC systemProcedure(const char* dll, const char* name) {
    char folder[MAX_PATH];
    const UINT length = GetSystemDirectoryA(folder, sizeof folder);
    if (length == 0 || length >= sizeof folder) return nullptr;
    const std::string path = std::string(folder, length) + "\\" + dll;
    // A module already loaded is only counted up again, so asking twice costs a lookup, not a load.
    HMODULE module = LoadLibraryA(path.c_str());
    return module != nullptr ? GetProcAddress(module, name) : nullptr;
}
