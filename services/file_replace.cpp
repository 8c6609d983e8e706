#include "file_replace.h"

namespace {

using namespace step_error;

// Why a step failed, as far as it changes what the user can do about it.
enum class Reason { DiskFull, Denied, InUse, Failed };

Reason reasonOf(StepError e) {
    switch (e) {
        case kDiskFull:
        case kHandleDiskFull:
            return Reason::DiskFull;
        case kAccessDenied:
            return Reason::Denied;
        // Virus scanners and the search indexer hold a file that was just written open for a moment. 1175
        // says the target could not be deleted, which on a file we may write is that, not a lack of rights.
        case kSharingViolation:
        case kLockViolation:
        case kUnableToRemoveReplaced:
            return Reason::InUse;
        default:
            return Reason::Failed;
    }
}

WriteStatus statusOf(StepError e) {
    if (e == kNone) return WriteStatus::Written;
    switch (reasonOf(e)) {
        case Reason::DiskFull: return WriteStatus::DiskFull;
        case Reason::InUse: return WriteStatus::InUse;
        default: return WriteStatus::Failed;
    }
}

// Windows refuses to replace a read-only file or to empty it in place, and to empty a hidden or system
// file in place unless the new one is asked for with the same attributes; Explorer's "protect" guides set
// them on OEM pictures.
constexpr uint32_t kGuarding = file_attribute::kReadOnly | file_attribute::kHidden | file_attribute::kSystem;
// The attributes SetFileAttributes takes (archive, temporary, offline, not indexed, and the three above);
// the others are the file system's own.
constexpr uint32_t kSettable = kGuarding | 0x20 | 0x100 | 0x1000 | 0x2000;

uint32_t withoutGuards(uint32_t attributes) {
    const uint32_t rest = attributes & kSettable & ~kGuarding;
    return rest != 0 ? rest : file_attribute::kNormal;
}

bool guarded(uint32_t attributes) {
    return attributes != file_attribute::kNoFile && (attributes & kGuarding) != 0;
}

// Create, write, flush, close: the file is closed on every way out, so it can be swapped or removed.
StepError writeFile(FileSteps& steps, const std::string& path, const std::vector<const ByteBuffer*>& buffers,
                    bool& created) {
    StepError e = steps.create(path);
    created = e == kNone;
    if (!created) return e;
    for (const ByteBuffer* buffer : buffers) {
        if (buffer == nullptr || buffer->empty()) continue;
        e = steps.write(*buffer);
        if (e != kNone) break;
    }
    if (e == kNone) e = steps.flush();
    steps.close();
    return e;
}

// One try at putting the closed temporary file in place of the target.
StepError trySwap(FileSteps& steps, const std::string& temporary, const std::string& target) {
    if (steps.attributes(target) != file_attribute::kNoFile) {
        // Unlike a rename, ReplaceFile gives the new file the target's security.
        const StepError e = steps.replace(target, temporary);
        // Called without a backup name, both mean that the target is gone from its name (1177: kept under a
        // name Windows does not tell) and the new file is whole under its own: only the rename is left.
        if (e != kUnableToMoveReplacement && e != kUnableToMoveReplacement2) return e;
    }
    return steps.move(temporary, target);
}

StepError swapIn(FileSteps& steps, const std::string& temporary, const std::string& target) {
    for (size_t tries = 0;; ++tries) {
        const StepError e = trySwap(steps, temporary, target);
        if (e == kNone || reasonOf(e) != Reason::InUse || tries == kSwapRetryPauses.size()) return e;
        steps.pause(kSwapRetryPauses[tries]);
    }
}

// Writes the temporary file and swaps it in. `savedAs` is set when the temporary file is the only complete
// copy left; otherwise, on failure, it has been removed.
StepError replaceThroughTemporary(FileSteps& steps, const std::string& target, bool targetExisted,
                                  const std::vector<const ByteBuffer*>& buffers, bool& refused,
                                  std::string& savedAs) {
    const std::string temporary = replacementPath(target);
    // A power cut during a swap can leave the temporary file with the target's attributes, and a hidden
    // file cannot be emptied by creating it anew.
    const uint32_t leftover = steps.attributes(temporary);
    if (guarded(leftover)) steps.setAttributes(temporary, file_attribute::kNormal);
    bool created = false;
    StepError e = writeFile(steps, temporary, buffers, created);
    // Only creating and swapping are refused for want of rights; a refusal later is a plain failure.
    refused = !created && reasonOf(e) == Reason::Denied;
    if (e != kNone) {
        if (created) steps.remove(temporary);
        return e;
    }
    e = swapIn(steps, temporary, target);
    if (e == kNone) return e;
    // Before the new bytes are thrown away: does the target still hold the earlier ones?
    if (targetExisted && steps.attributes(target) == file_attribute::kNoFile) {
        savedAs = temporary;
        return e;
    }
    steps.remove(temporary);
    refused = reasonOf(e) == Reason::Denied;
    return e;
}

}  // namespace

std::string replacementPath(const std::string& target) { return target + ".oemdiy.tmp"; }

WriteResult replaceWholeFile(FileSteps& steps, const std::string& target,
                             const std::vector<const ByteBuffer*>& buffers) {
    if (target.empty()) return {WriteStatus::Failed, ""};
    const uint32_t earlier = steps.attributes(target);
    // The guarding attributes step aside for the write and come back after it, on the new file or on the
    // earlier one that stayed.
    const bool unguarded =
        guarded(earlier) && steps.setAttributes(target, withoutGuards(earlier)) == step_error::kNone;
    bool refused = false;
    WriteResult result;
    StepError e = replaceThroughTemporary(steps, target, earlier != file_attribute::kNoFile, buffers, refused,
                                          result.savedAs);
    if (refused) {
        // The folder lets us write into the target but not add a file beside it, or the target may be
        // written but not deleted: only the plain overwrite is left, as it was before files were swapped in.
        bool unused = false;
        e = writeFile(steps, target, buffers, unused);
    }
    result.status = statusOf(e);
    if (unguarded && result.savedAs.empty()) steps.setAttributes(target, earlier & kSettable);
    return result;
}
