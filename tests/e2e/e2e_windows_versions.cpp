// Apply in the real program on each Windows version Wine can be made to report: by the name under
// HKCU\Software\Wine (win7, win8, win81, win10; Wine 8 has no win11, and its win10 is build 18362), or,
// with no name set, by the version and build under HKLM\...\Windows NT\CurrentVersion, which is how
// Windows 10 before and after build 19042 and Windows 11 are reached. Wine reads either when a process
// starts, so each row starts the program anew; every value changed is put back after the row.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "control_id.h"
#include "e2e_support.h"
#include "wine_test_support.h"

namespace {

const std::string kDone = "OEM信息设置完毕！请打开计算机的属性栏查看。";
const std::string kBackgroundNote = "注意：登录背景只在Windows 7中显示，本系统不会显示它。";
const std::string kLogoNote = "注意：本系统的“设置”不显示OEM徽标。";
const std::string kOemKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation";
const std::string kSwitchKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Authentication\\LogonUI\\Background";
const char* const kWineKey = "Software\\Wine";
const char* const kNtKey = "Software\\Microsoft\\Windows NT\\CurrentVersion";

// Sets one registry value for the life of the object, then puts back what was there (or nothing). In the
// view a 32-bit program reads: Wine keeps the 64-bit prefix's two views of CurrentVersion apart.
class ValueOverride {
public:
    ValueOverride(HKEY root, const char* key, const char* name, const char* text)
        : root_(root), key_(key), name_(name), saved_(queryValue(root, key, name, KEY_WOW64_32KEY)) {
        if (text == nullptr) {
            remove();
        } else {
            set(REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1));
        }
    }
    ~ValueOverride() {
        if (saved_.found) {
            set(saved_.type, saved_.bytes.data(), static_cast<DWORD>(saved_.bytes.size()));
        } else {
            remove();
        }
    }
    ValueOverride(const ValueOverride&) = delete;
    ValueOverride& operator=(const ValueOverride&) = delete;

private:
    void set(DWORD type, const BYTE* data, DWORD size) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExA(root_, key_, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(k, name_, 0, type, data, size), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    void remove() {
        HKEY k = nullptr;
        if (RegOpenKeyExA(root_, key_, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, &k) != ERROR_SUCCESS) return;
        RegDeleteValueA(k, name_);
        RegCloseKey(k);
    }
    HKEY root_;
    const char* key_;
    const char* name_;
    StoredValue saved_;
};

std::string registryText(const std::string& name) {
    const StoredValue v = queryValue(HKEY_LOCAL_MACHINE, kOemKey, name);
    if (!v.found || v.type != REG_SZ || v.bytes.empty()) return "<missing>";
    return std::string(reinterpret_cast<const char*>(v.bytes.data()));
}

void clearOemState() {
    deleteTree(HKEY_LOCAL_MACHINE, kOemKey);
    deleteTree(HKEY_LOCAL_MACHINE, kSwitchKey);
    removeTree(nativeSystemFolder() + "\\oobe\\info");
}

TEST(WindowsVersions, ApplySaysWhatEachWindowsWillNotShowAndWritesTheSame) {
    struct Case {
        const char* label;
        const char* wineName;        // HKCU\Software\Wine Version; nullptr: none, the registry decides
        const char* currentVersion;  // nullptr: as the prefix has it (6.1)
        const char* build;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"win7", "win7", nullptr, nullptr, {}},
        {"win8", "win8", nullptr, nullptr, {kBackgroundNote}},
        {"win81", "win81", nullptr, nullptr, {kBackgroundNote}},
        {"win10, build 18362 in Wine 8", "win10", nullptr, nullptr, {kBackgroundNote}},
        {"Windows 10 2004 from the registry", nullptr, "10.0", "19041", {kBackgroundNote}},
        {"Windows 10 20H2 from the registry", nullptr, "10.0", "19042", {kBackgroundNote, kLogoNote}},
        {"Windows 11 23H2 from the registry", nullptr, "10.0", "22631", {kBackgroundNote, kLogoNote}},
    };
    const std::string folder = scratchFolder("versions");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clearOemState();
        ValueOverride name(HKEY_CURRENT_USER, kWineKey, "Version", c.wineName);
        std::unique_ptr<ValueOverride> version, build;
        if (c.currentVersion != nullptr) {
            version = std::make_unique<ValueOverride>(HKEY_LOCAL_MACHINE, kNtKey, "CurrentVersion", c.currentVersion);
            build = std::make_unique<ValueOverride>(HKEY_LOCAL_MACHINE, kNtKey, "CurrentBuildNumber", c.build);
        }
        Program program(folder + "\\urls.txt");
        HWND main = program.waitForMainWindow();
        ASSERT_NE(main, nullptr);
        bringToFront(main);
        clickCentre(controlsOf(main).at(ControlId::按钮6));
        const SeenBox box = answerMessageBox(program);
        std::string want = kDone;
        for (const std::string& note : c.notes) want += "\r\n" + note;
        EXPECT_EQ(box.text, want);
        EXPECT_EQ(box.caption, "提示");
        EXPECT_EQ(box.informationIcon, c.notes.empty());
        EXPECT_EQ(box.warningIcon, !c.notes.empty());
        // What apply writes does not depend on the version.
        EXPECT_EQ(registryText("Logo"), "C:\\Windows\\System32\\oobe\\info\\oemlogo.bmp");
        const StoredValue on = queryValue(HKEY_LOCAL_MACHINE, kSwitchKey, "OEMBackground");
        EXPECT_EQ(on.bytes, (std::vector<BYTE>{1, 0, 0, 0}));
        EXPECT_TRUE(fileExists(nativeSystemFolder() + "\\oobe\\info\\oemlogo.bmp"));
        EXPECT_TRUE(fileExists(nativeSystemFolder() + "\\oobe\\info\\Backgrounds\\BackgroundDefault.jpg"));
    }
    clearOemState();
    removeTree(folder);
}

}  // namespace
