#include "oem_profile.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr const char* kApplyDone = "OEM信息设置完毕！请打开计算机的属性栏查看。";
constexpr const char* kApplyCaption = "提示";
constexpr const char* kApplyIncomplete = "OEM信息设置未完成！以下项目未能写入：";
constexpr const char* kClearDone = "恢复成功！";
constexpr const char* kClearCaption = "提示 ";  // the trailing blank is part of the caption
constexpr const char* kClearIncomplete = "恢复未完成！以下项目未能写入：";
constexpr const char* kRunAsAdmin = "请以管理员身份运行本程序后重试。";
constexpr const char* kFreeDiskSpace = "请清理系统盘空间后重试。";
constexpr const char* kBackgroundUnreadable = "背景图片无法读取：";
constexpr const char* kChooseBackgroundAgain = "请重新选择背景图片后重试。";
constexpr const char* kPreferredBackgrounds =
    "注意：Windows可能优先显示以下背景文件，而不是本程序设置的背景：";
constexpr const char* kBackgroundTooLarge = "注意：背景图片不小于256000字节，Windows不会显示它。";
constexpr int64_t kLogonBackgroundLimit = 256000;  // LogonUI shows only smaller files

std::string valuePath(const char* name) { return std::string(oem_paths::kOemKey) + name; }

// Every step runs whatever the earlier ones returned; only the closing message depends on them, so the
// user is never told "done" about a write that did not happen (without administrator rights, say).
// The closing advice names only what can help: rights for a write into the system that failed, room on
// the system disk for a file that did not fit (rights would not help there), another choice for a
// background that cannot be read. Notes come last, about what was written but will not be
// seen; a message that carries one is a warning, even after "done".
class Outcome {
public:
    // A write into the system: a registry value, or a file, which may also have found the disk full.
    void check(bool ok, const std::string& item) {
        checkFile(ok ? WriteResult::Written : WriteResult::Failed, item);
    }
    void checkFile(WriteResult result, const std::string& item) {
        if (result == WriteResult::Written) return;
        failed_.push_back(item);
        if (result == WriteResult::DiskFull) {
            diskFull_ = true;
        } else {
            writeFailed_ = true;
        }
    }
    void backgroundUnreadable(const Text& path) {
        failed_.push_back(kBackgroundUnreadable + path);
        backgroundUnreadable_ = true;
    }
    void note(const Text& line) { notes_.push_back(line); }
    void report(MessageBoxes& boxes, const char* done, const char* incomplete, const char* caption) const {
        Text text;
        if (failed_.empty()) {
            text = done;
        } else {
            text = incomplete;
            for (const Text& item : failed_) text += "\r\n" + item;
            if (writeFailed_) text += std::string("\r\n") + kRunAsAdmin;
            if (diskFull_) text += std::string("\r\n") + kFreeDiskSpace;
            if (backgroundUnreadable_) text += std::string("\r\n") + kChooseBackgroundAgain;
        }
        for (const Text& line : notes_) text += "\r\n" + line;
        const bool calm = failed_.empty() && notes_.empty();
        boxes.showMessageBox(text, calm ? kMbIconInformation : kMbIconWarning, caption);
    }

private:
    std::vector<Text> failed_;  // the program's own paths, and a background path as the user gave it
    std::vector<Text> notes_;
    bool writeFailed_ = false;
    bool diskFull_ = false;
    bool backgroundUnreadable_ = false;
};

void writeText(CoreServices& s, Outcome& outcome, const char* name, const Text& text) {
    const std::string path = valuePath(name);
    outcome.check(s.registry.writeValue(kLocalMachine, path, text), path);
}

// Nothing is kept between runs, so an empty logo or background at apply means "nothing chosen this time",
// not "show nothing": a file Windows shows now stays as it is. A missing or empty one holds nothing to lose
// and is written (empty) as before.
void writeOrKeep(CoreServices& s, Outcome& outcome, const char* target, const ByteBuffer& bytes) {
    if (bytes.empty() && s.files.writtenFileSize(target) > 0) return;
    outcome.checkFile(s.files.writeWholeFile(target, bytes), target);
}

char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Folded by hand: only ASCII letters may match, whatever else a name holds.
bool takeWord(const std::u16string& name, size_t& at, const char* word) {
    for (; *word != '\0'; ++word, ++at) {
        if (at == name.size() || asciiLower(name[at]) != static_cast<char16_t>(*word)) return false;
    }
    return true;
}

