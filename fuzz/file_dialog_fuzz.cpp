// The open-file dialog's filter list and initial file name, from any text a caller could set.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "file_dialog_rules.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

bool lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The list is the text without its trailing white space, closed by "||", with every bar that is not
    // the second byte of a two-byte character turned into NUL; nothing else changes.
    const std::string list = filterList(text);
    std::string trimmed = text;
    while (!trimmed.empty() && std::string(" \t\r\n\v\f").find(trimmed.back()) != std::string::npos) trimmed.pop_back();
    if (trimmed.empty()) {
        check(list.empty());
    } else {
        check(list.size() == trimmed.size() || list.size() == trimmed.size() + 2);
        check(list.size() >= 2 && list[list.size() - 1] == '\0');
        for (size_t i = 0; i < list.size(); ++i) {
            const char want = i < trimmed.size() ? trimmed[i] : '|';
            if (lead(static_cast<unsigned char>(want)) && i + 1 < list.size()) {
                check(list[i] == want);
                ++i;
                check(list[i] == (i < trimmed.size() ? trimmed[i] : '|'));
                continue;
            }
            check(list[i] == (want == '|' ? '\0' : want));
        }
    }

    // The initial name fits the 260-unit buffer with its NUL and never cuts a surrogate pair in two (two
    // high surrogates in a row are no pair: the cut may fall after the first).
    std::u16string name;
    for (size_t i = 0; i + 1 < size; i += 2) name += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    const std::u16string initial = initialFileName(name);
    check(initial.size() <= kFileBufferChars - 1);
    check(name.compare(0, initial.size(), initial) == 0);
    if (name.size() <= kFileBufferChars - 1) {
        check(initial == name);  // whole, even when it ends in a lone high surrogate
    } else {
        const char16_t last = initial.empty() ? u'\0' : initial.back();
        const char16_t next = name[initial.size()];
        check(!(last >= 0xD800 && last <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF));
        check(initial.size() >= kFileBufferChars - 2);
    }
    return 0;
}
