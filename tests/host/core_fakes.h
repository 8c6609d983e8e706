#pragma once
// Recording stand-ins for the system services. Each works by a shortcut (a map, a scripted answer) and
// writes one line per call into a shared log, so a test sees the order across all services at once.

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "system_services.h"

// A text as the log shows it: the program's own bytes as they are, given UTF-16 as ASCII where it is ASCII
// and as <U+XXXX> elsewhere, so that a test sees which characters arrived whole.
inline std::string logText(const Text& text) {
    std::string out;
    for (const Text::Piece& piece : text.pieces()) {
        out += piece.own;
        for (char16_t c : piece.given) {
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                char hex[16];
                std::snprintf(hex, sizeof hex, "<U+%04X>", static_cast<unsigned>(c));
                out += hex;
            }
        }
    }
    return out;
}

// Same pieces of the same kinds: what a fake was given is what the core passed on.
inline bool operator==(const Text& a, const Text& b) { return a.pieces() == b.pieces(); }
inline bool operator!=(const Text& a, const Text& b) { return !(a == b); }
inline void PrintTo(const Text& text, std::ostream* os) { *os << '"' << logText(text) << '"'; }

// An ASCII name as Windows would list it.
inline std::u16string ascii16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

struct CallLog {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
};

inline std::string describe(const RegistryValue& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return "dword " + std::to_string(*i);
    if (auto* s = std::get_if<Text>(&v)) return "sz \"" + logText(*s) + "\"";
    return "binary " + std::to_string(std::get<ByteBuffer>(v).count());
}

class FakeControls : public Controls {
public:
    explicit FakeControls(CallLog& log) : log_(log) {}
    std::map<ControlId, Text> texts;
    std::map<ControlId, ByteBuffer> pictures;
    int selection = -1;

    Text text(ControlId id) override { return texts[id]; }
    void setText(ControlId id, const Text& t) override {
        log_.add("setText " + std::to_string(static_cast<int>(id)) + " \"" + logText(t) + "\"");
        texts[id] = t;
    }
    int comboSelection(ControlId) override { return selection; }
    ByteBuffer picture(ControlId id) override { return pictures[id]; }
    void setPicture(ControlId id, const ByteBuffer& b) override {
        log_.add("setPicture " + std::to_string(static_cast<int>(id)) + " " + std::to_string(b.count()));
        pictures[id] = b;
    }

private:
    CallLog& log_;
};

class FakeRegistry : public RegistryWriter {
public:
    explicit FakeRegistry(CallLog& log) : log_(log) {}
    std::map<std::string, RegistryValue> values;
    bool fail = false;  // every write fails, as without administrator rights
    bool writeValue(int root, const std::string& path, const RegistryValue& value) override {
        log_.add("reg " + std::to_string(root) + " " + path + " = " + describe(value));
        if (fail) return false;
        values[path] = value;
        return true;
    }

private:
    CallLog& log_;
};

class FakeFiles : public FileStore {
public:
    explicit FakeFiles(CallLog& log) : log_(log) {}
    std::map<std::string, ByteBuffer> files;
    WriteResult writeResult{WriteStatus::Written, ""};  // any other status leaves the file as it was
    bool createDirectory(const std::string& path) override {
        log_.add("mkdir " + path);
        return true;
    }
    // Keyed by the path as the log shows it.
    ByteBuffer readWholeFile(const Text& path) override {
        log_.add("read " + logText(path));
        auto it = files.find(logText(path));
        return it == files.end() ? ByteBuffer() : it->second;
    }
    WriteResult writeWholeFile(const std::string& path,
                               const std::vector<const ByteBuffer*>& buffers) override {
        std::vector<uint8_t> all;
        for (const ByteBuffer* b : buffers) all.insert(all.end(), b->bytes().begin(), b->bytes().end());
        log_.add("write " + path + " " + std::to_string(all.size()));
        if (writeResult.status == WriteStatus::Written) files[path] = ByteBuffer(std::move(all));
        return writeResult;
    }
    int64_t writtenFileSize(const std::string& path) override {
        log_.add("size " + path);
        auto it = files.find(path);
        return it == files.end() ? -1 : it->second.count();
    }
    std::vector<std::u16string> writtenFolderFiles(const std::string& folder) override {
        log_.add("list " + folder);
        std::vector<std::u16string> names;
        const std::string prefix = folder + "\\";
        for (const auto& [path, bytes] : files) {
            if (path.compare(0, prefix.size(), prefix) != 0) continue;
            std::string name = path.substr(prefix.size());
            if (name.find('\\') == std::string::npos) names.push_back(ascii16(name));  // not in a subfolder
        }
        return names;
    }

private:
    CallLog& log_;
};

