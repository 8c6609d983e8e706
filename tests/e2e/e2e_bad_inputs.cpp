// Bad inputs through the whole running program: malformed pictures, paths at and past the length limit,
// two-byte paths, a background that vanishes or is locked after it was chosen, and a blocked target
// folder. Each must be answered with the message due, without a crash or a hang, and must not cost an
// earlier file or value that the step was not meant to replace.

#include <gtest/gtest.h>

#include "control_id.h"
#include "e2e_support.h"
#include "wine_test_support.h"

namespace {

const std::string kOemKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation";
const std::string kApplyDone = "OEM信息设置完毕！请打开计算机的属性栏查看。";
const std::string kApplyIncomplete = "OEM信息设置未完成！以下项目未能写入：";
const std::string kRunAsAdmin = "请以管理员身份运行本程序后重试。";
const std::string kChooseAgain = "请重新选择背景图片后重试。";
const std::string kLogoRefused = "请选择宽小于176，高小于120的图片";
const std::string kLogoTarget = "C:\\Windows\\System32\\oobe\\info\\oemlogo.bmp";
const std::string kBackgroundTarget = "C:\\Windows\\System32\\oobe\\info\\Backgrounds\\BackgroundDefault.jpg";

std::string oobeFile(const char* name) { return nativeSystemFolder() + "\\oobe\\info\\" + name; }
std::vector<uint8_t> writtenLogo() { return fileBytes(oobeFile("oemlogo.bmp")); }
std::vector<uint8_t> writtenBackground() { return fileBytes(oobeFile("Backgrounds\\BackgroundDefault.jpg")); }

std::string registryText(const std::string& name) {
    const StoredValue v = queryValue(HKEY_LOCAL_MACHINE, kOemKey, name);
    if (!v.found || v.type != REG_SZ || v.bytes.empty()) return "<missing>";
    return std::string(reinterpret_cast<const char*>(v.bytes.data()));
}

// The failure box: what was not written, then the advice that fits (rights, another picture, or both).
std::string failureText(const std::vector<std::string>& items, const std::vector<std::string>& advice) {
    std::string text = kApplyIncomplete;
    for (const std::string& line : items) text += "\r\n" + line;
    for (const std::string& line : advice) text += "\r\n" + line;
    return text;
}

// One run of the program for every case here: starting it anew per case would cost seconds each.
class BadInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = scratchFolder("bad");
        goodLogo_ = folder_ + "\\logo.bmp";
        goodBackground_ = folder_ + "\\background.jpg";
        writeFileBytes(goodLogo_, makeBmp(90, 50, RGB(20, 40, 200)));
        writeTwoColourJpeg(goodBackground_, 400, 300, RGB(255, 0, 0), RGB(0, 255, 0));
        program_ = new Program(folder_ + "\\urls.txt");
        main_ = program_->waitForMainWindow();
        if (main_) controls_ = controlsOf(main_);
    }
    static void TearDownTestSuite() {
        delete program_;
        program_ = nullptr;
        removeTree(folder_);
    }
    void SetUp() override {
        ASSERT_NE(main_, nullptr) << "the main window never appeared";
        ASSERT_TRUE(program_->running());
    }
    void TearDown() override {
        // A box or dialog left up by a failed step would block every later case: clear it away.
        for (int i = 0; i < 5; ++i) {
            const auto left = topLevelWindows(program_->pid(), [](HWND h) { return className(h) == "#32770"; });
            if (left.empty()) break;
            bringToFront(left.front());
            pressKey(VK_ESCAPE);
            pumpingSleep(300);
        }
    }

    static HWND control(ControlId id) { return controls_.at(id); }
    static std::string text(ControlId id) { return windowText(control(id)); }
    static void click(ControlId id) {
        bringToFront(main_);
        clickCentre(control(id));
    }
    static bool showsText(ControlId id, const std::string& want) {
        return waitUntil([&] { return text(id) == want; }, 3000);
    }
    static bool boxShowing() { return !topLevelWindows(program_->pid(), isMessageBox).empty(); }

    static void chooseLogo(const std::string& path) {
        click(ControlId::按钮1);
        answerOpenDialog(*program_, path);
    }
    // Chooses a background the program is expected to take without a word.
    static void chooseBackground(const std::string& path) {
        click(ControlId::按钮2);
        answerOpenDialog(*program_, path);
        EXPECT_TRUE(showsText(ControlId::编辑框7, path));
        EXPECT_FALSE(boxShowing()) << "taken without a message";
    }
    static SeenBox apply() {
        click(ControlId::按钮6);
        return answerMessageBox(*program_);
    }
    // Opens the preview, returns the colour at the middle of the screen, and closes it with Esc.
    static COLORREF previewCentre() {
        click(ControlId::按钮3);
        HWND preview = waitForPreview(*program_);
        if (preview == nullptr) {
            ADD_FAILURE() << "no preview";
            return CLR_INVALID;
        }
        pumpingSleep(400);  // painted
        const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
        const COLORREF centre = captureScreen(RECT{w / 2, h / 2, w / 2 + 1, h / 2 + 1}).at(0, 0);
        bringToFront(preview);
        pressKey(VK_ESCAPE);
        EXPECT_TRUE(waitUntil([&] { return !IsWindow(preview); }, 4000)) << "closes on Esc (or after 3 s)";
        return centre;
    }
    // A good logo and background applied: the earlier files that later cases must not lose.
    static void applyGoodChoices() {
        chooseLogo(goodLogo_);
        ASSERT_TRUE(showsText(ControlId::编辑框6, goodLogo_));
        chooseBackground(goodBackground_);
        ASSERT_EQ(apply().text, kApplyDone);
        ASSERT_EQ(writtenLogo(), fileBytes(goodLogo_));
        ASSERT_EQ(writtenBackground(), fileBytes(goodBackground_));
    }

    static std::string folder_, goodLogo_, goodBackground_;
    static Program* program_;
    static HWND main_;
    static std::map<ControlId, HWND> controls_;
};
std::string BadInput::folder_, BadInput::goodLogo_, BadInput::goodBackground_;
Program* BadInput::program_ = nullptr;
HWND BadInput::main_ = nullptr;
std::map<ControlId, HWND> BadInput::controls_;

