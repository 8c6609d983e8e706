// The program on every language edition of Windows: what it shows and what it stores, read back through
// the wide functions, as the System panel and a person's eyes see it. Run in the prefix of code page 936
// with everything else, and again in prefixes of code pages 950 and 1252 (OEMDIY_LOCALE).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app_frame_win.h"
#include "core_fakes.h"
#include "fatal_error.h"
#include "file_store_win.h"
#include "main_window_win.h"
#include "message_box_win.h"
#include "oem_profile.h"
#include "picture_rules.h"
#include "pictures/picture_probe_win.h"
#include "presets.h"
#include "preview_window_win.h"
#include "registry_writer_win.h"
#include "text_win.h"
#include "ui_test_support.h"

namespace {

// The value key the System panel reads, opened below in the 64-bit registry view.
const std::wstring kOemKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation";

// The system code page this run was asked for; a prefix that did not switch fails here rather than
// passing quietly on 936.
UINT checkedCodePage() {
    const char* locale = std::getenv("OEMDIY_LOCALE");
    const std::string asked = locale && *locale ? locale : "zh_CN.UTF-8";
    // An unset or empty variable means zh_CN; any unknown locale also expects 936.
    const UINT want = asked == "zh_TW.UTF-8" ? 950 : asked == "en_US.UTF-8" ? 1252 : 936;
    EXPECT_EQ(GetACP(), want) << asked;
    // Returns the real code page, not the expected one, so the printed number shows what the
    // prefix actually used.
    return GetACP();
}

std::wstring wide(const char16_t* text) { return toWide(std::u16string(text)); }

std::wstring windowText(HWND h) {
    // One extra element for the terminating zero that GetWindowTextW writes.
    std::vector<wchar_t> buffer(static_cast<size_t>(GetWindowTextLengthW(h)) + 1);
    const int got = GetWindowTextW(h, buffer.data(), static_cast<int>(buffer.size()));
    // A zero or negative count gives an empty string.
    return std::wstring(buffer.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

// A REG_SZ value as the System panel reads it; "<missing>" or "<type n>" when it is none.
std::wstring storedText(const wchar_t* name) {
    HKEY key = nullptr;
    // KEY_WOW64_64KEY reads the 64-bit view even from a 32-bit test process, where the System
    // panel looks.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kOemKey.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) {
        return L"<missing>";
    }
    DWORD type = 0, size = 0;
    std::wstring value = L"<missing>";
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        // The first query only reported the size; one extra zeroed wchar_t keeps the text
        // terminated even when the stored data has no terminator.
        std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        // A value of any other type yields its type number, so a wrong type fails the comparison
        // visibly.
        value = type == REG_SZ ? std::wstring(data.data()) : L"<type " + std::to_wstring(type) + L">";
    }
    RegCloseKey(key);
    return value;
}

// Every message box shown on this thread while it lives: its caption and text, read through the wide
// functions from the box itself, which is then answered with OK.
class BoxReader {
public:
    struct Seen {
        std::wstring caption, text;
    };
    BoxReader() {
        current_ = this;
        // A thread timer without a window fires only while this thread dispatches messages, which
        // a message box's own modal loop does while it waits.
        timer_ = SetTimer(nullptr, 0, 30, &BoxReader::tick);
    }
    ~BoxReader() {
        // The timer is stopped before the pointer is cleared, so no tick reaches a destroyed
        // reader.
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    std::vector<Seen> seen;

private:
    // Each tick checks every top-level window of this thread for a visible box.
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        EnumThreadWindows(GetCurrentThreadId(), &BoxReader::visit, 0);
    }
    static BOOL CALLBACK visit(HWND h, LPARAM) {
        wchar_t cls[16] = {};
        GetClassNameW(h, cls, 16);
        // Only visible windows of the dialog class are taken, and nothing once no reader is
        // current.
        if (std::wstring(cls) != L"#32770" || !IsWindowVisible(h) || current_ == nullptr) return TRUE;
        HWND text = GetDlgItem(h, 0xFFFF);  // the message's static control
        current_->seen.push_back({windowText(h), text ? windowText(text) : L"<no text>"});
        // Posted, not sent, so the box closes from its own loop and the modal call returns.
        PostMessageW(h, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    // Static because the timer callback gets no pointer to the reader; only one reader can be
    // active at a time.
    static inline BoxReader* current_ = nullptr;
    UINT_PTR timer_ = 0;
};

// Drives the real main window and its handlers with real registry, file and picture services; only
// the file dialog is faked, answering with a path the test sets.
class LanguageEditionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears leftovers from an earlier run before anything is shown or read.
        clean();
        codePage_ = checkedCodePage();
        // The previews take the window, and the services take references to both, so the order of
        // these steps matters.
        window_ = std::make_unique<MainWindow>(frame_, [] {});
        previews_ = std::make_unique<PreviewWindows>(frame_, *window_, files_);
        services_ = std::make_unique<CoreServices>(
            CoreServices{*window_, registry_, files_, probe_, boxes_, dialog_, *previews_});
        // The services are given to the window before it is created, so its handlers have them
        // from the start.
        window_->setServices(*services_);
        ASSERT_TRUE(window_->create());
        // Lets the window finish processing its creation messages before the test reads it.
        pumpFor(30);
    }
    void TearDown() override {
        // The open preview window is destroyed while its owner still exists.
        if (PreviewWindow* p = previews_->current()) DestroyWindow(p->hwnd());
        // Previews go before the window they refer to.
        previews_.reset();
        window_.reset();
        // Processes the destroy messages before the system folders and registry key are removed.
        pumpFor(20);
        clean();
    }
    static void clean() {
        // Both the native and the 32-bit copies are removed, since either may have been written.
        removeTree(nativeSystemFolder() + "\\oobe\\info");
        if (onWow64()) removeTree(wow64SystemFolder() + "\\oobe\\info");
        deleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation");
    }
    HWND control(ControlId id) const { return window_->control(id); }
    // As the user picks an entry of the list: the selection, then the event it runs.
    void pickPreset(int index) {
        // CB_SETCURSEL sends no selection notification, so the handler the user's pick would run
        // is called directly.
        SendMessageW(control(ControlId::组合框1), CB_SETCURSEL, index, 0);
        applyPreset(*services_);
    }

