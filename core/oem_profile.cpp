#include "oem_profile.h"

#include <algorithm>
#include <cstdint>
#include <optional>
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
constexpr const char* kCloseTheUser = "请关闭正在使用该文件的程序后重试。";
constexpr const char* kFreeDiskSpace = "请清理系统盘空间后重试。";
constexpr const char* kSavedAs = "新文件已保存为：";
constexpr const char* kBackgroundUnreadable = "背景图片无法读取：";
constexpr const char* kChooseBackgroundAgain = "请重新选择背景图片后重试。";
constexpr const char* kPreferredBackgrounds =
    "注意：Windows可能优先显示以下背景文件，而不是本程序设置的背景：";
constexpr const char* kBackgroundTooLarge = "注意：背景图片不小于256000字节，Windows不会显示它。";
constexpr int64_t kLogonBackgroundLimit = 256000;  // LogonUI shows only smaller files
constexpr const char* kBackgroundNotShown = "注意：登录背景只在Windows 7中显示，本系统不会显示它。";
constexpr const char* kLogoNotInSettings = "注意：本系统的“设置”不显示OEM徽标。";
constexpr uint32_t kSettingsAboutBuild = 19042;  // Windows 10 20H2: the System panel opens Settings

std::string valuePath(const char* name) { return std::string(oem_paths::kOemKey) + name; }