bool closeTo(COLORREF got, COLORREF want) {
    return std::abs(GetRValue(got) - GetRValue(want)) < 40 && std::abs(GetGValue(got) - GetGValue(want)) < 40 &&
           std::abs(GetBValue(got) - GetBValue(want)) < 40;
}

struct Malformed {
    const char* name;
    // cut.gif is cut in its second frame: the first is whole and measures 100 x 80, a logo like any other.
    bool measurable;
};
const Malformed kMalformed[] = {
    {"cut.bmp", false},  {"cut.png", false},  {"cut.jpg", false},  {"cut.gif", true},  {"cut.pcx", false},
    {"cut.ico", false},  {"huge.bmp", false}, {"huge.png", false}, {"huge.jpg", false}, {"huge.gif", false},
    {"huge.pcx", false}, {"text.bmp", false}, {"empty.jpg", false},
};

TEST_F(BadInput, MalformedPicturesAreRefusedAsLogoAndHarmlessAsBackground) {
    applyGoodChoices();
    const std::string fixtures = backslashes(OEMDIY_BAD_FIXTURES);
    for (const Malformed& m : kMalformed) {
        SCOPED_TRACE(m.name);
        const std::string path = fixtures + "\\" + m.name;
        const std::vector<uint8_t> bytes = fileBytes(path);

        chooseLogo(path);
        if (m.measurable) {
            EXPECT_TRUE(showsText(ControlId::编辑框6, path));
        } else {
            EXPECT_EQ(answerMessageBox(*program_).text, kLogoRefused);
            EXPECT_EQ(text(ControlId::编辑框6), goodLogo_) << "the earlier logo stays chosen";
        }
        EXPECT_FALSE(boxShowing());

        chooseBackground(path);
        const COLORREF shown = previewCentre();
        // Nothing in the file can be shown: the preview is its plain background colour, and it closes.
        if (!m.measurable) {
            EXPECT_EQ(shown, GetSysColor(COLOR_BTNFACE));
        }
        ASSERT_TRUE(program_->running());

        const std::vector<uint8_t> before = writtenBackground();
        const SeenBox applied = apply();
        if (bytes.empty()) {
            // An empty file is as good as unreadable: the background Windows shows now stays.
            EXPECT_EQ(applied.text, failureText({"背景图片无法读取：" + path}, {kChooseAgain}));
            EXPECT_EQ(writtenBackground(), before);
        } else {
            EXPECT_EQ(applied.text, kApplyDone);
            EXPECT_EQ(writtenBackground(), bytes) << "copied as it is; Windows is the one to judge it";
        }
        if (m.measurable) {
            // Its whole first frame, as the 32-bit BMP that Windows reads.
            const std::vector<uint8_t> logo = writtenLogo();
            EXPECT_EQ(logo.size(), 54u + 100 * 80 * 4);
            EXPECT_TRUE(logo.size() > 1 && logo[0] == 'B' && logo[1] == 'M');
            chooseLogo(goodLogo_);
            EXPECT_TRUE(showsText(ControlId::编辑框6, goodLogo_));
        } else {
            EXPECT_EQ(writtenLogo(), fileBytes(goodLogo_)) << "the refused logo never reached the picture box";
        }
        ASSERT_TRUE(program_->running());
    }
}

