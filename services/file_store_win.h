#pragma once
// FileStore over the Windows file functions. Files are handled whole: a write swaps in a finished file
// (file_replace.h), and every handle is closed before the call returns.

#include "system_services.h"

class WinFileStore : public FileStore {
public:
    // reachNativeSystemFolder: when this 32-bit process runs under WOW64, folders and files that the
    // program itself creates under System32 of `windowsFolder` go to the native system folder (Sysnative),
    // where 64-bit Windows looks for them, instead of the redirected SysWOW64. Reads are never redirected:
    // a file the user picked is read as the open-file dialog showed it.
    explicit WinFileStore(bool reachNativeSystemFolder, std::string windowsFolder = "C:\\Windows");

    bool createDirectory(const std::string& path) override;
    ByteBuffer readWholeFile(const Text& path) override;
    WriteResult writeWholeFile(const std::string& path,
                               const std::vector<const ByteBuffer*>& buffers) override;
    using FileStore::writeWholeFile;
    int64_t writtenFileSize(const std::string& path) override;
    std::vector<std::u16string> writtenFolderFiles(const std::string& folder) override;

    // The path handed to Windows for a folder or file the program creates.
    std::string creationPath(const std::string& path) const;

private:
    bool reachNativeSystemFolder_;
    std::string windowsFolder_;
};

// A whole file in a buffer of its exact size, as readWholeFile reads it but without the final copy, so
// running out of memory gives the empty vector (the picture probe decodes this buffer in place).
std::vector<uint8_t> readFileBytes(const Text& path);
