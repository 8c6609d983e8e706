#pragma once
// Replacing a whole file so that a failure part-way never leaves a cut-off file in its place: the bytes go
// to a fixed temporary file beside the target, which then takes the target's place in one step. The steps
// are an interface that only reports what the system said, so that the order, every failure and what each
// error code means can be followed without a real disk.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "system_services.h"

// What the system said of one step: 0 when it succeeded, else its error code (Windows' own numbers, below).
using StepError = uint32_t;

namespace step_error {
constexpr StepError kNone = 0;
constexpr StepError kAccessDenied = 5;
constexpr StepError kSharingViolation = 32;
constexpr StepError kLockViolation = 33;
constexpr StepError kHandleDiskFull = 39;
constexpr StepError kDiskFull = 112;
constexpr StepError kUnableToRemoveReplaced = 1175;
constexpr StepError kUnableToMoveReplacement = 1176;
constexpr StepError kUnableToMoveReplacement2 = 1177;
// A step that failed without giving a reason (Wine's ReplaceFile on a read-only target does).
constexpr StepError kUnexplained = 0xFFFFFFFF;
}  // namespace step_error

// File attributes, with Windows' values.
namespace file_attribute {
constexpr uint32_t kReadOnly = 0x1;
constexpr uint32_t kHidden = 0x2;
constexpr uint32_t kSystem = 0x4;
constexpr uint32_t kNormal = 0x80;
constexpr uint32_t kNoFile = 0xFFFFFFFF;  // what the attribute query gives for a missing file
}  // namespace file_attribute

class FileSteps {
public:
    virtual ~FileSteps() = default;
    // The file's attributes; file_attribute::kNoFile when it cannot be found.
    virtual uint32_t attributes(const std::string& path) = 0;
    virtual StepError setAttributes(const std::string& path, uint32_t attributes) = 0;
    // Creates the file, or empties one that exists, and keeps it open for the steps that follow.
    virtual StepError create(const std::string& path) = 0;
    virtual StepError write(const ByteBuffer& bytes) = 0;
    // Until this succeeds, the bytes may still be waiting for room on the disk.
    virtual StepError flush() = 0;
    virtual void close() = 0;
    // The closed file `from` takes the place of the existing `target`, keeping no backup (ReplaceFile).
    virtual StepError replace(const std::string& target, const std::string& from) = 0;
    // Renames the closed file `from` to `target`, over it when it exists (MoveFileEx).
    virtual StepError move(const std::string& from, const std::string& target) = 0;
    virtual void remove(const std::string& path) = 0;
    // Waits before a file that someone holds open is tried again.
    virtual void pause(int milliseconds) = 0;
};

// The temporary file beside `target`. One fixed name per target, so the next run overwrites what a power
// cut left behind; it ends in ".tmp", so it is never a picture LogonUI would take.
std::string replacementPath(const std::string& target);

// The pauses between tries of a swap that meets a file held open by someone else: about a second in all.
// An array, not a vector: nothing of the program may allocate before WinMain has narrowed the DLL search.
inline constexpr std::array<int, 4> kSwapRetryPauses = {100, 200, 300, 400};

// Writes the buffers (empty ones and null ones passed over) as the whole new content of `target`, which
// keeps its read-only, hidden and system attributes. After a failure a complete copy always remains:
// `target` with its earlier bytes, or, when the system took the target away and the new file could not
// take its name, the temporary file, named in the result's savedAs. Where the rights allow writing the
// target but not creating or swapping in a file beside it, writes the target directly, as a plain
// overwrite, which can leave it cut short; never for a file that is only in use.
WriteResult replaceWholeFile(FileSteps& steps, const std::string& target,
                             const std::vector<const ByteBuffer*>& buffers);