TEST_F(BadInput, PathsOfTheLongestLengthWorkAndLongerOnesLeaveTheChoiceAlone) {
    // 259 characters is the longest path the dialog's 260-character buffer can hand back.
    const std::string deep = folder_ + "\\" + std::string(200 - folder_.size() - 1, 'd');
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr));
    const std::string longest = deep + "\\" + std::string(259 - deep.size() - 1 - 4, 'f') + ".jpg";
    ASSERT_EQ(longest.size(), 259u);
    ASSERT_TRUE(writeTwoColourJpeg(longest, 40, 30, RGB(0, 0, 255), RGB(0, 0, 255)));
    ASSERT_TRUE(fileExists(longest));

    chooseBackground(longest);
    EXPECT_TRUE(closeTo(previewCentre(), RGB(0, 0, 255))) << "the picture shown";
    EXPECT_EQ(apply().text, kApplyDone);
    EXPECT_EQ(writtenBackground(), fileBytes(longest));

    // Past the limit the dialog itself refuses or gives up; whatever it does, the program must go on
    // with the earlier choice. (Far longer names are left out: Wine's own dialog overruns a stack buffer
    // with them and takes the process down, which no program can prevent from outside the dialog.)
    for (size_t length : {260u, 261u}) {
        SCOPED_TRACE(length);
        const std::string tooLong = deep + "\\" + std::string(length - deep.size() - 1 - 4, 'g') + ".jpg";
        click(ControlId::按钮2);
        HWND dialog = waitForOpenDialog(*program_);
        ASSERT_NE(dialog, nullptr);
        pumpingSleep(300);
        HWND field = openDialogField(dialog);
        bringToFront(dialog);
        clickCentre(field);
        SendMessageA(field, EM_SETSEL, 0, -1);
        typeText(tooLong);
        pressKey(VK_RETURN);
        // The dialog may answer with a box of its own; answer it, then give up on the dialog.
        for (int i = 0; i < 20 && IsWindow(dialog); ++i) {
            pumpingSleep(300);
            const auto others = topLevelWindows(program_->pid(), [&](HWND h) { return h != dialog && isMessageBox(h); });
            if (!others.empty()) {
                bringToFront(others.front());
                pressKey(VK_RETURN);
            } else if (i >= 3) {
                bringToFront(dialog);
                pressKey(VK_ESCAPE);
            }
        }
        ASSERT_TRUE(waitUntil([&] { return !IsWindow(dialog); }, 3000)) << "the dialog can be left";
        pumpingSleep(300);
        EXPECT_FALSE(boxShowing()) << "the program has nothing to say about a path it never got";
        EXPECT_EQ(text(ControlId::编辑框7), longest) << "the earlier choice stays";
        EXPECT_TRUE(program_->running());
        EXPECT_TRUE(IsWindowEnabled(main_));
    }
    EXPECT_EQ(apply().text, kApplyDone);
    EXPECT_EQ(writtenBackground(), fileBytes(longest));
}

