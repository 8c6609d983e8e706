#include "text_win.h"

#include "win32.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide text is UTF-16");

std::wstring toWide(const std::string& own) {
    if (own.empty()) return {};
    // An explicit length: a filter list carries NULs inside it. No MB_ERR_INVALID_CHARS: a stray byte
    // still shows as something rather than making the whole text vanish.
    const int length = static_cast<int>(own.size());
    const int needed = MultiByteToWideChar(kOwnCodePage, 0, own.data(), length, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    MultiByteToWideChar(kOwnCodePage, 0, own.data(), length, wide.data(), needed);
    return wide;
}

std::wstring toWide(const char* own) { return toWide(std::string(own != nullptr ? own : "")); }

std::wstring toWide(const std::u16string& given) {
    return std::wstring(reinterpret_cast<const wchar_t*>(given.data()), given.size());
}

std::wstring toWide(const Text& text) {
    std::wstring wide;
    for (const Text::Piece& piece : text.pieces()) {
        wide += piece.given.empty() ? toWide(piece.own) : toWide(piece.given);
    }
    return wide;
}

bool toWide(const char* own, wchar_t* out, size_t capacity) noexcept {
    if (capacity == 0) return false;
    out[0] = L'\0';
    if (own == nullptr) return true;
    // A byte of code page 936 never gives more than one UTF-16 unit, so a text of fewer bytes than the
    // buffer has room for always fits. A longer one is cut first, never inside a double-byte character.
    size_t bytes = 0;
    bool whole = true;
    while (own[bytes] != '\0') {
        const size_t width = static_cast<unsigned char>(own[bytes]) >= 0x81 && own[bytes + 1] != '\0' ? 2 : 1;
        if (bytes + width > capacity - 1) {
            whole = false;
            break;
        }
        bytes += width;
    }
    if (bytes == 0) return whole;
    const int got = MultiByteToWideChar(kOwnCodePage, 0, own, static_cast<int>(bytes), out,
                                        static_cast<int>(capacity - 1));
    out[got > 0 ? got : 0] = L'\0';
    return whole && got > 0;
}

std::u16string fromWide(const wchar_t* wide, size_t length) {
    return std::u16string(reinterpret_cast<const char16_t*>(wide), length);
}

bool fromWideAsOwn(const wchar_t* wide, size_t length, std::string& own) {
    const int units = static_cast<int>(length);
    BOOL lossy = FALSE;
    const int size =
        WideCharToMultiByte(kOwnCodePage, WC_NO_BEST_FIT_CHARS, wide, units, nullptr, 0, nullptr, &lossy);
    if (size <= 0 || lossy) return false;
    own.assign(static_cast<size_t>(size), '\0');
    return WideCharToMultiByte(kOwnCodePage, WC_NO_BEST_FIT_CHARS, wide, units, &own[0], size, nullptr,
                               nullptr) == size;
}