// Every step runs whatever the earlier ones returned; only the closing message depends on them, so the
// user is never told "done" about a write that did not happen (without administrator rights, say).
// The closing advice names only what can help: rights for a write into the system that failed, closing
// the program that holds a file open, room on the system disk for a file that did not fit (rights would
// help neither), another choice for a background that cannot be read. Notes come last, about what was
// written but will not be seen; a message that carries one is a warning, even after "done".
class Outcome {
public:
    // A write into the system: a registry value, or a file, which may also have found the disk full.
    void check(bool ok, const std::string& item) {
        checkFile({ok ? WriteStatus::Written : WriteStatus::Failed, ""}, item);
    }
    void checkFile(const WriteResult& result, const std::string& item) {
        if (result.status == WriteStatus::Written) return;
        failed_.push_back(item);
        // The only complete copy of the new file: the user must be able to find it.
        if (!result.savedAs.empty()) failed_.push_back(kSavedAs + result.savedAs);
        if (result.status == WriteStatus::DiskFull) {
            diskFull_ = true;
        } else if (result.status == WriteStatus::InUse) {
            inUse_ = true;
        } else {
            writeFailed_ = true;
        }
    }
    void backgroundUnreadable(const Text& path) {
        failed_.push_back(kBackgroundUnreadable + path);
        backgroundUnreadable_ = true;
    }
    // Not written, and no remedy to offer.
    void failed(const std::string& item) { failed_.push_back(item); }
    void note(const Text& line) { notes_.push_back(line); }
    void report(MessageBoxes& boxes, const char* done, const char* incomplete, const char* caption) const {
        Text text;
        if (failed_.empty()) {
            text = done;
        } else {
            text = incomplete;
            for (const Text& item : failed_) text += "\r\n" + item;
            if (writeFailed_) text += std::string("\r\n") + kRunAsAdmin;
            if (inUse_) text += std::string("\r\n") + kCloseTheUser;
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
    bool inUse_ = false;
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
void writeOrKeep(CoreServices& s, Outcome& outcome, const std::string& target, const ByteBuffer& bytes) {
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
void noteWhatHidesTheBackground(CoreServices& s, const OemPaths& paths, Outcome& outcome) {
    const int64_t size = s.files.writtenFileSize(paths.backgroundFile);
    if (size <= 0) return;
    std::vector<std::u16string> preferred;
    for (std::u16string& name : s.files.writtenFolderFiles(paths.backgroundsFolder)) {
        if (isResolutionBackgroundName(name)) preferred.push_back(std::move(name));
    }
    if (!preferred.empty()) {
        std::sort(preferred.begin(), preferred.end(), lessIgnoringCase);
        outcome.note(kPreferredBackgrounds);
        for (const std::u16string& name : preferred) {
            outcome.note(Text(paths.backgroundsFolder) + "\\" + name);
        }
    }
    if (size >= kLogonBackgroundLimit) outcome.note(kBackgroundTooLarge);
}

// Apply writes the same on every Windows, but only Windows 7 shows all of it: Windows 8 replaced the logon
// background with the lock screen (Vista never had one), and from Windows 10 20H2 on, the System panel
// opens Settings, whose About page shows the texts but no logo.
void noteWhatThisWindowsDoesNotShow(const WindowsVersion& v, Outcome& outcome) {
    if (v.major != 6 || v.minor != 1) outcome.note(kBackgroundNotShown);
    if (v.major > 10 || (v.major == 10 && v.minor == 0 && v.build >= kSettingsAboutBuild)) {
        outcome.note(kLogoNotInSettings);
    }
}

// Windows reads oemlogo.bmp with its BMP readers alone, while the logo box shows every kind it decodes:
// any other kind goes in as a BMP of what the box shows, on white like the System panel. A BMP goes in
// byte for byte, as do bytes that are no picture at all. Nothing when the picture cannot be converted:
// the file in place is better than one Windows cannot read.
std::optional<ByteBuffer> logoForWindows(CoreServices& s, ByteBuffer logo) {
    if (s.pictures.pictureFormat(logo) != PictureFormat::Other) return logo;
    ByteBuffer bmp = s.pictures.bmpOnWhite(logo);
    if (bmp.empty()) return std::nullopt;
    return bmp;
}

}  // namespace

OemPaths oemPathsUnder(const std::string& windowsFolder) {
    const std::string info = windowsFolderForPaths(windowsFolder) + "\\System32\\oobe\\info";
    return {info, info + "\\Backgrounds", info + "\\oemlogo.bmp", info + "\\Backgrounds\\BackgroundDefault.jpg"};
}

bool isResolutionBackgroundName(const std::u16string& name) {
    size_t at = 0;
    return takeWord(name, at, "background") && takeDigits(name, at) && takeWord(name, at, "x") &&
           takeDigits(name, at) && takeWord(name, at, ".jpg") && at == name.size();
}

void applySettings(CoreServices& s) {
    Outcome outcome;
    const OemPaths paths = oemPathsUnder(s.system.windowsFolder);
    // A folder that exists already is the normal case, so folders are no items of their own: one that
    // could not be made shows through the file write that then fails.
    s.files.createDirectory(paths.infoFolder);
    s.files.createDirectory(paths.backgroundsFolder);

    if (const std::optional<ByteBuffer> logo = logoForWindows(s, s.controls.picture(OemProfile::kLogo))) {
        writeOrKeep(s, outcome, paths.logoFile, *logo);
    } else {
        outcome.failed(paths.logoFile);
    }

    const Text backgroundPath = s.controls.text(OemProfile::kBackgroundPath);
    const ByteBuffer background = s.files.readWholeFile(backgroundPath);
    if (!backgroundPath.empty() && background.empty()) {
        // A named background that cannot be read must not wipe the one Windows shows now.
        outcome.backgroundUnreadable(backgroundPath);
    } else {
        writeOrKeep(s, outcome, paths.backgroundFile, background);
    }

    writeText(s, outcome, "Manufacturer", s.controls.text(OemProfile::kManufacturer));
    writeText(s, outcome, "Model", s.controls.text(OemProfile::kModel));
    writeText(s, outcome, "SupportHours", s.controls.text(OemProfile::kSupportHours));
    writeText(s, outcome, "SupportPhone", s.controls.text(OemProfile::kSupportPhone));
    writeText(s, outcome, "SupportURL", s.controls.text(OemProfile::kSupportUrl));
    writeText(s, outcome, "Logo", paths.logoFile);
    outcome.check(s.registry.writeValue(kLocalMachine, oem_paths::kOemBackgroundValue, int32_t{1}),
                  oem_paths::kOemBackgroundValue);

    noteWhatHidesTheBackground(s, paths, outcome);
    noteWhatThisWindowsDoesNotShow(s.system.version, outcome);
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
