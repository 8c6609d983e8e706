// Apply on the Windows people run it on: a later version than Windows 7, a logo that is not a BMP, and a
// Windows folder that is not C:\Windows.
#include <gtest/gtest.h>

#include "core_fakes.h"
#include "native_system_path.h"
#include "oem_profile.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kDone = "OEM信息设置完毕！请打开计算机的属性栏查看。";
const std::string kIncomplete = "OEM信息设置未完成！以下项目未能写入：";
const std::string kBackgroundNote = "注意：登录背景只在Windows 7中显示，本系统不会显示它。";
const std::string kLogoNote = "注意：本系统的“设置”不显示OEM徽标。";
const std::string kOem = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation\\";
const std::string kSwitch =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Authentication\\LogonUI\\Background\\OEMBackground";
const std::string kInfo = "C:\\Windows\\System32\\oobe\\info";
const std::string kLogo = kInfo + "\\oemlogo.bmp";
const std::string kBackground = kInfo + "\\Backgrounds\\BackgroundDefault.jpg";

TEST(ApplyNotes, SayWhatThisWindowsWillNotShow) {
    struct Case { const char* label; WindowsVersion version; Lines notes; };
    const Case cases[] = {
        {"Windows 7", {6, 1, 7601}, {}},
        {"Windows 7 without a service pack", {6, 1, 7600}, {}},
        {"Vista: no custom logon background either", {6, 0, 6002}, {kBackgroundNote}},
        {"Windows 8", {6, 2, 9200}, {kBackgroundNote}},
        {"Windows 8.1", {6, 3, 9600}, {kBackgroundNote}},
        {"Windows 10 1903", {10, 0, 18362}, {kBackgroundNote}},
        {"Windows 10 2004, the last with the logo", {10, 0, 19041}, {kBackgroundNote}},
        {"Windows 10 20H2", {10, 0, 19042}, {kBackgroundNote, kLogoNote}},
        {"Windows 11 23H2", {10, 0, 22631}, {kBackgroundNote, kLogoNote}},
        {"a Windows after 10", {11, 0, 100}, {kBackgroundNote, kLogoNote}},
    };
    CoreFixture windows7;
    fillProfile(windows7);
    applySettings(windows7.services);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CoreFixture f;
        fillProfile(f);
        f.services.system.version = c.version;
        applySettings(f.services);
        std::string want = (c.notes.empty() ? "message 64 [提示] " : "message 48 [提示] ") + kDone;
        for (const std::string& note : c.notes) want += "\r\n" + note;
        EXPECT_EQ(f.log.lines.back(), want);
        // Everything else is what Windows 7 gets.
        EXPECT_EQ(Lines(f.log.lines.begin(), f.log.lines.end() - 1),
                  Lines(windows7.log.lines.begin(), windows7.log.lines.end() - 1));
        EXPECT_EQ(f.files.files, windows7.files.files);
        EXPECT_EQ(f.registry.values, windows7.registry.values);
    }
}

TEST(ApplyNotes, ComeLastAfterTheFailuresTheAdviceAndTheBackgroundNotes) {
    CoreFixture f;
    fillProfile(f);
    f.services.system.version = {10, 0, 22000};
    f.files.files["D:\\bg.jpg"] = ByteBuffer(std::vector<uint8_t>(256000, 0x55));
    f.registry.fail = true;
    applySettings(f.services);
    EXPECT_EQ(f.log.lines.back(), "message 48 [提示] " + kIncomplete + "\r\n" + kOem + "Manufacturer\r\n" + kOem +
                                      "Model\r\n" + kOem + "SupportHours\r\n" + kOem + "SupportPhone\r\n" + kOem +
                                      "SupportURL\r\n" + kOem + "Logo\r\n" + kSwitch +
                                      "\r\n请以管理员身份运行本程序后重试。\r\n"
                                      "注意：背景图片不小于256000字节，Windows不会显示它。\r\n" +
                                      kBackgroundNote + "\r\n" + kLogoNote);
}

TEST(ClearSettings, SaysTheSameOnEveryWindows) {
    CoreFixture f;
    f.services.system.version = {10, 0, 22631};
    clearSettings(f.services);
    EXPECT_EQ(f.log.lines.back(), "message 64 [提示 ] 恢复成功！");
}

