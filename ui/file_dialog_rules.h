#pragma once
// The settings of the open-file dialog and how they become the request Windows is given. Flag values
// are Windows' own (OFN_*), spelled out so that the rules build and are tested without <windows.h>.

#include <cstddef>
#include <cstdint>
#include <string>

struct FileDialogSettings {
    std::string fileName;  // the initial file name, and after OK the chosen full path
    std::string filter;    // "description|pattern|description|pattern..."
    std::string title;
    std::string initialDirectory;
    std::string defaultExtension;
    int initialFilter = 0;
    bool createPrompt = false;
    bool fileMustExist = true;
    bool overwritePrompt = true;
    bool pathMustExist = true;
    bool keepCurrentDirectory = false;
};

constexpr uint32_t kOfnOverwritePrompt = 0x2;
constexpr uint32_t kOfnHideReadOnly = 0x4;
constexpr uint32_t kOfnNoChangeDir = 0x8;
constexpr uint32_t kOfnEnableHook = 0x20;
constexpr uint32_t kOfnPathMustExist = 0x800;
constexpr uint32_t kOfnFileMustExist = 0x1000;
constexpr uint32_t kOfnCreatePrompt = 0x2000;
constexpr uint32_t kOfnExplorer = 0x80000;
constexpr uint32_t kOfnEnableSizing = 0x800000;

// The file-name buffer (MAX_PATH) and the bare-name buffer handed to GetOpenFileNameA.
constexpr size_t kFileBufferChars = 260;
constexpr size_t kFileTitleBufferChars = 64;

// Windows' filter list: the parts of `filter` as NUL-separated strings closed by an empty one, without
// the final NUL that c_str() adds. Empty when the filter is empty or only white space (no list at all).
std::string filterList(const std::string& filter);

// OFN_HIDEREADONLY, the flags of the boolean settings, OFN_EXPLORER, OFN_ENABLESIZING and OFN_ENABLEHOOK.
uint32_t openDialogFlags(const FileDialogSettings& settings);

// The one-based index of the pair shown first, or 0 when there is no filter list.
uint32_t filterIndex(const FileDialogSettings& settings, bool hasFilterList);

// What the file-name buffer starts with: the first 259 bytes of fileName at most, never half of a
// double-byte character.
std::string initialFileName(const std::string& fileName);
