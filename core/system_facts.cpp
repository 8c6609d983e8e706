/*
 * Turns the reported Windows folder into the base of the program's paths, using a case-blind
 * prefix test that compares two-byte code page 936 characters byte for byte.
 */
#include "system_facts.h"

namespace {

constexpr const char* kDefaultWindowsFolder = "C:\\Windows";

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isLeadByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

}  // namespace

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // A lead byte that ends the prefix has no partner there, so the case-folding branch
        // compares it instead, unchanged since it is no letter.
        if (isLeadByte(prefix[i]) && i + 1 < prefix.size()) {
            if (text[i] != prefix[i] || text[i + 1] != prefix[i + 1]) return false;
            ++i;
        } else if (asciiLower(text[i]) != asciiLower(prefix[i])) {
            return false;
        }
    }
    return true;
}

std::string windowsFolderForPaths(const std::string& reported) {
    std::string folder = reported;
    // Only a folder at the root of a drive ("D:\") is reported with its backslash.
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    if (folder.empty()) return kDefaultWindowsFolder;
    const std::string written = kDefaultWindowsFolder;
    // Equal length plus a prefix match means equal ignoring case: "C:\windows" becomes
    // "C:\Windows", while "C:\Windows2" keeps its own spelling.
    if (folder.size() == written.size() && startsWithIgnoringCase(folder, written)) return written;
    return folder;
}
