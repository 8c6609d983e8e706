/*
 * Drives applySettings, clearSettings, applyPreset and isResolutionBackgroundName against the
 * CoreFixture fakes, which log each folder, file, registry and message step as one text line and
 * keep files and registry values in maps. fillProfile fills the controls for a full run; the tests
 * then read the logged steps, the stored bytes and the values. An apply run makes the folders,
 * writes the logo and the background, sets seven registry values, then looks at the background in
 * place. It ends with exactly one message line: 64 when all went well, 48 when any item failed or
 * a note was added.
 */
#include "oem_profile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core_fakes.h"
#include "presets.h"

namespace {

using Lines = std::vector<std::string>;

// The fakes key files and values by these full paths, so the tests can look up exactly what was
// written; kOem ends in a backslash so a value name is appended directly.
const std::string kInfo = "C:\\Windows\\System32\\oobe\\info";
const std::string kLogo = kInfo + "\\oemlogo.bmp";
const std::string kBackground = kInfo + "\\Backgrounds\\BackgroundDefault.jpg";
const std::string kOem = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation\\";
const std::string kSwitch = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Authentication\\LogonUI\\Background\\OEMBackground";

// With every box filled, a chosen logo and a readable background are written without first asking
// their size; "BMxx" is 4 bytes and "jpeg!" 5, as the write lines show.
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
        // What hides the background in place is looked up after it is written.
        "size " + kBackground,
        "list " + kInfo + "\\Backgrounds",
        "message 64 [提示] OEM信息设置完毕！请打开计算机的属性栏查看。",
    }));
    // The stored bytes, not only the logged counts, must be what the logo box held and what
    // D:\bg.jpg held.
    EXPECT_EQ(f.files.files[kLogo], ByteBuffer::fromString("BMxx"));
    EXPECT_EQ(f.files.files[kBackground], ByteBuffer::fromString("jpeg!"));
}

// With the fixture left empty, each target is sized first and, with nothing there, written with
// zero bytes; the read of an empty path still happens, the Logo value still names kLogo and the
// switch is still 1.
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
        "size " + kBackground,  // empty: nothing for Windows to hide, so no folder listing
        "message 64 [提示] OEM信息设置完毕！请打开计算机的属性栏查看。",
    }));
    EXPECT_EQ(f.files.files.at(kBackground).count(), 0);
    EXPECT_EQ(f.files.files.at(kLogo).count(), 0);
}

// Nothing chosen keeps a non-empty earlier file untouched and writes nothing; an empty or absent
// one is written as an empty file. A chosen picture replaces the earlier file.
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
        // Erasing the picture of 图片框2 unchooses the logo; emptying 编辑框7 unchooses the background.
        if (!c.chosen && c.target == kLogo) f.controls.pictures.erase(ControlId::图片框2);
        if (!c.chosen && c.target == kBackground) f.controls.texts[ControlId::编辑框7] = "";
        if (c.earlier != nullptr) f.files.files[c.target] = ByteBuffer::fromString(c.earlier);
        applySettings(f.services);

        EXPECT_EQ(f.files.files.at(c.target), ByteBuffer::fromString(c.want));
        // The file steps only: the closing notes ask for the background's size again.
        const auto isRegistry = [](const std::string& line) { return line.rfind("reg ", 0) == 0; };
        // fileSteps marks the first registry line, so the counts below see only the steps before
        // the values.
        const auto fileSteps = std::find_if(f.log.lines.begin(), f.log.lines.end(), isRegistry);
        const auto logged = [&](const std::string& line) {
            return std::count(f.log.lines.begin(), fileSteps, line) == 1;
        };
        // For example "logo: earlier kept" wants one size line and no write line, while a chosen
        // logo wants no size line and one write line of 4 bytes.
        EXPECT_EQ(logged("size " + c.target), !c.chosen) << "asked only when nothing was chosen";
        EXPECT_EQ(logged("write " + c.target + " " + std::to_string(c.want.size())), c.written);
        // Everything else as in any apply: all seven values, and a kept file is no failure.
        EXPECT_EQ(std::get<Text>(f.registry.values.at(kOem + "Logo")), kLogo);
        EXPECT_EQ(std::get<int32_t>(f.registry.values.at(kSwitch)), 1);
        // Six OEMInformation values plus the background switch make seven, whether or not a file
        // was kept.
        EXPECT_EQ(f.registry.values.size(), 7u);
        EXPECT_EQ(f.log.lines.back(), "message 64 [提示] OEM信息设置完毕！请打开计算机的属性栏查看。");
    }
}

