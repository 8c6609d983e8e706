#pragma once
// Where the stand-in browser records the pages of the current run: a value under HKEY_CURRENT_USER that
// the driver sets before it starts the program and the browser reads, whoever started it.

#include <string>

#include "win32.h"

constexpr const char* kUrlLogKey = "Software\\OemdiyE2e";

inline void setCurrentUrlLog(const std::string& path) {
    HKEY k = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kUrlLogKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) != 0) return;
    RegSetValueExA(k, "UrlLog", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()), static_cast<DWORD>(path.size() + 1));
    RegCloseKey(k);
}

inline std::string currentUrlLog() {
    char path[MAX_PATH] = {};
    DWORD size = sizeof path - 1;
    if (RegGetValueA(HKEY_CURRENT_USER, kUrlLogKey, "UrlLog", RRF_RT_REG_SZ, nullptr, path, &size) != ERROR_SUCCESS)
        return "";
    return path;
}
