#pragma once
// Where text crosses into Windows and back: the one place it is converted, with the code page named. The program's
// own words are code page 936 whatever the system's code page is (never CP_ACP); text that came from
// Windows is UTF-16 already and passes whole. See core/text.h for which layer holds which.

#include <cstddef>
#include <string>

#include "text.h"

constexpr unsigned kOwnCodePage = 936;

// Into Windows: UTF-16 for a W function.
std::wstring toWide(const std::string& own);
std::wstring toWide(const char* own);
std::wstring toWide(const std::u16string& given);
std::wstring toWide(const Text& text);
// The program's own zero-terminated text into a fixed buffer, without allocating (the fatal error box is
// shown when memory has run out). Always terminated; false when it had to be cut or could not be read.
bool toWide(const char* own, wchar_t* out, size_t capacity) noexcept;

// Out of Windows: `length` UTF-16 units as they came.
std::u16string fromWide(const wchar_t* wide, size_t length);
// Out of Windows into the program's own code page 936, for a name the program builds its own paths on (the
// Windows folder). False when a character has no code page 936 form: a path with a stand-in '?' would
// name another folder.
bool fromWideAsOwn(const wchar_t* wide, size_t length, std::string& own);
