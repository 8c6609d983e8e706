#pragma once
// Replacing a whole file so that a failure part-way never leaves a cut-off file in its place: the bytes go
// to a fixed temporary file beside the target, which then takes the target's place in one step. The steps
// are an interface so that the order and every failure can be followed without a real disk.

#include <string>
#include <vector>

#include "system_services.h"

// How one file step ended. Denied (no right) is told apart because it may have a way around it.
enum class StepResult { Done, DiskFull, Denied, Failed };

class FileSteps {
public:
    virtual ~FileSteps() = default;
    // Creates the file, or empties one that exists, and keeps it open for the steps that follow.
    virtual StepResult create(const std::string& path) = 0;
    virtual StepResult write(const ByteBuffer& bytes) = 0;
    // Until this returns Done, the bytes may still be waiting for room on the disk.
    virtual StepResult flush() = 0;
    virtual void close() = 0;
    // Puts the closed file `from` in place of `target`, whether or not `target` exists.
    virtual StepResult swap(const std::string& from, const std::string& target) = 0;
    virtual void remove(const std::string& path) = 0;
};

// The temporary file beside `target`. One fixed name per target, so the next run overwrites what a power
// cut left behind; it ends in ".tmp", so it is never a picture LogonUI would take.
std::string replacementPath(const std::string& target);

// Writes the buffers (empty ones and null ones passed over) as the whole new content of `target`. On any
// failure the temporary file is removed and `target` keeps its earlier bytes. Where the rights allow
// writing the target but not creating or swapping in a file beside it, writes the target directly, as a
// plain overwrite, which can leave it cut short.
WriteResult replaceWholeFile(FileSteps& steps, const std::string& target,
                             const std::vector<const ByteBuffer*>& buffers);