TEST_F(BadInput, TwoByteCharactersInThePathAreChosenPreviewedAndApplied) {
    const std::string sub = folder_ + "\\背景";
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    const std::string path = sub + "\\登录图片.jpg";
    ASSERT_TRUE(writeTwoColourJpeg(path, 40, 30, RGB(0, 200, 0), RGB(0, 200, 0)));
    ASSERT_TRUE(fileExists(path));

    chooseBackground(path);
    EXPECT_TRUE(closeTo(previewCentre(), RGB(0, 200, 0))) << "the picture shown";
    EXPECT_EQ(apply().text, kApplyDone);
    EXPECT_EQ(writtenBackground(), fileBytes(path));
}

TEST_F(BadInput, ABackgroundGoneOrLockedAfterChoosingKeepsTheEarlierOne) {
    applyGoodChoices();
    const std::vector<uint8_t> earlier = writtenBackground();
    struct Case {
        const char* name;
        bool lock;  // else deleted
    };
    for (const Case c : {Case{"deleted", false}, Case{"locked", true}}) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_ + "\\" + c.name + ".jpg";
        ASSERT_TRUE(writeTwoColourJpeg(path, 40, 30, RGB(9, 9, 9), RGB(9, 9, 9)));
        chooseBackground(path);
        HANDLE lock = INVALID_HANDLE_VALUE;
        if (c.lock) {
            lock = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        } else {
            ASSERT_TRUE(DeleteFileA(path.c_str()));
        }
        const SeenBox box = apply();
        if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
        EXPECT_EQ(box.text, failureText({"背景图片无法读取：" + path}, {kChooseAgain})) << "rights would not help";
        EXPECT_FALSE(box.informationIcon) << "a warning, not the information icon";
        EXPECT_EQ(writtenBackground(), earlier) << "byte for byte";
        EXPECT_EQ(writtenLogo(), fileBytes(goodLogo_));
        EXPECT_TRUE(program_->running());
    }
}

TEST_F(BadInput, ABlockedTargetFolderIsReportedAndTheRegistryStillWritten) {
    chooseBackground(goodBackground_);
    click(ControlId::编辑框1);
    SendMessageA(control(ControlId::编辑框1), EM_SETSEL, 0, -1);
    typeText("Blocked Maker");
    const std::string info = nativeSystemFolder() + "\\oobe\\info";
    removeTree(info);
    writeFileBytes(info, {'x'});  // a plain file where the folder belongs
    ASSERT_TRUE(fileExists(info));

    const SeenBox box = apply();
    EXPECT_EQ(box.text, failureText({kLogoTarget, kBackgroundTarget}, {kRunAsAdmin}));
    EXPECT_EQ(registryText("Manufacturer"), "Blocked Maker") << "the registry values are still written";
    EXPECT_EQ(registryText("Logo"), kLogoTarget);
    EXPECT_EQ(fileBytes(info), std::vector<uint8_t>{'x'}) << "the blocking file is left alone";
    EXPECT_TRUE(program_->running());

    removeTree(info);
    EXPECT_FALSE(fileExists(info));
    EXPECT_EQ(apply().text, kApplyDone) << "once the way is clear";
    EXPECT_EQ(writtenBackground(), fileBytes(goodBackground_));
}

}  // namespace
