#include "file_dialog_rules.h"

namespace {

// Code page 936 lead bytes. A trail byte may be 0x7C, the bar itself (as in "億"), so the text is walked
// character by character: a byte-wise replace would cut such a character in two.
bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

bool isTrailingSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

std::string filterList(const std::string& filter) {
    std::string list = filter;
    while (!list.empty() && isTrailingSpace(list.back())) list.pop_back();
    if (list.empty()) return list;
    if (list.size() < 2 || list.compare(list.size() - 2, 2, "||") != 0) list += "||";
    for (size_t i = 0; i < list.size(); ++i) {
        if (isLeadByte(static_cast<unsigned char>(list[i])) && i + 1 < list.size()) {
            ++i;
        } else if (list[i] == '|') {
            list[i] = '\0';
        }
    }
    return list;
}

std::u16string initialFileName(const std::u16string& fileName) {
    const size_t limit = kFileBufferChars - 1;
    if (fileName.size() <= limit) return fileName;
    size_t end = limit;
    // A high surrogate at the cut would lose its partner: the character goes whole.
    if (fileName[end - 1] >= 0xD800 && fileName[end - 1] <= 0xDBFF) --end;
    return fileName.substr(0, end);
}
