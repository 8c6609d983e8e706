#include "oem_profile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core_fakes.h"
#include "presets.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kInfo = "C:\\Windows\\System32\\oobe\\info";
const std::string kLogo = kInfo + "\\oemlogo.bmp";
const std::string kBackground = kInfo + "\\Backgrounds\\BackgroundDefault.jpg";
const std::string kOem = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation\\";
const std::string kSwitch = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Authentication\\LogonUI\\Background\\OEMBackground";

void fillProfile(CoreFixture& f) {
    f.controls.texts[ControlId::编辑框1] = "M";
    f.controls.texts[ControlId::编辑框2] = "Model";
    f.controls.texts[ControlId::编辑框3] = "Phone";
    f.controls.texts[ControlId::编辑框4] = "Hours";
    f.controls.texts[ControlId::编辑框5] = "Url";
    f.controls.texts[ControlId::编辑框7] = "D:\\bg.jpg";
    f.controls.pictures[ControlId::图片框2] = ByteBuffer::fromString("BMxx");
    f.files.files["D:\\bg.jpg"] = ByteBuffer::fromString("jpeg!");
}

TEST(ApplySettings, WritesFoldersFilesAndValuesInOrder) {
    CoreFixture f;
    fillProfile(f);
    applySettings(f.services);
    EXPECT_EQ(f.log.lines, (Lines{
        "mkdir " + kInfo,
        "mkdir " + kInfo + "\\Backgrounds",
        "write " + kLogo + " 4",
        "read D:\\bg.jpg",
        "write " + kBackground + " 5",
        "reg 4 " + kOem + "Manufacturer = sz \"M\"",
        "reg 4 " + kOem + "Model = sz \"Model\"",
        // Hours before phone, each from its own box.
        "reg 4 " + kOem + "SupportHours = sz \"Hours\"",
        "reg 4 " + kOem + "SupportPhone = sz \"Phone\"",
        "reg 4 " + kOem + "SupportURL = sz \"Url\"",
        "reg 4 " + kOem + "Logo = sz \"" + kLogo + "\"",
        "reg 4 " + kSwitch + " = dword 1",
        "message 64 [提示] OEM信息设置完毕！请打开计算机的属性栏查看。",
    }));
    EXPECT_EQ(f.files.files[kLogo], ByteBuffer::fromString("BMxx"));
    EXPECT_EQ(f.files.files[kBackground], ByteBuffer::fromString("jpeg!"));
}

TEST(ApplySettings, NothingChosenAndNoEarlierFilesWritesEmptyFilesAndEmptyTexts) {
    CoreFixture f;
    applySettings(f.services);
    EXPECT_EQ(f.log.lines, (Lines{
        "mkdir " + kInfo,
        "mkdir " + kInfo + "\\Backgrounds",
        "size " + kLogo,
        "write " + kLogo + " 0",
        "read ",
        "size " + kBackground,
        "write " + kBackground + " 0",
        "reg 4 " + kOem + "Manufacturer = sz \"\"",
        "reg 4 " + kOem + "Model = sz \"\"",
        "reg 4 " + kOem + "SupportHours = sz \"\"",
        "reg 4 " + kOem + "SupportPhone = sz \"\"",
        "reg 4 " + kOem + "SupportURL = sz \"\"",
        "reg 4 " + kOem + "Logo = sz \"" + kLogo + "\"",
        "reg 4 " + kSwitch + " = dword 1",
        "message 64 [提示] OEM信息设置完毕！请打开计算机的属性栏查看。",
    }));
    EXPECT_EQ(f.files.files.at(kBackground).count(), 0);
    EXPECT_EQ(f.files.files.at(kLogo).count(), 0);
}

