/*
 * Test helpers that read and delete registry keys in an explicitly named 32- or 64-bit view, do
 * file and folder chores through the ANSI file API, paint into a memory DC and total the process's
 * committed private memory. Each function opens and closes its own handles. Failure is reported by
 * returning empty, false or nothing. removeTree and deleteTree recurse depth first, removing
 * children before their parent. scratchFolder relies on removeTree to start from an empty folder.
 */
#include "wine_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "registry_writer_win.h"

// Queries twice: first without a buffer to learn the size, then into a buffer of that size. A
// missing key returns the default StoredValue, and found is true only when both queries succeed.
StoredValue queryValue(HKEY root, const std::string& key, const std::string& name, REGSAM view) {
    StoredValue v;
    HKEY k = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | view, &k) != ERROR_SUCCESS) return v;
    DWORD size = 0;
    if (RegQueryValueExA(k, name.c_str(), nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
        v.bytes.resize(size);
        // A zero-size value is read with a null buffer. The size returned by the second read is
        // kept, trimming the vector if it is smaller.
        if (RegQueryValueExA(k, name.c_str(), nullptr, &v.type, size ? v.bytes.data() : nullptr, &size) ==
            ERROR_SUCCESS) {
            v.found = true;
            v.bytes.resize(size);
        }
    }
    RegCloseKey(k);
    return v;
}

bool keyExists(HKEY root, const std::string& key, REGSAM view) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | view, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

void deleteTree(HKEY root, const std::string& key, REGSAM view) {
    HKEY k = nullptr;
    // A missing key fails the open and returns quietly, so deleting what is not there is not an
    // error.
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS | view, &k) != ERROR_SUCCESS) return;
    char child[256];
    // Always asks for index 0: each child is deleted before the next call, so index 0 keeps naming
    // the next remaining child until none are left.
    while (RegEnumKeyA(k, 0, child, sizeof child) == ERROR_SUCCESS) {
        // Recurses by full path from root, so each level opens its own handle in the same view.
        deleteTree(root, key + "\\" + child, view);
    }
    RegCloseKey(k);
    // RegDeleteKeyExA honours the view flag; RegDeleteKeyA would always take this process's view.
    RegDeleteKeyExA(root, key.c_str(), view, 0);
}

bool onWow64() { return runningUnderWow64(); }

namespace {
// Under Wine, drive Z: maps the Unix root, so "Z:" followed by the Unix WINEPREFIX path is a
// Windows path to the prefix. Without the variable the prefix is empty and the folder paths start
// at the root of the current drive.
std::string prefixFolder() {
    const char* prefix = std::getenv("WINEPREFIX");
    return prefix ? std::string("Z:") + prefix : std::string();
}
}  // namespace

std::string nativeSystemFolder() { return prefixFolder() + "\\drive_c\\windows\\system32"; }
std::string wow64SystemFolder() { return prefixFolder() + "\\drive_c\\windows\\syswow64"; }

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    // The sharing flags let the file be read while another handle still has it open for writing.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return bytes;
    // Sized to the reported length, then trimmed to what ReadFile actually delivered; a failed
    // read leaves the vector empty.
    bytes.resize(GetFileSize(h, nullptr));
    DWORD got = 0;
    ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    bytes.resize(got);
    CloseHandle(h);
    return bytes;
}

bool fileExists(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderExists(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        // "\\*" matches every entry, and directories, including "." and "..", are skipped by
        // attribute.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    // Sorted so that tests can compare lists regardless of enumeration order.
    std::sort(names.begin(), names.end());
    return names;
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // CREATE_ALWAYS truncates an existing file, so empty bytes leave an empty file; WriteFile is
    // skipped in that case.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    if (!bytes.empty()) WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

void removeTree(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return;
    if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
        // Clears read-only and other attributes first, because DeleteFileA fails on a read-only
        // file.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
        return;
    }
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((path + "\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // Skipping "." and ".." keeps the recursion from reaching the folder itself or its
            // parent.
            if (name != "." && name != "..") removeTree(path + "\\" + name);
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    // Runs only after the contents are gone; it fails quietly if anything inside could not be
    // deleted.
    RemoveDirectoryA(path.c_str());
}

std::vector<uint8_t> drawnPixels(int width, int height, const std::function<void(HDC)>& draw) {
    std::vector<uint8_t> pixels;
    // A zero or negative size returns no pixels without creating any GDI objects.
    if (width <= 0 || height <= 0) return pixels;
    pixels.resize(static_cast<size_t>(width) * height * 4);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 is the top. At 32 bits each pixel takes
    // four bytes; for example, 3x2 pixels give 24 bytes.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib != nullptr) {
        HGDIOBJ old = SelectObject(memory, dib);
        draw(memory);
        // Completes any batched drawing before the bits are copied.
        GdiFlush();
        // If the DIB cannot be created, the vector keeps its full size and stays zero.
        memcpy(pixels.data(), bits, pixels.size());
        // The original bitmap is selected back first, because a bitmap still selected into a DC
        // cannot be deleted.
        SelectObject(memory, old);
        DeleteObject(dib);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

std::string scratchFolder(const std::string& name) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // GetTempPathA's result ends in a backslash, so the name is appended directly.
    std::string folder = std::string(temp) + "oemdiy_" + name;
    // Removing first empties a folder left behind by an earlier run.
    removeTree(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

size_t privateBytes() {
    size_t total = 0;
    MEMORY_BASIC_INFORMATION info;
    // Walks the address space region by region from address zero; VirtualQuery fails past the
    // highest address, which ends the loop.
    for (const char* at = nullptr; VirtualQuery(at, &info, sizeof info) == sizeof info;) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
        const char* next = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
        // Stops when base plus size no longer moves forward, as happens if the sum wraps at the
        // top of the address space.
        if (next <= at) break;
        at = next;
    }
    return total;
}