// A background named in 编辑框7 that is missing or empty leaves the earlier background in place and
// turns the closing message into a 48 that lists the unreadable path and advises choosing again.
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

// What the user typed travels as the UTF-16 the box gave, never through a code page: to the registry, and
// woven into a message between the program's own words.
TEST(ApplySettings, TypedTextReachesTheRegistryAndTheMessageWhole) {
    CoreFixture f;
    fillProfile(f);
    const std::u16string model = u"Ñ 한국어", path = u"D:\\배경.jpg";
    f.controls.texts[ControlId::编辑框2] = model;
    f.controls.texts[ControlId::编辑框7] = path;
    applySettings(f.services);
    EXPECT_EQ(std::get<Text>(f.registry.values.at(kOem + "Model")), Text(model));
    const Text message = Text("OEM信息设置未完成！以下项目未能写入：\r\n背景图片无法读取：") + path +
                         "\r\n请重新选择背景图片后重试。";
    // Text keeps joined parts as separate pieces, so this message has three: the program's words,
    // the typed path, the program's words.
    ASSERT_EQ(message.pieces().size(), 3u) << "own, typed, own";
    EXPECT_EQ(f.log.lines.back(), "message 48 [提示] " + logText(message));
    // In the log the typed path's Hangul appears as <U+...> escapes while the program's Chinese
    // words appear as they are, so finding the escaped path shows the typed piece reached the
    // message intact.
    EXPECT_NE(f.log.lines.back().find("D:\\<U+BC30><U+ACBD>.jpg"), std::string::npos);
}

// With the background unreadable and every registry write refused, the items follow the steps: the
// unreadable path first, then the seven values, and the rights advice comes before the
// choose-again advice.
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
    f.files.writeResult.status = WriteStatus::Failed;
    f.registry.fail = true;
    applySettings(f.services);
    // All the steps of a successful run, still in order; with no background in place, no folder listing.
    ASSERT_EQ(f.log.lines.size(), 14u);
    EXPECT_EQ(f.log.lines[12], "size " + kBackground);
    EXPECT_EQ(f.log.lines.back(),
              "message 48 [提示] OEM信息设置未完成！以下项目未能写入：\r\n" + kLogo + "\r\n" + kBackground + "\r\n" +
                  kOem + "Manufacturer\r\n" + kOem + "Model\r\n" + kOem + "SupportHours\r\n" + kOem +
                  "SupportPhone\r\n" + kOem + "SupportURL\r\n" + kOem + "Logo\r\n" + kSwitch +
                  "\r\n请以管理员身份运行本程序后重试。");
}