TEST(ApplySettings, NothingChosenKeepsAFileWindowsShowsNow) {
    struct Case {
        const char* label;
        std::string target;
        bool chosen;          // the logo box holds a picture / the background box names a readable file
        const char* earlier;  // the target before apply; nullptr when there is none
        std::string want;
        bool written;
    };
    const Case cases[] = {
        {"background: earlier kept", kBackground, false, "old", "old", false},
        {"background: empty earlier written", kBackground, false, "", "", true},
        {"background: none written", kBackground, false, nullptr, "", true},
        {"background: chosen replaces", kBackground, true, "old", "jpeg!", true},
        {"logo: earlier kept", kLogo, false, "old", "old", false},
        {"logo: empty earlier written", kLogo, false, "", "", true},
        {"logo: none written", kLogo, false, nullptr, "", true},
        {"logo: chosen replaces", kLogo, true, "old", "BMxx", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CoreFixture f;
        fillProfile(f);
        if (!c.chosen && c.target == kLogo) f.controls.pictures.erase(ControlId::图片框2);
        if (!c.chosen && c.target == kBackground) f.controls.texts[ControlId::编辑框7] = "";
        if (c.earlier != nullptr) f.files.files[c.target] = ByteBuffer::fromString(c.earlier);
        applySettings(f.services);

        EXPECT_EQ(f.files.files.at(c.target), ByteBuffer::fromString(c.want));
        const auto logged = [&](const std::string& line) {
            return std::count(f.log.lines.begin(), f.log.lines.end(), line) == 1;
        };
        EXPECT_EQ(logged("size " + c.target), !c.chosen) << "asked only when nothing was chosen";
        EXPECT_EQ(logged("write " + c.target + " " + std::to_string(c.want.size())), c.written);
        // Everything else as in any apply: all seven values, and a kept file is no failure.
        EXPECT_EQ(std::get<std::string>(f.registry.values.at(kOem + "Logo")), kLogo);
        EXPECT_EQ(std::get<int32_t>(f.registry.values.at(kSwitch)), 1);
        EXPECT_EQ(f.registry.values.size(), 7u);
        EXPECT_EQ(f.log.lines.back(), "message 64 [提示] OEM信息设置完毕！请打开计算机的属性栏查看。");
    }
}

TEST(ApplySettings, UnreadableBackgroundKeepsTheOldOneAndSaysSo) {
    for (const char* content : {"missing", "empty"}) {
        SCOPED_TRACE(content);
        CoreFixture f;
        fillProfile(f);
        f.files.files[kBackground] = ByteBuffer::fromString("old");
        if (std::string(content) == "missing") {
            f.files.files.erase("D:\\bg.jpg");
        } else {
            f.files.files["D:\\bg.jpg"] = ByteBuffer();
        }
        applySettings(f.services);
        EXPECT_EQ(f.files.files.at(kBackground), ByteBuffer::fromString("old"));
        EXPECT_EQ(std::get<int32_t>(f.registry.values.at(kSwitch)), 1);  // later steps still run
        // Rights would not help here: only choosing the picture again would.
        EXPECT_EQ(f.log.lines.back(),
                  "message 48 [提示] OEM信息设置未完成！以下项目未能写入：\r\n背景图片无法读取：D:\\bg.jpg\r\n"
                  "请重新选择背景图片后重试。");
    }
}

TEST(ApplySettings, UnreadableBackgroundAndFailedWritesAskForRightsThenAnotherPicture) {
    CoreFixture f;
    fillProfile(f);
    f.files.files.erase("D:\\bg.jpg");
    f.registry.fail = true;
    applySettings(f.services);
    // The items keep the order of the steps; the two closing lines keep theirs.
    EXPECT_EQ(f.log.lines.back(),
              "message 48 [提示] OEM信息设置未完成！以下项目未能写入：\r\n背景图片无法读取：D:\\bg.jpg\r\n" + kOem +
                  "Manufacturer\r\n" + kOem + "Model\r\n" + kOem + "SupportHours\r\n" + kOem +
                  "SupportPhone\r\n" + kOem + "SupportURL\r\n" + kOem + "Logo\r\n" + kSwitch +
                  "\r\n请以管理员身份运行本程序后重试。\r\n请重新选择背景图片后重试。");
}

TEST(ApplySettings, EveryFailedWriteIsListedAndNoStepIsSkipped) {
    CoreFixture f;
    fillProfile(f);
    f.files.failWrites = true;
    f.registry.fail = true;
    applySettings(f.services);
    ASSERT_EQ(f.log.lines.size(), 13u);  // all the steps of a successful run, still in order
    EXPECT_EQ(f.log.lines.back(),
              "message 48 [提示] OEM信息设置未完成！以下项目未能写入：\r\n" + kLogo + "\r\n" + kBackground + "\r\n" +
                  kOem + "Manufacturer\r\n" + kOem + "Model\r\n" + kOem + "SupportHours\r\n" + kOem +
                  "SupportPhone\r\n" + kOem + "SupportURL\r\n" + kOem + "Logo\r\n" + kSwitch +
                  "\r\n请以管理员身份运行本程序后重试。");
}

TEST(ClearSettings, SwitchesOffAndEmptiesTheSixValues) {
    CoreFixture f;
    fillProfile(f);
    clearSettings(f.services);
    EXPECT_EQ(f.log.lines, (Lines{
        "reg 4 " + kSwitch + " = dword 0",
        "reg 4 " + kOem + "Logo = sz \"\"",
        "reg 4 " + kOem + "Manufacturer = sz \"\"",
        "reg 4 " + kOem + "Model = sz \"\"",
        "reg 4 " + kOem + "SupportHours = sz \"\"",
        "reg 4 " + kOem + "SupportPhone = sz \"\"",
        "reg 4 " + kOem + "SupportURL = sz \"\"",
        "message 64 [提示 ] 恢复成功！",  // the clear caption ends in a blank
    }));
}

TEST(ClearSettings, FailureIsReportedWithTheClearCaption) {
    CoreFixture f;
    f.registry.fail = true;
    clearSettings(f.services);
    EXPECT_EQ(f.log.lines.size(), 8u);
    const std::string& message = f.log.lines.back();
    EXPECT_EQ(message.rfind("message 48 [提示 ] 恢复未完成！以下项目未能写入：\r\n" + kSwitch + "\r\n" + kOem + "Logo\r\n", 0), 0u)
        << message;
    const std::string ending = kOem + "SupportURL\r\n请以管理员身份运行本程序后重试。";
    ASSERT_GE(message.size(), ending.size());
    EXPECT_EQ(message.substr(message.size() - ending.size()), ending) << "no picture to choose again here";
}

TEST(ApplySettings, AfterPresetWritesThePresetLogoAndPhoneAndHours) {
    CoreFixture f;
    f.controls.selection = 0;
    applyPreset(f.services);
    applySettings(f.services);
    EXPECT_EQ(f.files.files.at(kLogo), ByteBuffer(presetLogo(0).data, presetLogo(0).size));
    EXPECT_EQ(std::get<std::string>(f.registry.values.at(kOem + "SupportPhone")), "800-820-3800-LENOVO");
    EXPECT_EQ(std::get<std::string>(f.registry.values.at(kOem + "SupportHours")), "8:00-18:00");
}

}  // namespace
