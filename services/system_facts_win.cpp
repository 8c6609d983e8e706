#include "system_facts_win.h"

#include <string>

#include "win32.h"

namespace {

// Wide text from Windows to the code page 936 bytes every path of the program is made of. Nothing when a
// character has no code page 936 form: a path with a stand-in '?' would name another folder.
bool toCodePage936(const wchar_t* text, int length, std::string& out) {
    BOOL lossy = FALSE;
    const int size = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, text, length, nullptr, 0, nullptr, &lossy);
    if (size <= 0 || lossy) return false;
    out.assign(static_cast<size_t>(size), '\0');
    return WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, text, length, &out[0], size, nullptr, nullptr) == size;
}

void lookUpVersion(WindowsVersion& version) {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    // ntdll is in every process from its first instruction: nothing is loaded here.
    const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (rtlGetVersion == nullptr || rtlGetVersion(&info) != 0) return;
    version.major = info.dwMajorVersion;
    version.minor = info.dwMinorVersion;
    version.build = info.dwBuildNumber;
}

// GetSystemWindowsDirectory, not GetWindowsDirectory: on a terminal server the latter may name a folder
// of the user's own.
void lookUpWindowsFolder(std::string& folder) {
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemWindowsDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    std::string converted;
    if (toCodePage936(path, static_cast<int>(length), converted)) folder = converted;
}

}  // namespace

SystemFacts lookUpSystemFacts() {
    SystemFacts facts;
    lookUpVersion(facts.version);
    lookUpWindowsFolder(facts.windowsFolder);
    return facts;
}
