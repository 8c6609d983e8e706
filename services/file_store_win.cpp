#include "file_store_win.h"

#include <cstring>
#include <cwchar>
#include <new>

#include "file_replace.h"
#include "handles_win.h"
#include "text_win.h"
#include "win32.h"

namespace {

constexpr char kSystemFolder[] = "C:\\Windows\\System32\\";
constexpr char kNativeSystemFolder[] = "C:\\Windows\\Sysnative\\";

// Sorted the moment a call fails, before anything else can change the thread's last error.
StepResult failedStep() {
    switch (GetLastError()) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return StepResult::DiskFull;
        case ERROR_ACCESS_DENIED:
        case ERROR_UNABLE_TO_REMOVE_REPLACED:  // the target could not be deleted: its rights, as a rule
            return StepResult::Denied;
        default:
            return StepResult::Failed;
    }
}

class WinFileSteps : public FileSteps {
public:
    StepResult create(const std::string& path) override {
        file_.reset(CreateFileW(toWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
        return file_ ? StepResult::Done : failedStep();
    }
    StepResult write(const ByteBuffer& bytes) override {
        // Windows writes a disk file whole or fails and says why. Wine hands on the host's short write()
        // as a success (64 KiB of 200 KB on a full tmpfs), and only the next call tells the reason, so the
        // rest is written until it is all in or a call fails.
        const uint8_t* at = bytes.data();
        size_t left = bytes.bytes().size();
        while (left > 0) {
            DWORD written = 0;
            if (!WriteFile(file_.get(), at, static_cast<DWORD>(left), &written, nullptr)) return failedStep();
            if (written == 0) return StepResult::Failed;
            at += written;
            left -= written;
        }
        return StepResult::Done;
    }
    StepResult flush() override { return FlushFileBuffers(file_.get()) ? StepResult::Done : failedStep(); }
    void close() override { file_.reset(); }
    StepResult swap(const std::string& from, const std::string& target) override {
        const std::wstring wideFrom = toWide(from), wideTarget = toWide(target);
        if (GetFileAttributesW(wideTarget.c_str()) != INVALID_FILE_ATTRIBUTES) {
            // Unlike a rename, ReplaceFileW gives the new file the target's attributes and security (on
            // Windows; Wine's drops the attributes).
            if (ReplaceFileW(wideTarget.c_str(), wideFrom.c_str(), nullptr, 0, nullptr, nullptr)) {
                return StepResult::Done;
            }
            // Any other failure leaves both files as they were. This one has deleted the target without
            // renaming the new file, which is complete: moving it in is all that is left to do.
            if (GetLastError() != ERROR_UNABLE_TO_MOVE_REPLACEMENT) return failedStep();
        }
        return MoveFileExW(wideFrom.c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                   ? StepResult::Done
                   : failedStep();
    }
    void remove(const std::string& path) override { DeleteFileW(toWide(path).c_str()); }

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

WinFileStore::WinFileStore(bool reachNativeSystemFolder) : reachNativeSystemFolder_(reachNativeSystemFolder) {}

std::string WinFileStore::creationPath(const std::string& path) const {
    const size_t n = sizeof kSystemFolder - 1;
    if (reachNativeSystemFolder_ && path.size() >= n && _strnicmp(path.c_str(), kSystemFolder, n) == 0) {
        return kNativeSystemFolder + path.substr(n);
    }
    return path;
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
    if (path.empty()) return WriteResult::Failed;
    // The temporary file goes where the target goes, so under WOW64 it too is reached through Sysnative.
    WinFileSteps steps;
    return replaceWholeFile(steps, creationPath(path), buffers);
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
