#pragma once
// The narrow doors through which the core reaches the system. Each service reports failure only through
// its result (false, an empty ByteBuffer, 0), never by a message or an exception, and keeps nothing
// between calls. app/ fills CoreServices with the real ones; tests fill it with recording fakes.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "byte_buffer.h"
#include "control_id.h"
#include "system_facts.h"
#include "text.h"

// Root numbers of RegistryWriter::writeValue; any other number means HKEY_CURRENT_USER.
enum RegistryRoot : int {
    kClassesRoot = 1,
    kCurrentConfig = 2,
    kCurrentUser = 3,
    kLocalMachine = 4,
    kUsers = 5,
};

// A registry value: REG_DWORD, REG_SZ (stored as UTF-16, as the user saw it) or REG_BINARY.
using RegistryValue = std::variant<int32_t, Text, ByteBuffer>;

class RegistryWriter {
public:
    virtual ~RegistryWriter() = default;
    // Opens (or creates) the key before the last backslash of `path` (the program's own, code page 936)
    // and sets the value named after it. True exactly when the value was stored.
    virtual bool writeValue(int root, const std::string& path, const RegistryValue& value) = 0;
};

// How a whole-file write ended. Of the reasons a write can fail, only those that change the user's remedy
// are told apart: a full disk and a file that another program holds open (more rights would help neither).
enum class WriteStatus { Written, DiskFull, InUse, Failed };

struct WriteResult {
    WriteStatus status = WriteStatus::Failed;
    // Set only when the earlier file is gone and the new bytes could not take its name: where they are.
    std::string savedAs;
};

// Paths of what the program creates are its own (code page 936); a path the user gave is read as given.
class FileStore {
public:
    virtual ~FileStore() = default;
    // Creates only the last level; false when it exists already or its parent is missing.
    virtual bool createDirectory(const std::string& path) = 0;
    // The whole file; empty for an empty path, a missing, locked, empty or unreadable file.
    virtual ByteBuffer readWholeFile(const Text& path) = 0;
    // Makes the buffers, in order, the whole content of the file. Written when every byte is in place;
    // after a failure the file keeps its earlier content, unless the folder's rights allowed only a
    // plain overwrite, or the system took the file away and the new content waits under savedAs.
    virtual WriteResult writeWholeFile(const std::string& path,
                                       const std::vector<const ByteBuffer*>& buffers) = 0;
    // Size in bytes of a file this program writes, looked up where writeWholeFile puts it (which is not
    // where a read of the same path looks under WOW64); -1 when there is no such file or it is a folder.
    virtual int64_t writtenFileSize(const std::string& path) = 0;
    // Names of the plain files (no folders) in a folder this program writes to, looked up where
    // writeWholeFile puts files, in no particular order; empty when the folder is missing or unreadable.
    virtual std::vector<std::u16string> writtenFolderFiles(const std::string& folder) = 0;

    WriteResult writeWholeFile(const std::string& path, const ByteBuffer& buffer) {
        return writeWholeFile(path, std::vector<const ByteBuffer*>{&buffer});
    }
};

// What picture bytes hold, told by their first bytes: a BMP file, a picture of another kind that the
// picture box reads (PNG, JPEG, GIF, icon, cursor, PCX), or neither.
enum class PictureFormat { Unknown, Bmp, Other };

class PictureProbe {
public:
    virtual ~PictureProbe() = default;
    // Pixel size of the picture file at `path`; 0 when nothing can read it as a picture.
    virtual int pictureWidth(const Text& path) = 0;
    virtual int pictureHeight(const Text& path) = 0;
    virtual PictureFormat pictureFormat(const ByteBuffer& bytes) = 0;
    // The picture decoded and composed over white, as a 32-bit BMP file of its size; empty when the bytes
    // cannot be decoded.
    virtual ByteBuffer bmpOnWhite(const ByteBuffer& bytes) = 0;
};

// Message-box flags the core uses (the values Windows gives them).
constexpr uint32_t kMbIconWarning = 0x30;
constexpr uint32_t kMbIconInformation = 0x40;

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a modal box with no owner and returns once the user dismissed it.
    virtual int showMessageBox(const Text& text, uint32_t flags, const std::string& caption) = 0;
};

// Stateful on purpose: both browse buttons share one dialog, and each showing starts from the last chosen
// path, whichever button chose it and whether or not its file was then accepted.
class FileDialog {
public:
    virtual ~FileDialog() = default;
    // "description|pattern|..." pairs.
    virtual void setFilter(const std::string& filter) = 0;
    // True when the user chose a file; fileName() then holds its full path, whole, as Windows named it.
    // Cancel keeps fileName().
    virtual bool showOpenDialog() = 0;
    virtual Text fileName() const = 0;
};

class PreviewLauncher {
public:
    virtual ~PreviewLauncher() = default;
    // Opens the full-screen background preview (or brings the open one forward); returns at once.
    virtual void openPreview() = 0;
};

// The content of the main window's named controls, read afresh at every call. A box's text is read back
// whole, as the box shows it (UTF-16), whatever was typed.
class Controls {
public:
    virtual ~Controls() = default;
    virtual Text text(ControlId id) = 0;
    virtual void setText(ControlId id, const Text& text) = 0;
    // Index of the combo box's current list entry, or -1 when none is current.
    virtual int comboSelection(ControlId id) = 0;
    // The exact bytes last placed into a picture control; empty when it holds none.
    virtual ByteBuffer picture(ControlId id) = 0;
    virtual void setPicture(ControlId id, const ByteBuffer& bytes) = 0;
};

struct CoreServices {
    Controls& controls;
    RegistryWriter& registry;
    FileStore& files;
    PictureProbe& pictures;
    MessageBoxes& messages;
    FileDialog& dialog;
    PreviewLauncher& preview;
    SystemFacts system = {};  // app/ fills it in at start-up
};
