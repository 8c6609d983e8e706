#pragma once
// A 32-bit program under WOW64 that names <Windows folder>\System32 lands in SysWOW64; the alias
// <Windows folder>\Sysnative reaches the native System32, where 64-bit Windows looks.

#include <string>

// `path` with the System32 of `windowsFolder` (as windowsFolderForPaths gives it; letters in any case)
// turned into Sysnative; every other path unchanged.
std::string nativeSystemPath(const std::string& path, const std::string& windowsFolder);