    UINT codePage_ = 0;
    // Declared before dialog_, which takes it by reference; members are built in declaration
    // order.
    CallLog log_;
    FakeDialog dialog_{log_};
    // Same WOW64 flag as the file store, so registry and files land where the program would put
    // them.
    WinRegistryWriter registry_{runningUnderWow64()};
    WinFileStore files_{runningUnderWow64()};
    WinPictureProbe probe_;
    WinMessageBoxes boxes_;
    AppFrame frame_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<PreviewWindows> previews_;
    std::unique_ptr<CoreServices> services_;
};

TEST_F(LanguageEditionTest, EveryCaptionAndEveryPresetReadsRight) {
    std::printf("[ code page %u ]\n", codePage_);
    // Each expected caption is written out in UTF-16 and compared with the wide window text, so a
    // wrong conversion on this code page shows up as a mismatch.
    EXPECT_EQ(windowText(window_->hwnd()), wide(u"VelmoraWIN7系统OEM DIY V1.1"));
    // Written out here in UTF-16, not taken from the program's table.
    const std::pair<ControlId, const char16_t*> captions[] = {
        {ControlId::标签6, u"选择预置品牌："}, {ControlId::标签7, u"自定义OEM LOGO："},
        {ControlId::按钮1, u"浏 览..."},       {ControlId::按钮3, u"预 览"},
        {ControlId::按钮2, u"浏 览..."},       {ControlId::标签8, u"自定义登录背景："},
        {ControlId::按钮5, u"清空设置"},       {ControlId::按钮6, u"确 认"},
        {ControlId::按钮7, u"退 出"},          {ControlId::分组框2, u"OEM信息设置"},
        {ControlId::标签5, u"网站支持："},     {ControlId::标签4, u"时间："},
        {ControlId::标签3, u"技术热线："},     {ControlId::标签2, u"型号："},
        {ControlId::标签1, u"制造商："},       {ControlId::分组框1, u"OEM LOGO预览"},
    };
    for (const auto& [id, text] : captions) {
        SCOPED_TRACE(static_cast<int>(id));
        EXPECT_EQ(windowText(control(id)), wide(text));
    }

    HWND combo = control(ControlId::组合框1);
    // The list must hold exactly one entry per preset row.
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), kPresetCount);
    const ControlId boxes[5] = {ControlId::编辑框1, ControlId::编辑框2, ControlId::编辑框3, ControlId::编辑框4,
                                ControlId::编辑框5};
    for (int i = 0; i < kPresetCount; ++i) {
        SCOPED_TRACE(i);
        const BrandPreset& row = presetTable()[i];
        wchar_t entry[64] = {};
        // Checks the length first so the fixed 64-character buffer cannot overflow.
        ASSERT_LT(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0), 64);
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry));
        EXPECT_EQ(std::wstring(entry), toWide(row.listText));
        // Picking each entry must fill all five boxes from the same table row.
        pickPreset(i);
        const char* texts[5] = {row.manufacturer, row.model, row.supportPhone, row.supportHours, row.supportUrl};
        for (int b = 0; b < 5; ++b) EXPECT_EQ(windowText(control(boxes[b])), toWide(texts[b]));
    }
    // The table's bytes mean what the users read, on any code page.
    EXPECT_EQ(toWide(presetTable()[0].listText), wide(u"联 想"));
    EXPECT_EQ(toWide(presetTable()[0].manufacturer), wide(u"联想中国有限公司"));
    EXPECT_EQ(toWide(presetTable()[12].listText), wide(u"LG电子"));
}

