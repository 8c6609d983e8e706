#pragma once
// The settings of the open-file dialog and how they become the request Windows is given. Flag values
// are Windows' own (OFN_*), spelled out so that the rules build and are tested without <windows.h>.

#include <cstddef>
#include <cstdint>
#include <string>

// What changes between showings; everything else about the dialog is fixed.
struct FileDialogSettings {
    std::u16string fileName;  // the initial file name, and after OK the chosen full path, as Windows gave it
    std::string filter;       // "description|pattern|description|pattern...", the program's own text
};

// Read-only check box hidden, overwrite prompt, only existing folders and files, Explorer style, sizable,
// and the hook that centres the dialog on its owner. No title, first folder or default extension is given.
constexpr uint32_t kOpenDialogFlags = 0x4 | 0x2 | 0x800 | 0x1000 | 0x80000 | 0x800000 | 0x20;

// The file-name buffer (MAX_PATH) and the bare-name buffer handed to GetOpenFileNameW, in UTF-16 units.
constexpr size_t kFileBufferChars = 260;
constexpr size_t kFileTitleBufferChars = 64;

// Windows' filter list: the parts of `filter` as NUL-separated strings closed by an empty one, without
// the final NUL that c_str() adds. Empty when the filter is empty or only white space (no list at all).
std::string filterList(const std::string& filter);

// What the file-name buffer starts with: the first 259 units of fileName at most, never half of a
// surrogate pair.
std::u16string initialFileName(const std::u16string& fileName);