bool takeDigits(const std::u16string& name, size_t& at) {
    const size_t start = at;
    while (at < name.size() && name[at] >= u'0' && name[at] <= u'9') ++at;
    return at > start;
}

// Windows lists a folder in whatever order its file system keeps; the user gets one that does not change.
bool lessIgnoringCase(const std::u16string& a, const std::u16string& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const char16_t x = asciiLower(a[i]), y = asciiLower(b[i]);
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;  // one order even for names that differ only in case
}

// The two reasons, visible now and nowhere later, why the logon screen may not show the background in
// place: LogonUI takes a file of the screen's shape first, and it skips a file that is too large. A
// background kept from an earlier run counts like a new one; an empty one shows nothing to hide.
void noteWhatHidesTheBackground(CoreServices& s, Outcome& outcome) {
    const int64_t size = s.files.writtenFileSize(oem_paths::kBackgroundFile);
    if (size <= 0) return;
    std::vector<std::u16string> preferred;
    for (std::u16string& name : s.files.writtenFolderFiles(oem_paths::kBackgroundsFolder)) {
        if (isResolutionBackgroundName(name)) preferred.push_back(std::move(name));
    }
    if (!preferred.empty()) {
        std::sort(preferred.begin(), preferred.end(), lessIgnoringCase);
        outcome.note(kPreferredBackgrounds);
        for (const std::u16string& name : preferred) {
            outcome.note(Text(oem_paths::kBackgroundsFolder) + "\\" + name);
        }
    }
    if (size >= kLogonBackgroundLimit) outcome.note(kBackgroundTooLarge);
}

}  // namespace

bool isResolutionBackgroundName(const std::u16string& name) {
    size_t at = 0;
    return takeWord(name, at, "background") && takeDigits(name, at) && takeWord(name, at, "x") &&
           takeDigits(name, at) && takeWord(name, at, ".jpg") && at == name.size();
}

void applySettings(CoreServices& s) {
    Outcome outcome;
    // A folder that exists already is the normal case, so folders are no items of their own: one that
    // could not be made shows through the file write that then fails.
    s.files.createDirectory(oem_paths::kInfoFolder);
    s.files.createDirectory(oem_paths::kBackgroundsFolder);

    writeOrKeep(s, outcome, oem_paths::kLogoFile, s.controls.picture(OemProfile::kLogo));

    const Text backgroundPath = s.controls.text(OemProfile::kBackgroundPath);
    const ByteBuffer background = s.files.readWholeFile(backgroundPath);
    if (!backgroundPath.empty() && background.empty()) {
        // A named background that cannot be read must not wipe the one Windows shows now.
        outcome.backgroundUnreadable(backgroundPath);
    } else {
        writeOrKeep(s, outcome, oem_paths::kBackgroundFile, background);
    }

    writeText(s, outcome, "Manufacturer", s.controls.text(OemProfile::kManufacturer));
    writeText(s, outcome, "Model", s.controls.text(OemProfile::kModel));
    writeText(s, outcome, "SupportHours", s.controls.text(OemProfile::kSupportHours));
    writeText(s, outcome, "SupportPhone", s.controls.text(OemProfile::kSupportPhone));
    writeText(s, outcome, "SupportURL", s.controls.text(OemProfile::kSupportUrl));
    writeText(s, outcome, "Logo", oem_paths::kLogoFile);
    outcome.check(s.registry.writeValue(kLocalMachine, oem_paths::kOemBackgroundValue, int32_t{1}),
                  oem_paths::kOemBackgroundValue);

    noteWhatHidesTheBackground(s, outcome);
    outcome.report(s.messages, kApplyDone, kApplyIncomplete, kApplyCaption);
}

void clearSettings(CoreServices& s) {
    Outcome outcome;
    outcome.check(s.registry.writeValue(kLocalMachine, oem_paths::kOemBackgroundValue, int32_t{0}),
                  oem_paths::kOemBackgroundValue);
    for (const char* name : {"Logo", "Manufacturer", "Model", "SupportHours", "SupportPhone", "SupportURL"}) {
        writeText(s, outcome, name, "");
    }
    outcome.report(s.messages, kClearDone, kClearIncomplete, kClearCaption);
}