TEST_F(LanguageEditionTest, EveryMessageReadsRight) {
    const std::string folder = scratchFolder("edition_messages");
    // 200 wide is not less than 176, so choosing it must be refused with the width message.
    std::vector<uint8_t> wideLogo = bmp(200, 10, [](int, int) { return RGB(1, 2, 3); });
    writeFileBytes(folder + "\\wide.bmp", wideLogo);
    writeFileBytes(folder + "\\big.jpg", std::vector<uint8_t>(250001, 0xFF));

    // Created before the first handler runs so every box on this thread is read and closed.
    BoxReader reader;
    // An empty background field makes the preview ask for a picture first.
    SetWindowTextW(control(ControlId::编辑框7), L"");
    previewBackground(*services_);
    dialog_.answer = folder + "\\wide.bmp";
    chooseLogo(*services_);
    dialog_.answer = folder + "\\big.jpg";
    chooseBackground(*services_);
    // The clear handler's caption ends in a space, which the expected list keeps.
    clearSettings(*services_);
    applySettings(*services_);
    // A typed background path that cannot be read is named in the message as typed.
    const std::u16string typed = u"D:\\한국어\\배경.jpg";
    SetWindowTextW(control(ControlId::编辑框7), toWide(typed).c_str());
    applySettings(*services_);

    // Six boxes in order: missing background, logo too wide, background refused, cleared, applied,
    // and the incomplete apply with its text checked separately.
    const std::pair<const char16_t*, const char16_t*> want[] = {
        {u"提示", u"你还没有选择背景图片！"},
        {u"提示", u"请选择宽小于176，高小于120的图片"},
        {u"提示", u"请选择小于256KB且宽高为4:3的图片"},
        {u"提示 ", u"恢复成功！"},
        {u"提示", u"OEM信息设置完毕！请打开计算机的属性栏查看。"},
        {u"提示", nullptr},
    };
    // A missing or extra box fails here before any index is read.
    ASSERT_EQ(reader.seen.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reader.seen[i].caption, wide(want[i].first));
        if (want[i].second) {
            EXPECT_EQ(reader.seen[i].text, wide(want[i].second));
        }
    }
    const std::wstring incomplete = reader.seen.back().text;
    // rfind at position 0 checks that the message starts with this heading.
    EXPECT_EQ(incomplete.rfind(wide(u"OEM信息设置未完成！以下项目未能写入："), 0), 0u) << "starts so";
    EXPECT_NE(incomplete.find(wide(u"背景图片无法读取：") + toWide(typed)), std::wstring::npos) << "the path whole";

    // The fatal error box is converted into a buffer of its own, without the heap.
    const FatalText fatal = fatalErrorText("载入启动窗口失败", 0);
    // One wchar_t per byte of the narrow buffer, so the wide copy also needs no heap.
    wchar_t fatalWide[std::tuple_size<FatalText>::value];
    EXPECT_TRUE(toWide(fatal.data(), fatalWide, std::size(fatalWide)));
    EXPECT_EQ(std::wstring(fatalWide), wide(u"运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n"));
    // A text too long for such a buffer is cut before a whole character, and says so.
    wchar_t small[4];
    // Too small a buffer makes the conversion return false and keep only a terminated prefix of
    // whole characters.
    EXPECT_FALSE(toWide("联想电脑", small, std::size(small)));
    EXPECT_EQ(std::wstring(small), wide(u"联"));
    EXPECT_FALSE(toWide("a联想", small, std::size(small)));
    EXPECT_EQ(std::wstring(small), wide(u"a联"));
    removeTree(folder);
}

