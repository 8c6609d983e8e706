#include "registry_writer_win.h"

#include "handles_win.h"
#include "registry_path.h"
#include "text_win.h"
#include "win32.h"

namespace {

HKEY rootKey(int root) {
    switch (root) {
    case kClassesRoot: return HKEY_CLASSES_ROOT;
    case kCurrentConfig: return HKEY_CURRENT_CONFIG;
    case kLocalMachine: return HKEY_LOCAL_MACHINE;
    case kUsers: return HKEY_USERS;
    default: return HKEY_CURRENT_USER;  // 3 and every number outside the table
    }
}

}  // namespace

bool runningUnderWow64() {
    using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
    // Looked up at run time: the call is missing from the oldest 32-bit kernels.
    auto isWow64 = reinterpret_cast<IsWow64ProcessFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "IsWow64Process")));
    BOOL wow64 = FALSE;
    return isWow64 && isWow64(GetCurrentProcess(), &wow64) && wow64;
}

WinRegistryWriter::WinRegistryWriter(bool reachNativeView) : reachNativeView_(reachNativeView) {}

bool WinRegistryWriter::writeValue(int root, const std::string& path, const RegistryValue& value) {
    // Cut as bytes first: a trail byte 0x5C of the program's own path is no separator.
    const RegistryPath cut = splitRegistryPath(path);
    const std::wstring keyPath = toWide(cut.key), name = toWide(cut.name);
    const HKEY base = rootKey(root);
    const REGSAM access = KEY_WRITE | (reachNativeView_ ? KEY_WOW64_64KEY : 0);

    UniqueKey key;
    if (RegOpenKeyExW(base, keyPath.c_str(), 0, access, key.out()) != ERROR_SUCCESS) {
        // RegCreateKeyExW rather than RegCreateKeyW: only the Ex form takes the view flag. Like
        // RegCreateKeyW it opens an existing key and creates every missing key above a new one.
        if (RegCreateKeyExW(base, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, key.out(),
                            nullptr) != ERROR_SUCCESS) {
            return false;
        }
    }

    DWORD type = REG_BINARY;
    const BYTE* data = nullptr;
    DWORD size = 0;
    BYTE dword[4];
    std::wstring wide;
    if (const auto* number = std::get_if<int32_t>(&value)) {
        const uint32_t n = static_cast<uint32_t>(*number);
        for (int i = 0; i < 4; ++i) dword[i] = static_cast<BYTE>(n >> (8 * i));
        type = REG_DWORD;
        data = dword;
        size = 4;
    } else if (const auto* text = std::get_if<Text>(&value)) {
        // Stored as the UTF-16 the user saw: the A function would read the text in the system's code page.
        wide = toWide(*text);
        type = REG_SZ;
        data = reinterpret_cast<const BYTE*>(wide.c_str());
        size = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));  // the terminating zero is part of it
    } else {
        const ByteBuffer& bytes = std::get<ByteBuffer>(value);
        data = bytes.empty() ? nullptr : bytes.data();
        size = static_cast<DWORD>(bytes.count());
    }
    return RegSetValueExW(key.get(), name.c_str(), 0, type, data, size) == ERROR_SUCCESS;
}
