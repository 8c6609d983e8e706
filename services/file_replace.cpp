#include "file_replace.h"

namespace {

WriteResult asWriteResult(StepResult r) {
    switch (r) {
        case StepResult::Done: return WriteResult::Written;
        case StepResult::DiskFull: return WriteResult::DiskFull;
        default: return WriteResult::Failed;
    }
}

// Create, write, flush, close: the file is closed on every way out, so it can be swapped or removed.
StepResult writeFile(FileSteps& steps, const std::string& path, const std::vector<const ByteBuffer*>& buffers,
                     bool& created) {
    StepResult r = steps.create(path);
    created = r == StepResult::Done;
    if (!created) return r;
    for (const ByteBuffer* buffer : buffers) {
        if (buffer == nullptr || buffer->empty()) continue;
        r = steps.write(*buffer);
        if (r != StepResult::Done) break;
    }
    if (r == StepResult::Done) r = steps.flush();
    steps.close();
    // Only creating and swapping can be refused for want of rights; a refusal later is a plain failure.
    return r == StepResult::Denied ? StepResult::Failed : r;
}

}  // namespace

std::string replacementPath(const std::string& target) { return target + ".oemdiy.tmp"; }

WriteResult replaceWholeFile(FileSteps& steps, const std::string& target,
                             const std::vector<const ByteBuffer*>& buffers) {
    if (target.empty()) return WriteResult::Failed;
    const std::string temporary = replacementPath(target);
    bool created = false;
    StepResult r = writeFile(steps, temporary, buffers, created);
    if (r == StepResult::Done) r = steps.swap(temporary, target);
    if (r == StepResult::Done) return WriteResult::Written;
    if (created) steps.remove(temporary);
    if (r != StepResult::Denied) return asWriteResult(r);
    // The folder lets us write into the target but not add a file beside it, or the target may be written
    // but not deleted: only the plain overwrite is left, as it was before files were swapped in.
    bool unused = false;
    return asWriteResult(writeFile(steps, target, buffers, unused));
}