TEST_F(LanguageEditionTest, StoredValuesAreWhatTheUserSaw) {
    // Box 4 is listed before box 3 so each box lines up with its value name; box 3 holds the phone
    // and box 4 the hours.
    const ControlId boxes[5] = {ControlId::编辑框1, ControlId::编辑框2, ControlId::编辑框4, ControlId::编辑框3,
                                ControlId::编辑框5};
    const wchar_t* names[5] = {L"Manufacturer", L"Model", L"SupportHours", L"SupportPhone", L"SupportURL"};
    const auto expectStoredAsShown = [&] {
        for (int b = 0; b < 5; ++b) {
            SCOPED_TRACE(b);
            EXPECT_EQ(storedText(names[b]), windowText(control(boxes[b])));
        }
        // The logo value names System32 even on WOW64, which is the path the system resolves
        // itself.
        EXPECT_EQ(storedText(L"Logo"), L"C:\\Windows\\System32\\oobe\\info\\oemlogo.bmp");
    };
    BoxReader reader;
    // Row 5 is picked, the preset whose manufacturer the next check names.
    pickPreset(5);
    applySettings(*services_);
    EXPECT_EQ(windowText(control(ControlId::编辑框1)), wide(u"华硕中国有限公司"));
    expectStoredAsShown();

    // Typed, with characters that code page 936 lacks: stored whole, never as "?".
    const char16_t* typed[5] = {u"Ñandú 한국어", u"한국어 モデル Ω", u"9:00–18:00 €", u"☎ 800-820-3800",
                                u"http://例え.jp/\U0001F600"};
    // Includes characters code page 936 lacks and a character outside the basic plane, stored as a
    // surrogate pair.
    for (int b = 0; b < 5; ++b) SetWindowTextW(control(boxes[b]), wide(typed[b]).c_str());
    applySettings(*services_);
    // Each value must match the typed text exactly, with no replacement characters.
    for (int b = 0; b < 5; ++b) EXPECT_EQ(storedText(names[b]), wide(typed[b]));
    expectStoredAsShown();
    // Two applies, two closing messages, and no refusal in between.
    ASSERT_EQ(reader.seen.size(), 2u);
    EXPECT_EQ(reader.seen[1].text, wide(u"OEM信息设置完毕！请打开计算机的属性栏查看。"));
}

// Pictures chosen from folders named in Korean and Japanese: measured, shown, previewed and applied.
TEST_F(LanguageEditionTest, PicturesFromFoldersNamedInKoreanOrJapaneseApply) {
    // Folder and file names are built and created through the wide functions, as these names
    // cannot pass through the narrow code page.
    const std::wstring base = toWide(scratchFolder("edition_pictures"));
    const std::wstring korean = base + L"\\" + wide(u"배경 화면"), japanese = base + L"\\" + wide(u"ロゴ画像");
    ASSERT_TRUE(CreateDirectoryW(korean.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(japanese.c_str(), nullptr));
    // The lambda's ASSERT leaves only the lambda, not the test, when the file cannot be created.
    const auto write = [](const std::wstring& path, const std::vector<uint8_t>& bytes) {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
    };
    const std::wstring background = korean + L"\\" + wide(u"로그온.jpg");
    const std::wstring logo = japanese + L"\\" + wide(u"ロゴ.bmp");
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 7, 7, 7};
    // 40 by 30 stays under the 176 by 120 limit named in the logo refusal.
    const std::vector<uint8_t> bitmap = bmp(40, 30, [](int, int) { return RGB(0, 255, 0); });
    write(background, jpeg);
    write(logo, bitmap);

    BoxReader reader;
    // The fake dialog answers with a narrow string converted from the wide path.
    dialog_.answer = fromWide(logo.data(), logo.size());
    chooseLogo(*services_);
    EXPECT_EQ(windowText(control(ControlId::编辑框6)), logo);
    // The shown picture is the bitmap's own bytes, so the file was read through its non-ASCII
    // path.
    EXPECT_EQ(window_->picture(ControlId::图片框2), ByteBuffer(bitmap)) << "measured and shown";

    dialog_.answer = fromWide(background.data(), background.size());
    chooseBackground(*services_);
    EXPECT_EQ(windowText(control(ControlId::编辑框7)), background);
    previewBackground(*services_);
    ASSERT_NE(previews_->current(), nullptr);
    EXPECT_EQ(previews_->current()->background(), ByteBuffer(jpeg)) << "previewed";

    // Both pictures are copied into the native system folder, checked below byte for byte.
    applySettings(*services_);
    EXPECT_EQ(fileBytes(nativeSystemFolder() + "\\oobe\\info\\Backgrounds\\BackgroundDefault.jpg"), jpeg);
    EXPECT_EQ(fileBytes(nativeSystemFolder() + "\\oobe\\info\\oemlogo.bmp"), bitmap);
    // Exactly one box, the closing message, since the chosen logo and background are accepted.
    ASSERT_EQ(reader.seen.size(), 1u) << "no refusal, only the closing message";
    EXPECT_EQ(reader.seen[0].text, wide(u"OEM信息设置完毕！请打开计算机的属性栏查看。"));

    // Files first, then folders inner before outer, since RemoveDirectoryW only removes empty
    // folders.
    for (const std::wstring& file : {background, logo}) DeleteFileW(file.c_str());
    for (const std::wstring& folder : {korean, japanese, base}) RemoveDirectoryW(folder.c_str());
}

}  // namespace
