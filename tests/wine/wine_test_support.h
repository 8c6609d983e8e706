#pragma once
// Helpers for tests that run under Wine: reading back the registry, reaching the prefix's folders from
// the outside, and plain file chores.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win32.h"

// A registry value as read back through the query functions (the program itself never reads).
struct StoredValue {
    bool found = false;
    DWORD type = 0;
    std::vector<BYTE> bytes;
};

// view: the native view by default (32-bit Windows ignores the flag), or KEY_WOW64_32KEY.
StoredValue queryValue(HKEY root, const std::string& key, const std::string& name, REGSAM view = KEY_WOW64_64KEY);
bool keyExists(HKEY root, const std::string& key, REGSAM view = KEY_WOW64_64KEY);
void deleteTree(HKEY root, const std::string& key, REGSAM view = KEY_WOW64_64KEY);

// True for the 64-bit prefix, where this 32-bit test runs under WOW64.
bool onWow64();

// The prefix's native system folder ("system32") and its 32-bit twin ("syswow64" in a 64-bit prefix),
// reached through drive Z: so that no WOW64 redirection can hide where a file really went.
std::string nativeSystemFolder();
std::string wow64SystemFolder();

std::vector<uint8_t> fileBytes(const std::string& path);  // empty when missing
bool fileExists(const std::string& path);
bool folderExists(const std::string& path);
// The plain files of a folder, sorted; empty when it is missing.
std::vector<std::string> filesIn(const std::string& folder);
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void removeTree(const std::string& path);  // files and folders, recursively; missing is fine

// What `draw` paints into a width x height memory DC, as top-down 32-bit blue-green-red-x pixels.
std::vector<uint8_t> drawnPixels(int width, int height, const std::function<void(HDC)>& draw);

// Committed private memory (heaps, DIB sections, everything the process allocated) in bytes.
size_t privateBytes();

// A fresh, empty folder under the Windows temp folder for one test.
std::string scratchFolder(const std::string& name);
