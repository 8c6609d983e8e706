#pragma once
// What start-up finds out about the Windows the program runs on, looked up once and read by the core.
// The defaults are the Windows the program was written for: Windows 7 in C:\Windows.

#include <cstdint>
#include <string>

struct WindowsVersion {
    uint32_t major = 6;
    uint32_t minor = 1;
    uint32_t build = 7601;
};

struct SystemFacts {
    WindowsVersion version;
    // As Windows reports it (code page 936); Wine, for one, reports "C:\windows".
    std::string windowsFolder = "C:\\Windows";
};

// The folder every system path of the program starts with: exactly "C:\Windows" when `reported` names that
// folder in any letter case (or is empty), else `reported` without a trailing backslash.
std::string windowsFolderForPaths(const std::string& reported);

// True when `text` starts with `prefix`, ASCII letters compared without regard to case. The second byte
// of a two-byte code page 936 character is compared exactly: it may fall in the ASCII letter range.
bool startsWithIgnoringCase(const std::string& text, const std::string& prefix);
