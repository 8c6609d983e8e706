#include "system_facts_win.h"

#include <string>

#include "text_win.h"
#include "win32.h"

namespace {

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
    if (fromWideAsOwn(path, length, converted)) folder = converted;
}

}  // namespace

SystemFacts lookUpSystemFacts() {
    SystemFacts facts;
    lookUpVersion(facts.version);
    lookUpWindowsFolder(facts.windowsFolder);
    return facts;
}
