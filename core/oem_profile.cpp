#include "oem_profile.h"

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
constexpr const char* kBackgroundUnreadable = "背景图片无法读取：";
constexpr const char* kChooseBackgroundAgain = "请重新选择背景图片后重试。";

std::string valuePath(const char* name) { return std::string(oem_paths::kOemKey) + name; }

// Every step runs whatever the earlier ones returned; only the closing message depends on them, so the
// user is never told "done" about a write that did not happen (without administrator rights, say).
// The closing advice names only what can help: rights for a failed write into the system, another
// choice for a background that cannot be read.
class Outcome {
public:
    // A write into the system: a file or a registry value.
    void check(bool ok, const std::string& item) {
        if (ok) return;
        failed_.push_back(item);
        writeFailed_ = true;
    }
    void backgroundUnreadable(const std::string& path) {
        failed_.push_back(kBackgroundUnreadable + path);
        backgroundUnreadable_ = true;
    }
    void report(MessageBoxes& boxes, const char* done, const char* incomplete, const char* caption) const {
        if (failed_.empty()) {
            boxes.showMessageBox(done, kMbIconInformation, caption);
            return;
        }
        std::string text = incomplete;
        for (const std::string& item : failed_) text += "\r\n" + item;
        if (writeFailed_) text += std::string("\r\n") + kRunAsAdmin;
        if (backgroundUnreadable_) text += std::string("\r\n") + kChooseBackgroundAgain;
        boxes.showMessageBox(text, kMbIconWarning, caption);
    }

private:
    std::vector<std::string> failed_;
    bool writeFailed_ = false;
    bool backgroundUnreadable_ = false;
};

void writeText(CoreServices& s, Outcome& outcome, const char* name, const std::string& text) {
    const std::string path = valuePath(name);
    outcome.check(s.registry.writeValue(kLocalMachine, path, text), path);
}

// Nothing is kept between runs, so an empty logo or background at apply means "nothing chosen this time",
// not "show nothing": a file Windows shows now stays as it is. A missing or empty one holds nothing to lose
// and is written (empty) as before.
void writeOrKeep(CoreServices& s, Outcome& outcome, const char* target, const ByteBuffer& bytes) {
    if (bytes.empty() && s.files.writtenFileSize(target) > 0) return;
    outcome.check(s.files.writeWholeFile(target, bytes), target);
}

}  // namespace

void applySettings(CoreServices& s) {
    Outcome outcome;
    // A folder that exists already is the normal case, so folders are no items of their own: one that
    // could not be made shows through the file write that then fails.
    s.files.createDirectory(oem_paths::kInfoFolder);
    s.files.createDirectory(oem_paths::kBackgroundsFolder);

    writeOrKeep(s, outcome, oem_paths::kLogoFile, s.controls.picture(OemProfile::kLogo));

    const std::string backgroundPath = s.controls.text(OemProfile::kBackgroundPath);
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
