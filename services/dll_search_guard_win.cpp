#include "dll_search_guard_win.h"

#include "handles_win.h"
#include "module_file_names.h"
#include "system_library_win.h"
#include "win32.h"

#include <cwchar>

namespace {

// DLLs that system DLLs load by name, without a path, once the program is running. A module already
// loaded is reused, so loading each from the system folder first leaves nothing to be found beside the
// program. KnownDLLs (shell32, shlwapi, comdlg32, oleaut32, ...) are never searched for and are left out.
// "roads": seen with WINEDEBUG=+loaddll over start-up, both open-file dialogs, the preview, apply, clear
// and the exit page; "Win7": named in the public advisories on DLL planting (2015-2016) as loaded by name
// by Windows 7's system DLLs on the same roads.
struct Preloaded {
    const char* name;
    // Also where the search is narrowed: a delay-loaded import is resolved by the loader, and Wine's
    // loader looks beside the program for it whatever the default directories say.
    bool always;
};
const Preloaded kPreloaded[] = {
    {"uxtheme.dll", false},   // roads, Win7: user32 at the first window
    {"comctl32.dll", false},  // roads: imported by comdlg32 (open-file dialog)
    {"compstui.dll", false},  // roads: imported by comdlg32 through winspool
    {"winspool.drv", false},  // roads: imported by comdlg32
    {"msimg32.dll", true},    // roads: delay-loaded by comctl32 and comdlg32 for AlphaBlend
    {"actxprxy.dll", false},  // roads: the COM proxies of the exit page's way through the desktop
    {"dwmapi.dll", false},    // Win7: uxtheme and the open-file dialog
    {"cryptbase.dll", false}, // Win7: advapi32's random numbers, asked by COM
    {"version.dll", false},   // Win7: shell32 and the open-file dialog
    {"profapi.dll", false},   // Win7: userenv
    {"userenv.dll", false},   // Win7: shell32, the user's folders
    {"propsys.dll", false},   // Win7: the open-file dialog's property system
    {"apphelp.dll", false},   // Win7: ShellExecute's compatibility check
    {"oleacc.dll", false},    // Win7: comctl32's accessibility
    {"comres.dll", false},    // Win7: ole32's COM+ resources
    {"ntmarta.dll", false},   // Win7: advapi32 reading file security in the open-file dialog
};

// Any file in the program's own folder that Windows might load by name. Listed whole and judged by the
// long name: a pattern such as *.dll would also match the short name of "x.dllx".
bool folderHoldsModules() noexcept {
    // Wide: the folder's name may hold characters the system code page lacks, which the A functions
    // would turn into '?' and then fail to list.
    wchar_t pattern[MAX_PATH + 2];
    const DWORD n = GetModuleFileNameW(nullptr, pattern, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return true;  // a folder it cannot look into counts as unsafe
    wchar_t* cut = std::wcsrchr(pattern, L'\\');
    if (cut == nullptr) return true;
    cut[1] = L'*';
    cut[2] = L'\0';
    WIN32_FIND_DATAW entry;
    UniqueFind find(FindFirstFileW(pattern, &entry));
    if (!find) return GetLastError() != ERROR_FILE_NOT_FOUND;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            loadableModuleName(reinterpret_cast<const char16_t*>(entry.cFileName))) {
            return true;
        }
    } while (FindNextFileW(find.get(), &entry));
    return false;
}

// The lookup, which the test build of a Windows 7 without KB2533623 makes fail.
FARPROC lookUpSetDefaultDllDirectories(HMODULE kernel) {
#ifdef OEMDIY_TEST_WITHOUT_SET_DEFAULT_DLL_DIRECTORIES
    (void)kernel;
    return nullptr;
#else
    return GetProcAddress(kernel, "SetDefaultDllDirectories");
#endif
}

}  // namespace

bool guardDllSearch() noexcept {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    // Looked up rather than imported: SetDefaultDllDirectories came to Windows 7 with KB2533623, and an
    // import missing from kernel32 would stop the program before its first instruction.
    using SetFlags = BOOL WINAPI(DWORD);
    if (auto* setSearchPathMode = reinterpret_cast<SetFlags*>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "SetSearchPathMode")))) {
        setSearchPathMode(BASE_SEARCH_PATH_ENABLE_SAFE_SEARCHMODE | BASE_SEARCH_PATH_PERMANENT);
    }
    auto* setDefaultDllDirectories =
        reinterpret_cast<SetFlags*>(reinterpret_cast<void*>(lookUpSetDefaultDllDirectories(kernel)));
    const bool narrowed =
        setDefaultDllDirectories != nullptr && setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
    // Without it the program's own folder stays first in the search; only the current folder can be
    // taken out, and the rest is covered by loading the known names before anyone asks for them.
    if (!narrowed) SetDllDirectoryW(L"");
    for (const Preloaded& dll : kPreloaded) {
        if (!narrowed || dll.always) loadSystemLibrary(dll.name);
    }
    return narrowed || !folderHoldsModules();
}
