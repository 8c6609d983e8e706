#include "file_store_win.h"

#include <cwchar>
#include <new>

#include "file_replace.h"
#include "handles_win.h"
#include "native_system_path.h"
#include "text_win.h"
#include "win32.h"

namespace {

// Taken the moment a call fails, before anything else can change the thread's last error.
StepError failedStep() {
    const DWORD e = GetLastError();
    return e != ERROR_SUCCESS ? e : step_error::kUnexplained;
}

class WinFileSteps : public FileSteps {
public:
    uint32_t attributes(const std::string& path) override { return GetFileAttributesW(toWide(path).c_str()); }
    StepError setAttributes(const std::string& path, uint32_t attributes) override {
        return SetFileAttributesW(toWide(path).c_str(), attributes) ? ERROR_SUCCESS : failedStep();
    }
    StepError create(const std::string& path) override {
        file_.reset(CreateFileW(toWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
        return file_ ? ERROR_SUCCESS : failedStep();
    }
    StepError write(const ByteBuffer& bytes) override {
        // Windows writes a disk file whole or fails and says why. Wine hands on the host's short write()
        // as a success (64 KiB of 200 KB on a full tmpfs), and only the next call tells the reason, so the
        // rest is written until it is all in or a call fails.
        const uint8_t* at = bytes.data();
        size_t left = bytes.bytes().size();
        while (left > 0) {
            DWORD written = 0;
            if (!WriteFile(file_.get(), at, static_cast<DWORD>(left), &written, nullptr)) return failedStep();
            if (written == 0) return step_error::kUnexplained;
            at += written;
            left -= written;
        }
        return ERROR_SUCCESS;
    }
    StepError flush() override { return FlushFileBuffers(file_.get()) ? ERROR_SUCCESS : failedStep(); }
    void close() override { file_.reset(); }
    StepError replace(const std::string& target, const std::string& from) override {
        return ReplaceFileW(toWide(target).c_str(), toWide(from).c_str(), nullptr, 0, nullptr, nullptr)
                   ? ERROR_SUCCESS
                   : failedStep();
    }
    StepError move(const std::string& from, const std::string& target) override {
        return MoveFileExW(toWide(from).c_str(), toWide(target).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                   ? ERROR_SUCCESS
                   : failedStep();
    }
    void remove(const std::string& path) override { DeleteFileW(toWide(path).c_str()); }
    void pause(int milliseconds) override { Sleep(static_cast<DWORD>(milliseconds)); }

private:
    UniqueFile file_;
};

}  // namespace

std::vector<uint8_t> readFileBytes(const Text& path) {
    if (path.empty()) return {};
    UniqueFile file(CreateFileW(toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    LARGE_INTEGER size;
    // Sizes of 2 GiB and more do not fit the signed 32-bit count of a ByteBuffer.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > INT32_MAX) return {};
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        return {};
    }
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) return {};
    bytes.resize(got);  // a short read keeps what arrived
    return bytes;
}

WinFileStore::WinFileStore(bool reachNativeSystemFolder, std::string windowsFolder)
    : reachNativeSystemFolder_(reachNativeSystemFolder), windowsFolder_(std::move(windowsFolder)) {}

std::string WinFileStore::creationPath(const std::string& path) const {
    return reachNativeSystemFolder_ ? nativeSystemPath(path, windowsFolder_) : path;
}

bool WinFileStore::createDirectory(const std::string& path) {
    return CreateDirectoryW(toWide(creationPath(path)).c_str(), nullptr) != FALSE;
}

ByteBuffer WinFileStore::readWholeFile(const Text& path) {
    std::vector<uint8_t> bytes = readFileBytes(path);
    if (bytes.empty()) return ByteBuffer();
    // The caller's own copy. Of the two allocations only this one ends the program when memory runs out: it
    // throws OutOfMemory for the file's size, which reaches the fatal error box through the frame.
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    bytes.clear();
    bytes.shrink_to_fit();
    return ByteBuffer(std::move(copy));
}

WriteResult WinFileStore::writeWholeFile(const std::string& path,
                                         const std::vector<const ByteBuffer*>& buffers) {
    if (path.empty()) return {WriteStatus::Failed, ""};
    // The temporary file goes where the target goes, so under WOW64 it too is reached through Sysnative.
    WinFileSteps steps;
    WriteResult result = replaceWholeFile(steps, creationPath(path), buffers);
    // Named as the user finds it, not through the alias that only 32-bit programs see.
    if (!result.savedAs.empty()) result.savedAs = replacementPath(path);
    return result;
}

int64_t WinFileStore::writtenFileSize(const std::string& path) {
    if (path.empty()) return -1;
    // The attributes come from the folder entry, so a file held open without sharing still tells its size.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(toWide(creationPath(path)).c_str(), GetFileExInfoStandard, &data)) return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
    return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

std::vector<std::u16string> WinFileStore::writtenFolderFiles(const std::string& folder) {
    std::vector<std::u16string> names;
    if (folder.empty()) return names;
    // Every entry, filtered by the caller: a pattern like "*.jpg" also matches through the 8.3 short
    // names, so it would return "a.jpgx" (short name A~1.JPG) as well.
    WIN32_FIND_DATAW found;
    UniqueFind search(FindFirstFileW(toWide(creationPath(folder) + "\\*").c_str(), &found));
    if (!search) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            names.push_back(fromWide(found.cFileName, wcsnlen(found.cFileName, MAX_PATH)));
        }
    } while (FindNextFileW(search.get(), &found));
    return names;
}