TEST(ApplyLogo, AnyKindButBmpGoesInAsABmpOnWhite) {
    struct Case {
        const char* label;
        std::string logo;      // the bytes in the logo box; the fake tells kinds by "BM" and "PIC"
        bool converted;
        std::string written;
    };
    const Case cases[] = {
        {"a BMP, byte for byte", "BM any header", false, "BM any header"},
        {"another kind", "PIC png", true, "BM on white: PIC png"},
        {"no picture at all, as it is", "text", false, "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CoreFixture f;
        fillProfile(f);
        f.controls.pictures[ControlId::图片框2] = ByteBuffer::fromString(c.logo);
        applySettings(f.services);
        EXPECT_EQ(f.files.files.at(kLogo), ByteBuffer::fromString(c.written));
        const std::string write = "write " + kLogo + " " + std::to_string(c.written.size());
        Lines want{"mkdir " + kInfo, "mkdir " + kInfo + "\\Backgrounds"};
        if (c.converted) want.push_back("bmp " + std::to_string(c.logo.size()));
        want.push_back(write);
        EXPECT_EQ(Lines(f.log.lines.begin(), f.log.lines.begin() + want.size()), want);
        EXPECT_EQ(f.log.lines.back(), "message 64 [提示] " + kDone);
    }
}

TEST(ApplyLogo, OneThatCannotBeConvertedKeepsTheFileInPlaceAndIsListed) {
    CoreFixture f;
    fillProfile(f);
    f.controls.pictures[ControlId::图片框2] = ByteBuffer::fromString("PIC broken");
    f.probe.decodable = false;
    f.files.files[kLogo] = ByteBuffer::fromString("BM earlier");
    applySettings(f.services);
    EXPECT_EQ(f.files.files.at(kLogo), ByteBuffer::fromString("BM earlier"));
    EXPECT_EQ(f.registry.values.size(), 7u) << "every later step still runs";
    // No advice: neither rights nor room on the disk would help.
    EXPECT_EQ(f.log.lines.back(), "message 48 [提示] " + kIncomplete + "\r\n" + kLogo);
}

TEST(WindowsFolder, PathsAndTheLogoValueFollowTheSystemsOwn) {
    struct Case { const char* reported; std::string folder; };
    const Case cases[] = {
        {"C:\\Windows", "C:\\Windows"},
        {"c:\\windows", "C:\\Windows"},  // as Wine reports it: still the written texts
        {"C:\\WINDOWS", "C:\\Windows"},
        {"", "C:\\Windows"},             // not learnt
        {"D:\\Windows", "D:\\Windows"},
        {"C:\\WINNT", "C:\\WINNT"},
        {"C:\\Windows.old", "C:\\Windows.old"},
        {"E:\\", "E:"},                  // a Windows at the root of its drive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        CoreFixture f;
        fillProfile(f);
        f.services.system.windowsFolder = c.reported;
        const std::string info = c.folder + "\\System32\\oobe\\info";
        const std::string backgrounds = info + "\\Backgrounds\\";
        f.files.files[backgrounds + "background1024x768.jpg"] = ByteBuffer::fromString("jpeg");
        applySettings(f.services);
        EXPECT_EQ(f.log.lines, (Lines{
            "mkdir " + info,
            "mkdir " + info + "\\Backgrounds",
            "write " + info + "\\oemlogo.bmp 4",
            "read D:\\bg.jpg",
            "write " + backgrounds + "BackgroundDefault.jpg 5",
            "reg 4 " + kOem + "Manufacturer = sz \"M\"",
            "reg 4 " + kOem + "Model = sz \"Model\"",
            "reg 4 " + kOem + "SupportHours = sz \"Hours\"",
            "reg 4 " + kOem + "SupportPhone = sz \"Phone\"",
            "reg 4 " + kOem + "SupportURL = sz \"Url\"",
            "reg 4 " + kOem + "Logo = sz \"" + info + "\\oemlogo.bmp\"",
            "reg 4 " + kSwitch + " = dword 1",
            "size " + backgrounds + "BackgroundDefault.jpg",
            "list " + info + "\\Backgrounds",
            "message 48 [提示] " + kDone + "\r\n注意：Windows可能优先显示以下背景文件，而不是本程序设置的背景：\r\n" +
                backgrounds + "background1024x768.jpg",
        }));
    }
}

// The paths the core makes, reached from a 32-bit process under WOW64.
TEST(WindowsFolder, TheNativeSystemFolderIsReachedUnderTheSameFolder) {
    struct Case { const char* folder; std::string path; std::string want; };
    const Case cases[] = {
        {"C:\\Windows", kLogo, "C:\\Windows\\Sysnative\\oobe\\info\\oemlogo.bmp"},
        {"C:\\Windows", kInfo, "C:\\Windows\\Sysnative\\oobe\\info"},
        {"c:\\windows", kBackground, "C:\\Windows\\Sysnative\\oobe\\info\\Backgrounds\\BackgroundDefault.jpg"},
        {"c:\\windows", "c:\\WINDOWS\\system32\\OOBE", "C:\\Windows\\Sysnative\\OOBE"},
        {"D:\\Windows", oemPathsUnder("D:\\Windows").logoFile, "D:\\Windows\\Sysnative\\oobe\\info\\oemlogo.bmp"},
        {"D:\\Windows", oemPathsUnder("D:\\Windows").infoFolder, "D:\\Windows\\Sysnative\\oobe\\info"},
        // Not this system's System32, nor System32 itself without a name under it: unchanged.
        {"D:\\Windows", kLogo, kLogo},
        {"C:\\Windows", "C:\\Windows\\System32", "C:\\Windows\\System32"},
        {"C:\\Windows", "C:\\Windows\\System32x\\a", "C:\\Windows\\System32x\\a"},
        {"C:\\Windows", "D:\\pictures\\logo.bmp", "D:\\pictures\\logo.bmp"},
        // Two-byte characters that differ only in the case of their second byte are two folders.
        {"D:\\\x81\x41", "D:\\\x81\x61\\System32\\oobe", "D:\\\x81\x61\\System32\\oobe"},
        {"D:\\\x81\x41", "D:\\\x81\x41\\system32\\oobe", "D:\\\x81\x41\\Sysnative\\oobe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.path);
        EXPECT_EQ(nativeSystemPath(c.path, c.folder), c.want);
    }
}

}  // namespace