class FakeProbe : public PictureProbe {
public:
    explicit FakeProbe(CallLog& log) : log_(log) {}
    int width = 0, height = 0;
    int pictureWidth(const Text& path) override {
        log_.add("width " + logText(path));
        return width;
    }
    int pictureHeight(const Text& path) override {
        log_.add("height " + logText(path));
        return height;
    }
    // By the first bytes: "BM" a BMP file, "PIC" a picture of any other kind, anything else no picture.
    PictureFormat pictureFormat(const ByteBuffer& bytes) override {
        const std::string text(bytes.bytes().begin(), bytes.bytes().end());
        if (text.rfind("BM", 0) == 0) return PictureFormat::Bmp;
        return text.rfind("PIC", 0) == 0 ? PictureFormat::Other : PictureFormat::Unknown;
    }
    bool decodable = true;  // false: every conversion fails
    ByteBuffer bmpOnWhite(const ByteBuffer& bytes) override {
        log_.add("bmp " + std::to_string(bytes.count()));
        if (!decodable) return ByteBuffer();
        return ByteBuffer::fromString("BM on white: " + std::string(bytes.bytes().begin(), bytes.bytes().end()));
    }

private:
    CallLog& log_;
};

class FakeMessages : public MessageBoxes {
public:
    explicit FakeMessages(CallLog& log) : log_(log) {}
    int showMessageBox(const Text& text, uint32_t flags, const std::string& caption) override {
        log_.add("message " + std::to_string(flags) + " [" + caption + "] " + logText(text));
        return 0;
    }

private:
    CallLog& log_;
};

class FakeDialog : public FileDialog {
public:
    explicit FakeDialog(CallLog& log) : log_(log) {}
    Text answer;  // the path the "user" picks; empty means cancel
    Text current;
    void setFilter(const std::string& filter) override { log_.add("filter " + filter); }
    bool showOpenDialog() override {
        log_.add("dialog");
        if (answer.empty()) return false;
        current = answer;
        return true;
    }
    Text fileName() const override { return current; }

private:
    CallLog& log_;
};

class FakePreview : public PreviewLauncher {
public:
    explicit FakePreview(CallLog& log) : log_(log) {}
    void openPreview() override { log_.add("preview"); }

private:
    CallLog& log_;
};

struct CoreFixture {
    CallLog log;
    FakeControls controls{log};
    FakeRegistry registry{log};
    FakeFiles files{log};
    FakeProbe probe{log};
    FakeMessages messages{log};
    FakeDialog dialog{log};
    FakePreview preview{log};
    CoreServices services{controls, registry, files, probe, messages, dialog, preview};
};

// A profile with every box filled, a logo in the box and a background file that can be read.
inline void fillProfile(CoreFixture& f) {
    f.controls.texts[ControlId::编辑框1] = "M";
    f.controls.texts[ControlId::编辑框2] = "Model";
    f.controls.texts[ControlId::编辑框3] = "Phone";
    f.controls.texts[ControlId::编辑框4] = "Hours";
    f.controls.texts[ControlId::编辑框5] = "Url";
    f.controls.texts[ControlId::编辑框7] = "D:\\bg.jpg";
    f.controls.pictures[ControlId::图片框2] = ByteBuffer::fromString("BMxx");
    f.files.files["D:\\bg.jpg"] = ByteBuffer::fromString("jpeg!");
}