// DiskFull file writes add the free-space advice, refused registry values the rights advice, and
// an unreadable background the choose-again advice, always in that order; a full disk alone does
// not ask for rights.
TEST(ApplySettings, TheClosingAdviceFollowsWhyTheWritesFailed) {
    const std::string admin = "请以管理员身份运行本程序后重试。", space = "请清理系统盘空间后重试。",
                      again = "请重新选择背景图片后重试。";
    struct Case {
        const char* label;
        bool registryFails;
        bool backgroundUnreadable;
        std::string items;  // the failed items' lines, in the order of the steps
        std::vector<std::string> closing;
    };
    const std::string values = kOem + "Manufacturer\r\n" + kOem + "Model\r\n" + kOem + "SupportHours\r\n" +
                               kOem + "SupportPhone\r\n" + kOem + "SupportURL\r\n" + kOem + "Logo\r\n" + kSwitch;
    const Case cases[] = {
        {"only a full disk: rights would not help", false, false, kLogo + "\r\n" + kBackground, {space}},
        {"a full disk and refused values", true, false, kLogo + "\r\n" + kBackground + "\r\n" + values,
         {admin, space}},
        {"all three reasons", true, true, kLogo + "\r\n背景图片无法读取：D:\\bg.jpg\r\n" + values,
         {admin, space, again}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CoreFixture f;
        fillProfile(f);
        // Every case makes the logo write fail with DiskFull; in the third case the
        // unreadable-background line stands where kBackground's path would be.
        f.files.writeResult.status = WriteStatus::DiskFull;
        f.registry.fail = c.registryFails;
        if (c.backgroundUnreadable) f.files.files.erase("D:\\bg.jpg");
        applySettings(f.services);
        std::string want = "message 48 [提示] OEM信息设置未完成！以下项目未能写入：\r\n" + c.items;
        for (const std::string& line : c.closing) want += "\r\n" + line;
        EXPECT_EQ(f.log.lines.back(), want);
    }
}

// The accepted shape is "background", ASCII digits, "x", ASCII digits, ".jpg", with letters in any
// case, leading zeros allowed, and nothing before or after.
TEST(ResolutionBackgroundName, MatchesOnlyTheShapeLogonUiLooksFor) {
    struct Case { const char16_t* name; bool want; };
    const Case cases[] = {
        {u"background1024x768.jpg", true},
        {u"BACKGROUND800X600.JPG", true},
        {u"Background1x1.Jpg", true},
        {u"background019200x010800.jpg", true},
        {u"background1024x.jpg", false},
        {u"backgroundx768.jpg", false},
        {u"background1024x768.jpeg", false},
        {u"background1024x768.jpg.bak", false},
        {u"xbackground1x1.jpg", false},
        {u"background1024x768", false},
        {u"background 1024x768.jpg", false},
        {u"background-1x1.jpg", false},
        {u"background1024x768x1.jpg", false},
        {u"BackgroundDefault.jpg", false},
        {u"background１x1.jpg", false},  // a full-width digit, no ASCII one
        {u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(logText(Text(c.name)));
        EXPECT_EQ(isResolutionBackgroundName(c.name), c.want);
    }
}

const std::string kBackgrounds = kInfo + "\\Backgrounds\\";
const std::string kDone = "OEM信息设置完毕！请打开计算机的属性栏查看。";
const std::string kPreferredNote = "注意：Windows可能优先显示以下背景文件，而不是本程序设置的背景：";
// The note threshold is inclusive: 256000 bytes is noted, 255999 is not.
const std::string kTooLargeNote = "注意：背景图片不小于256000字节，Windows不会显示它。";

// Only the size of these files matters; every byte is 0x55.
ByteBuffer bytesOfSize(size_t n) { return ByteBuffer(std::vector<uint8_t>(n, 0x55)); }

// Of the six names, only background1024x768.jpg and BACKGROUND800X600.JPG have the shape and sit
// in the Backgrounds folder itself; compared without case, "background1" sorts before
// "background8", so the lowercase one is listed first.
TEST(ApplyNotes, NamesTheResolutionFilesWindowsPrefersInNameOrder) {
    CoreFixture f;
    fillProfile(f);
    for (const char* name : {"background1024x768.jpg", "BACKGROUND800X600.JPG", "background1024x.jpg",
                             "background1024x768.jpeg", "xbackground1x1.jpg", "old\\background640x480.jpg"}) {
        f.files.files[kBackgrounds + name] = ByteBuffer::fromString("jpeg");
    }
    applySettings(f.services);
    // The listing follows the background size, and the notes join the completion line in a 48
    // message.
    ASSERT_GE(f.log.lines.size(), 3u);
    EXPECT_EQ(Lines(f.log.lines.end() - 3, f.log.lines.end()), (Lines{
        "size " + kBackground,
        "list " + kInfo + "\\Backgrounds",
        // Case-insensitive order, the file's own spelling; a file in a subfolder is not LogonUI's.
        "message 48 [提示] " + kDone + "\r\n" + kPreferredNote + "\r\n" + kBackgrounds +
            "background1024x768.jpg\r\n" + kBackgrounds + "BACKGROUND800X600.JPG",
    }));
    // Only noted: apply deletes and renames nothing.
    EXPECT_EQ(f.files.files.count(kBackgrounds + "background1024x768.jpg"), 1u);
    EXPECT_EQ(f.files.files.count(kBackgrounds + "BACKGROUND800X600.JPG"), 1u);
}

// The size checked is that of the background in place after apply: a small chosen file over a
// large one gives no note, while an empty box keeps an earlier 256000-byte one and notes it.
TEST(ApplyNotes, ABackgroundOf256000BytesOrMoreIsNoted) {
    struct Case {
        const char* label;
        size_t chosen;  // bytes of the file named in the box; 0: the box is empty
        size_t earlier;  // bytes of the background in place before apply; 0: none
        bool noted;
    };
    const Case cases[] = {
        {"chosen, one byte under", 255999, 0, false},
        {"chosen, at the limit", 256000, 0, true},
        {"chosen small over a large one", 100, 300000, false},
        {"kept because the box is empty", 0, 256000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CoreFixture f;
        fillProfile(f);
        if (c.chosen == 0) {
            f.controls.texts[ControlId::编辑框7] = "";
        } else {
            f.files.files["D:\\bg.jpg"] = bytesOfSize(c.chosen);
        }
        if (c.earlier != 0) f.files.files[kBackground] = bytesOfSize(c.earlier);
        applySettings(f.services);
        EXPECT_EQ(f.log.lines.back(), c.noted ? "message 48 [提示] " + kDone + "\r\n" + kTooLargeNote
                                              : "message 64 [提示] " + kDone);
    }
}

// The order is failure items, then advice, then the preferred-files note, then the size note; the
// kept 256000-byte background still triggers the size note although its replacement could not be
// read.
TEST(ApplyNotes, FollowTheFailureReportAndItsAdvice) {
    CoreFixture f;
    fillProfile(f);
    f.files.files.erase("D:\\bg.jpg");
    f.files.files[kBackground] = bytesOfSize(256000);  // kept: the named file cannot be read
    f.files.files[kBackgrounds + "background1280x1024.jpg"] = ByteBuffer::fromString("jpeg");
    f.registry.fail = true;
    applySettings(f.services);
    EXPECT_EQ(f.log.lines.back(),
              "message 48 [提示] OEM信息设置未完成！以下项目未能写入：\r\n背景图片无法读取：D:\\bg.jpg\r\n" +
                  kOem + "Manufacturer\r\n" + kOem + "Model\r\n" + kOem + "SupportHours\r\n" + kOem +
                  "SupportPhone\r\n" + kOem + "SupportURL\r\n" + kOem + "Logo\r\n" + kSwitch +
                  "\r\n请以管理员身份运行本程序后重试。\r\n请重新选择背景图片后重试。\r\n" +
                  // The notes come after the advice.
                  kPreferredNote + "\r\n" + kBackgrounds + "background1280x1024.jpg\r\n" + kTooLargeNote);
}

// Without fillProfile the box is empty and no earlier background exists, so the background is
// written empty or, with failing writes, not at all; either way the folder is not listed despite a
// matching 256000-byte file in it.
TEST(ApplyNotes, NoneWhenNoBackgroundIsInPlace) {
    struct Case { const char* label; bool failWrites; std::string want; };
    const Case cases[] = {
        {"an empty background written", false, "message 64 [提示] " + kDone},
        {"no background could be written", true,
         "message 48 [提示] OEM信息设置未完成！以下项目未能写入：\r\n" + kLogo + "\r\n" + kBackground +
             "\r\n请以管理员身份运行本程序后重试。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CoreFixture f;
        f.files.files[kBackgrounds + "background1024x768.jpg"] = bytesOfSize(256000);
        if (c.failWrites) f.files.writeResult.status = WriteStatus::Failed;
        applySettings(f.services);
        // No listing line means neither the preferred-files note nor the size note can appear.
        EXPECT_EQ(std::count(f.log.lines.begin(), f.log.lines.end(), "list " + kInfo + "\\Backgrounds"), 0);
        EXPECT_EQ(f.log.lines.back(), c.want);
    }
}

// Clearing writes the switch off first, then Logo, then the other five texts as empty strings, and
// logs no file step.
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

// One line per value plus the message makes 8 even when all fail; the message must start with the
// switch and then Logo, and end with the SupportURL item and only the rights advice.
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

// applyPreset with selection 0 fills the controls so that apply writes presetLogo(0) byte for byte
// together with that preset's phone and hours.
TEST(ApplySettings, AfterPresetWritesThePresetLogoAndPhoneAndHours) {
    CoreFixture f;
    f.controls.selection = 0;
    applyPreset(f.services);
    applySettings(f.services);
    EXPECT_EQ(f.files.files.at(kLogo), ByteBuffer(presetLogo(0).data, presetLogo(0).size));
    EXPECT_EQ(std::get<Text>(f.registry.values.at(kOem + "SupportPhone")), "800-820-3800-LENOVO");
    EXPECT_EQ(std::get<Text>(f.registry.values.at(kOem + "SupportHours")), "8:00-18:00");
}

}  // namespace
