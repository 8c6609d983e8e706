// End-to-end tests of the real oemdiy.exe: started, watched and worked from the outside, as a user does.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "control_id.h"
#include "e2e_support.h"
#include "handles_win.h"
#include "text_win.h"
#include "wine_test_support.h"

namespace {

const std::string kCaption = "VelmoraWIN7系统OEM DIY V1.1";
const std::string kExitPage = "http://www.hao123.com/";
const std::string kOemKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation";
const std::string kBackgroundKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Authentication\\LogonUI\\Background";
constexpr COLORREF kBlue = RGB(0, 136, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// The form as the user's documentation draws it: name, parent, class, place in the parent's client
// area, outer size, text. Written out here on purpose rather than taken from the program's own table.
struct ExpectedControl {
    ControlId id, parent;
    const char* className;
    int left, top, width, height;
    const char* text;
};
const ExpectedControl kForm[] = {
    {ControlId::标签6, ControlId::Window, "Static", 10, 175, 80, 20, "选择预置品牌："},
    {ControlId::组合框1, ControlId::Window, "ComboBox", 94, 175, 80, 0, ""},
    {ControlId::标签7, ControlId::Window, "Static", 183, 175, 90, 20, "自定义OEM LOGO："},
    {ControlId::编辑框6, ControlId::Window, "Edit", 278, 175, 156, 20, ""},
    {ControlId::按钮1, ControlId::Window, "Button", 450, 175, 80, 20, "浏 览..."},
    {ControlId::按钮3, ControlId::Window, "Button", 450, 204, 80, 20, "预 览"},
    {ControlId::按钮2, ControlId::Window, "Button", 354, 204, 80, 20, "浏 览..."},
    {ControlId::编辑框7, ControlId::Window, "Edit", 103, 204, 235, 20, ""},
    {ControlId::标签8, ControlId::Window, "Static", 8, 204, 90, 20, "自定义登录背景："},
    {ControlId::按钮5, ControlId::Window, "Button", 258, 234, 80, 20, "清空设置"},
    {ControlId::按钮6, ControlId::Window, "Button", 354, 234, 80, 20, "确 认"},
    {ControlId::按钮7, ControlId::Window, "Button", 450, 234, 80, 20, "退 出"},
    {ControlId::分组框2, ControlId::Window, "Button", 185, 6, 350, 160, "OEM信息设置"},
    {ControlId::编辑框5, ControlId::分组框2, "Edit", 75, 130, 260, 22, nullptr},
    {ControlId::编辑框4, ControlId::分组框2, "Edit", 75, 101, 260, 22, nullptr},
    {ControlId::标签5, ControlId::分组框2, "Static", 15, 130, 60, 22, "网站支持："},
    {ControlId::标签4, ControlId::分组框2, "Static", 15, 101, 60, 22, "时间："},
    {ControlId::编辑框3, ControlId::分组框2, "Edit", 75, 74, 260, 22, nullptr},
    {ControlId::标签3, ControlId::分组框2, "Static", 15, 74, 60, 22, "技术热线："},
    {ControlId::编辑框2, ControlId::分组框2, "Edit", 75, 47, 260, 22, nullptr},
    {ControlId::标签2, ControlId::分组框2, "Static", 15, 47, 60, 22, "型号："},
    {ControlId::编辑框1, ControlId::分组框2, "Edit", 75, 20, 260, 22, nullptr},
    {ControlId::标签1, ControlId::分组框2, "Static", 15, 20, 60, 22, "制造商："},
    {ControlId::分组框1, ControlId::Window, "Button", 10, 6, 160, 160, "OEM LOGO预览"},
    {ControlId::图片框2, ControlId::分组框1, nullptr, 20, 22, 120, 120, ""},
};

// The three captions that the written widths cut grow to their text in the default GUI font (this driver
// runs on the same screen as the program); the control to the right of each gives up as much from its left
// edge. Every other control is placed as written.
ExpectedControl placed(const ExpectedControl& want) {
    const ControlId caption[3] = {ControlId::标签6, ControlId::标签7, ControlId::标签8};
    const ControlId neighbour[3] = {ControlId::组合框1, ControlId::编辑框6, ControlId::编辑框7};
    const auto written = [](ControlId id) {
        for (const ExpectedControl& c : kForm) {
            if (c.id == id) return c;
        }
        return ExpectedControl{};
    };
    const auto grow = [&](ControlId id) {
        const ExpectedControl c = written(id);
        ScreenDc screen;
        SelectGuard keep(screen.get(), GetStockObject(DEFAULT_GUI_FONT));
        const std::wstring text = toWide(c.text);
        SIZE size{};
        GetTextExtentPoint32W(screen.get(), text.c_str(), static_cast<int>(text.size()), &size);
        return std::max(0, static_cast<int>(size.cx) - c.width);
    };
    ExpectedControl out = want;
    for (int i = 0; i < 3; ++i) {
        if (want.id == caption[i]) out.width += grow(caption[i]);
        if (want.id == neighbour[i]) {
            out.left += grow(caption[i]);
            out.width -= grow(caption[i]);
        }
    }
    return out;
}

const char* const kEntries[17] = {"联 想", "宏 基", "三 星", "惠 普", "戴 尔", "华 硕", "明 基", "方 正", "同 方",
                                  "东 芝", "康 柏", "富士通", "LG电子", "SONY", "IBM", "ALIENWARE", "Thinkpad"};

const ControlId kFocusOrder[14] = {ControlId::编辑框1, ControlId::编辑框2, ControlId::编辑框3, ControlId::编辑框4,
                                   ControlId::编辑框5, ControlId::按钮7,   ControlId::按钮6,   ControlId::按钮5,
                                   ControlId::编辑框7, ControlId::按钮2,   ControlId::按钮3,   ControlId::按钮1,
                                   ControlId::编辑框6, ControlId::组合框1};

const ControlId kTextBoxes[5] = {ControlId::编辑框1, ControlId::编辑框2, ControlId::编辑框3, ControlId::编辑框4,
                                 ControlId::编辑框5};
struct PresetTexts {
    int index;
    const char* texts[5];  // manufacturer, model, hotline, hours, web address
};
const PresetTexts kLenovo = {0, {"联想中国有限公司", "联想电脑", "800-820-3800-LENOVO", "8:00-18:00", "http://www.lenovo.com.cn"}};
const PresetTexts kDell = {4, {"戴尔中国有限公司", "戴尔电脑", "800-820-3800-DELL", "8:00-18:00", "http://www.dell.com.cn"}};
const PresetTexts kAlienware = {15, {"戴尔中国有限公司", "ALIENWARE电脑", "800-820-3800-DELL", "8:00-18:00", "http://www.dell.com.cn"}};

// ---------------------------------------------------------------------------------------------------------
// The run's surroundings: picture files to choose, a clean OEM state, and the stand-in browser.

struct Scene {
    std::string folder;
    std::string smallLogo, wideLogo, background, bigBackground;
    std::string shots = OEMDIY_SCREENSHOTS;
    std::string arch;
    std::string savedBrowser;
};
Scene* scene = nullptr;

const char* kBrowserKey = "Software\\Classes\\http\\shell\\open\\command";

std::string readDefault(REGSAM view) {
    const StoredValue v = queryValue(HKEY_LOCAL_MACHINE, kBrowserKey, "", view);
    return v.found && !v.bytes.empty() ? std::string(reinterpret_cast<const char*>(v.bytes.data())) : std::string();
}

void writeDefault(const std::string& command) {
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        HKEY k = nullptr;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kBrowserKey, 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &k, nullptr) ==
            ERROR_SUCCESS) {
            RegSetValueExA(k, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                           static_cast<DWORD>(command.size() + 1));
            RegCloseKey(k);
        }
    }
}

void clearOemState() {
    deleteTree(HKEY_LOCAL_MACHINE, kOemKey);
    deleteTree(HKEY_LOCAL_MACHINE, kBackgroundKey);
    removeTree(nativeSystemFolder() + "\\oobe\\info");
}

// Under Wine the prefix's desktop (explorer.exe) quits once the server counts no other user of it, and
// its count lets that happen while the driver is still running, after a few runs of the program (one
// that opened the page through the desktop, then closes by Esc and by Alt+F4 were enough). The desktop
// window then lives on without its owner, and every later program dies of an X error on the dead
// desktop's windows as soon as a full-screen preview changes the cursor's clipping. A process of our
// own that stays on the desktop for as long as the driver runs keeps explorer.exe there, as on Windows.
void holdTheDesktop() {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string commandLine =
        "\"" + backslashes(OEMDIY_URL_RECORDER) + "\" --hold " + std::to_string(GetCurrentProcessId());
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

class SceneEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        scene = new Scene;
        holdTheDesktop();
        scene->arch = onWow64() ? "win64" : "win32";
        scene->folder = scratchFolder("e2e");
        scene->smallLogo = scene->folder + "\\small.bmp";
        scene->wideLogo = scene->folder + "\\wide.bmp";
        scene->background = scene->folder + "\\background.jpg";
        scene->bigBackground = scene->folder + "\\big.jpg";
        writeFileBytes(scene->smallLogo, makeBmp(100, 60, RGB(200, 30, 30)));
        writeFileBytes(scene->wideLogo, makeBmp(176, 60, RGB(30, 200, 30)));  // one pixel too wide
        writeTwoColourJpeg(scene->background, 400, 300, RGB(255, 0, 0), RGB(0, 255, 0));
        std::vector<uint8_t> big(250001, 0x55);  // one byte over the limit
        big[0] = 0xFF, big[1] = 0xD8, big[2] = 0xFF;
        writeFileBytes(scene->bigBackground, big);
        clearOemState();
        scene->savedBrowser = readDefault(KEY_WOW64_64KEY);
        writeDefault("\"" + backslashes(OEMDIY_URL_RECORDER) + "\" \"%1\"");
    }
    void TearDown() override {
        if (!scene->savedBrowser.empty()) writeDefault(scene->savedBrowser);
        delete scene;
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SceneEnvironment);

std::string urlLog(const std::string& name) { return scene->folder + "\\urls_" + name + ".txt"; }

// ---------------------------------------------------------------------------------------------------------
// Controls and boxes.

ControlId controlOf(HWND focus, const std::map<ControlId, HWND>& controls) {
    for (HWND h = focus; h; h = GetParent(h)) {
        for (const auto& c : controls) {
            if (c.second == h) return c.first;
        }
    }
    return ControlId::Window;
}

std::string comboEntry(HWND combo, int index) {
    // Wine hands CB_GETLBTEXT from another process back in UTF-16 whatever the sender asked for: ask for
    // UTF-16 and turn it into the ANSI code page ourselves.
    wchar_t wide[256] = {};
    SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(wide));
    char text[512] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

std::string registryText(const std::string& name) {
    const StoredValue v = queryValue(HKEY_LOCAL_MACHINE, kOemKey, name);
    if (!v.found) return "<missing>";
    if (v.type != REG_SZ) return "<not REG_SZ>";
    return std::string(reinterpret_cast<const char*>(v.bytes.data()));
}

int oemBackgroundSwitch() {
    const StoredValue v = queryValue(HKEY_LOCAL_MACHINE, kBackgroundKey, "OEMBackground");
    if (!v.found || v.type != REG_DWORD || v.bytes.size() != 4) return -1;
    return static_cast<int>(v.bytes[0] | v.bytes[1] << 8 | v.bytes[2] << 16 | v.bytes[3] << 24);
}

std::string oobeFile(const char* name) { return nativeSystemFolder() + "\\oobe\\info\\" + name; }

std::vector<uint8_t> presetLogo(int index) {
    char name[32];
    snprintf(name, sizeof name, "\\logo_%02d.bmp", index);
    return fileBytes(backslashes(OEMDIY_LOGO_ASSETS) + name);
}


// ---------------------------------------------------------------------------------------------------------

BOOL CALLBACK collectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR lp) {
    reinterpret_cast<std::vector<std::string>*>(lp)->push_back(IS_INTRESOURCE(name) ? "#" : name);
    return TRUE;
}

TEST(Executable, CarriesOneIconGroupVersionAndManifest) {
    HMODULE exe = LoadLibraryExA(OEMDIY_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(exe, nullptr);
    std::vector<std::string> groups;
    EnumResourceNamesA(exe, RT_GROUP_ICON, collectName, reinterpret_cast<LONG_PTR>(&groups));
    EXPECT_EQ(groups, std::vector<std::string>{"DEFAULT_ICON"});
    HRSRC group = FindResourceExA(exe, RT_GROUP_ICON, "DEFAULT_ICON", MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    ASSERT_NE(group, nullptr) << "language neutral";
    const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(exe, group)));
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(dir[4] | dir[5] << 8, 1) << "one image";
    EXPECT_EQ(dir[6], 48);
    EXPECT_EQ(dir[7], 48);
    EXPECT_EQ(dir[12] | dir[13] << 8, 32) << "bits per pixel";

    HRSRC manifest = FindResourceA(exe, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(manifest, nullptr);
    const std::string text(static_cast<const char*>(LockResource(LoadResource(exe, manifest))),
                           SizeofResource(exe, manifest));
    EXPECT_NE(text.find("level=\"asInvoker\""), std::string::npos);
    EXPECT_NE(text.find("uiAccess=\"false\""), std::string::npos);
    EXPECT_NE(text.find("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"), std::string::npos) << "Windows 7";
    EXPECT_EQ(text.find("Common-Controls"), std::string::npos);

    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(reinterpret_cast<uintptr_t>(exe) & ~uintptr_t{3});
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(reinterpret_cast<const BYTE*>(dos) + dos->e_lfanew);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    FreeLibrary(exe);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(OEMDIY_EXE, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(OEMDIY_EXE, 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x10000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x10000u);
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], 0x0804);
    EXPECT_EQ(translation[1], 1200);
    const std::pair<const char*, std::string> strings[] = {
        {"FileVersion", "1.0.0.0"}, {"ProductVersion", "1.0.0.0"}, {"FileDescription", kCaption},
        {"ProductName", kCaption},  {"CompanyName", kCaption},     {"LegalCopyright", kCaption},
        {"Comments", kCaption},
    };
    for (const auto& s : strings) {
        SCOPED_TRACE(s.first);
        char* value = nullptr;
        const std::string path = std::string("\\StringFileInfo\\080404B0\\") + s.first;
        ASSERT_TRUE(VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length));
        EXPECT_EQ(std::string(value), s.second);
    }
}

// Read back as the system reads it, through an activation context made from the program's manifest: a
// setting in the wrong namespace or element would be ignored there, and Windows 7 would blur the window.
TEST(Executable, DeclaresItselfDpiAwareInItsManifest) {
    ACTCTXA request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = OEMDIY_EXE;
    request.lpResourceName = MAKEINTRESOURCEA(1);
    HANDLE context = CreateActCtxA(&request);
    ASSERT_NE(context, INVALID_HANDLE_VALUE);
    wchar_t value[32] = L"";
    SIZE_T written = 0;
    EXPECT_TRUE(QueryActCtxSettingsW(0, context, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                                     L"dpiAware", value, sizeof value / sizeof value[0], &written));
    EXPECT_STREQ(value, L"true");
    ReleaseActCtx(context);
}

// One run of the program shared by the tests of the form, in the order written: each test leaves the
// form as the next one expects it (the window open, no box or dialog showing).
class Form : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        program_ = new Program(urlLog("form"));
        main_ = program_->waitForMainWindow();
        if (main_) controls_ = controlsOf(main_);
    }
    static void TearDownTestSuite() {
        delete program_;
        program_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(main_, nullptr) << "the main window never appeared";
        ASSERT_TRUE(program_->running());
    }
    static HWND control(ControlId id) {
        const auto found = controls_.find(id);
        return found == controls_.end() ? nullptr : found->second;
    }
    static std::string text(ControlId id) { return windowText(control(id)); }
    static ControlId focused() { return controlOf(focusOf(program_->uiThread()), controls_); }
    static void click(ControlId id) {
        bringToFront(main_);
        clickCentre(control(id));
    }
    static void expectTexts(const PresetTexts* preset) {
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(text(kTextBoxes[i]), preset ? preset->texts[i] : "");
        }
    }
    // Picks a list entry as a user does with the keyboard: open the list, walk to the entry, confirm.
    static void pickPreset(int index) {
        click(ControlId::组合框1);
        pressKey(VK_F4);
        for (int i = 0; i < 17; ++i) pressKey(VK_UP);
        for (int i = 0; i < index; ++i) pressKey(VK_DOWN);
        pressKey(VK_RETURN);
    }

    static Program* program_;
    static HWND main_;
    static std::map<ControlId, HWND> controls_;
};
Program* Form::program_ = nullptr;
HWND Form::main_ = nullptr;
std::map<ControlId, HWND> Form::controls_;

TEST_F(Form, OpensWithTheFocusInTheFirstBoxAndTheCurrentEntryApplied) {
    EXPECT_EQ(focused(), ControlId::编辑框1);
    // Emptying the field may or may not leave entry 0 current; the boxes show whichever it did.
    const LRESULT current = SendMessageA(control(ControlId::组合框1), CB_GETCURSEL, 0, 0);
    std::printf("[ note ] combo box selection after its field was emptied: %ld\n", static_cast<long>(current));
    expectTexts(current == 0 ? &kLenovo : nullptr);
    EXPECT_EQ(text(ControlId::编辑框6), "");
    EXPECT_EQ(text(ControlId::编辑框7), "");
}

TEST_F(Form, WindowHasItsCaptionFrameSizeAndPlace) {
    EXPECT_EQ(windowText(main_), kCaption);
    const LONG style = GetWindowLongA(main_, GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME | WS_POPUP | WS_CHILD), 0);
    EXPECT_EQ(GetWindowLongA(main_, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(GetWindow(main_, GW_OWNER), nullptr);
    const RECT r = screenRect(main_);
    EXPECT_EQ(r.right - r.left, 550);
    EXPECT_EQ(r.bottom - r.top, 291);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 550) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 291) / 2);
    // The icon itself is checked in the file's resources (Executable); Wine answers WM_GETICON and
    // WM_GETFONT from another process with 0, so the in-process window tests check those two.
}

TEST_F(Form, ControlsFollowTheTable) {
    EXPECT_EQ(controls_.size(), 25u) << "26 controls, the open-file dialog never on the form";
    EXPECT_EQ(control(ControlId::通用对话框1), nullptr);
    for (const ExpectedControl& written : kForm) {
        const ExpectedControl want = placed(written);
        SCOPED_TRACE(static_cast<int>(want.id));
        HWND h = control(want.id);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(GetParent(h), want.parent == ControlId::Window ? main_ : control(want.parent));
        const RECT r = rectInParentClient(h);
        EXPECT_EQ(r.left, want.left);
        EXPECT_EQ(r.top, want.top);
        EXPECT_EQ(r.right - r.left, want.width);
        if (want.height) {
            EXPECT_EQ(r.bottom - r.top, want.height);
        }
        if (want.className) {
            EXPECT_EQ(className(h), want.className);
        }
        if (want.text) {
            EXPECT_EQ(windowText(h), want.text);
        }
        EXPECT_TRUE(IsWindowVisible(h));
        EXPECT_TRUE(IsWindowEnabled(h));

        const LONG style = GetWindowLongA(h, GWL_STYLE), ex = GetWindowLongA(h, GWL_EXSTYLE);
        const std::string cls = className(h);
        const bool groupBox = cls == "Button" && (style & BS_TYPEMASK) == BS_GROUPBOX;
        const bool tabStop = cls == "Edit" || cls == "ComboBox" || (cls == "Button" && !groupBox);
        EXPECT_EQ((style & WS_TABSTOP) != 0, tabStop);
        if (cls == "Static") {
            EXPECT_EQ(style & SS_TYPEMASK, SS_LEFTNOWORDWRAP) << "one line, left-aligned";
            EXPECT_TRUE(style & SS_NOPREFIX);
            EXPECT_TRUE(style & SS_CENTERIMAGE) << "vertically centred";
            EXPECT_FALSE(style & WS_BORDER);
        } else if (cls == "Edit") {
            // The edit control takes WS_BORDER off its style and draws the line itself: the frame is
            // looked at in the screenshot.
            EXPECT_FALSE(ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) << "no 3-D edge";
            EXPECT_FALSE(style & (ES_NOHIDESEL | ES_READONLY | ES_PASSWORD | ES_MULTILINE | ES_NUMBER));
            EXPECT_TRUE(style & ES_AUTOHSCROLL);
        } else if (cls == "Button" && !groupBox) {
            EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON) << "no default button";
        } else if (want.id == ControlId::图片框2) {
            EXPECT_TRUE(style & WS_BORDER);
            RECT inside;
            GetClientRect(h, &inside);
            EXPECT_EQ(inside.right, 118);
            EXPECT_EQ(inside.bottom, 118);
        }
    }
    // The group boxes frame their children; the picture box belongs to 分组框1.
    EXPECT_EQ(className(control(ControlId::分组框1)), "Button");
}

TEST_F(Form, ComboBoxIsAnUnsortedEditableDropDownOfSeventeenEntries) {
    HWND combo = control(ControlId::组合框1);
    const LONG style = GetWindowLongA(combo, GWL_STYLE);
    EXPECT_EQ(style & 3, CBS_DROPDOWN);
    EXPECT_FALSE(style & CBS_SORT);
    ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 17);
    for (int i = 0; i < 17; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(comboEntry(combo, i), kEntries[i]);
    }
    EXPECT_EQ(text(ControlId::组合框1), "") << "the field is blank at first";
    // The dropped-down list ends 160 pixels below the top of the field.
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = waitFor(
        [&]() -> HWND {
            const auto lists = topLevelWindows(program_->pid(), [](HWND w) { return className(w) == "ComboLBox"; });
            return lists.empty() ? nullptr : lists.front();
        },
        3000);
    ASSERT_NE(list, nullptr);
    // Wine lays the list one pixel over the field's lower edge.
    EXPECT_NEAR(screenRect(list).bottom - screenRect(combo).top, 160, 1);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    // The default item height, as a fresh combo box with the same font has it, plus one.
    HWND probe = CreateWindowExA(0, "COMBOBOX", "", WS_POPUP | CBS_DROPDOWN, 0, 0, 80, 160, nullptr, nullptr, nullptr, nullptr);
    SendMessageA(probe, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0), SendMessageA(probe, CB_GETITEMHEIGHT, 0, 0) + 1);
    DestroyWindow(probe);
}

TEST_F(Form, PaintsYellowOnBlueAndIsPhotographed) {
    RECT client;
    GetClientRect(main_, &client);
    MapWindowPoints(main_, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const Capture shot = captureScreen(client);
    writePng(shot, backslashes(scene->shots) + "\\e2e_main_" + scene->arch + ".png");
    EXPECT_EQ(shot.at(3, 3), kBlue) << "the form's background";
    EXPECT_EQ(shot.at(180, 100), kBlue) << "between the group boxes";
    auto inClient = [&](HWND h) {
        RECT r = screenRect(h);
        MapWindowPoints(nullptr, main_, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    // Thin strokes are smoothed into the blue: yellow counts as much red and little blue.
    auto countIn = [&](HWND h, COLORREF colour) {
        const RECT r = inClient(h);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF c = shot.at(x, y);
                n += colour == kYellow ? GetRValue(c) > 150 && GetBValue(c) < 150 : c == colour;
            }
        }
        return n;
    };
    for (ControlId label : {ControlId::标签6, ControlId::标签1, ControlId::标签8}) {
        SCOPED_TRACE(static_cast<int>(label));
        EXPECT_GT(countIn(control(label), kYellow), 10) << "yellow text";
        EXPECT_GT(countIn(control(label), kBlue), 200) << "on blue";
    }
    EXPECT_GT(countIn(control(ControlId::分组框2), kYellow), 10) << "the group box's title";
    // Edit boxes: a one-pixel line in the window-frame colour, white inside.
    for (ControlId edit : {ControlId::编辑框1, ControlId::编辑框6, ControlId::编辑框7}) {
        SCOPED_TRACE(static_cast<int>(edit));
        const RECT r = inClient(control(edit));
        EXPECT_EQ(shot.at(r.left, r.top + 5), GetSysColor(COLOR_WINDOWFRAME));
        EXPECT_EQ(shot.at(r.right - 1, r.bottom - 1), GetSysColor(COLOR_WINDOWFRAME));
        EXPECT_EQ(shot.at(r.right - 2, r.bottom - 2), RGB(255, 255, 255));
    }
    // The logo box: the same line, the blue inside showing around row 0's logo, if one is shown.
    const RECT box = inClient(control(ControlId::图片框2));
    EXPECT_EQ(shot.at(box.left, box.top), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(shot.at(box.right - 1, box.bottom - 1), GetSysColor(COLOR_WINDOWFRAME));
}

TEST_F(Form, PickingAPresetFillsTheBoxesAndReplacesTypedText) {
    pickPreset(kDell.index);
    EXPECT_TRUE(waitUntil([&] { return text(ControlId::编辑框1) == kDell.texts[0]; }, 3000));
    expectTexts(&kDell);
    EXPECT_EQ(text(ControlId::组合框1), "戴 尔");

    click(ControlId::编辑框2);
    typeText("typed");
    EXPECT_NE(text(ControlId::编辑框2), kDell.texts[1]);
    pickPreset(kDell.index);  // the entry already current, picked again
    EXPECT_TRUE(waitUntil([&] { return text(ControlId::编辑框2) == kDell.texts[1]; }, 3000));

    pickPreset(kAlienware.index);
    EXPECT_TRUE(waitUntil([&] { return text(ControlId::编辑框2) == kAlienware.texts[1]; }, 3000));
    expectTexts(&kAlienware);
}

TEST_F(Form, TypingIntoTheComboFieldChangesNothingElse) {
    click(ControlId::组合框1);
    SendMessageA(control(ControlId::组合框1), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    typeText("IBM");
    EXPECT_EQ(text(ControlId::组合框1), "IBM");
    pumpingSleep(200);
    expectTexts(&kAlienware);
}

TEST_F(Form, TabAndShiftTabWalkTheFocusOrderRoundAndRound) {
    click(ControlId::编辑框1);
    ASSERT_EQ(focused(), ControlId::编辑框1);
    for (int i = 1; i <= 14; ++i) {
        pressKey(VK_TAB);
        EXPECT_EQ(focused(), kFocusOrder[i % 14]) << "after " << i << " Tabs";
    }
    for (int i = 1; i <= 14; ++i) {
        pressKey(VK_TAB, /*shift=*/true);
        EXPECT_EQ(focused(), kFocusOrder[(14 - i) % 14]) << "after " << i << " Shift+Tabs";
    }
}

TEST_F(Form, EnterAndShiftEscDoNothing) {
    for (ControlId where : {ControlId::编辑框3, ControlId::编辑框7, ControlId::组合框1}) {
        SCOPED_TRACE(static_cast<int>(where));
        click(where);
        pressKey(VK_RETURN);
        pressKey(VK_ESCAPE, /*shift=*/true);
        pumpingSleep(200);
        EXPECT_EQ(focused(), where);
        EXPECT_TRUE(IsWindowVisible(main_));
        EXPECT_TRUE(topLevelWindows(program_->pid(), isMessageBox).empty()) << "no button was pressed";
    }
}

TEST_F(Form, ApplyAndClearWriteTheProfileAndSaySo) {
    click(ControlId::按钮6);
    expectInformationBox(*program_, "OEM信息设置完毕！请打开计算机的属性栏查看。", "提示");
    const char* names[5] = {"Manufacturer", "Model", "SupportPhone", "SupportHours", "SupportURL"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(registryText(names[i]), kAlienware.texts[i]) << names[i];
    EXPECT_EQ(registryText("Logo"), "C:\\Windows\\System32\\oobe\\info\\oemlogo.bmp");
    EXPECT_EQ(oemBackgroundSwitch(), 1);
    EXPECT_EQ(fileBytes(oobeFile("oemlogo.bmp")), presetLogo(kAlienware.index)) << "the logo's bytes, unchanged";
    EXPECT_TRUE(fileExists(oobeFile("Backgrounds\\BackgroundDefault.jpg")));

    click(ControlId::按钮5);
    expectInformationBox(*program_, "恢复成功！", "提示 ");
    for (const char* name : {"Manufacturer", "Model", "SupportPhone", "SupportHours", "SupportURL", "Logo"}) {
        EXPECT_EQ(registryText(name), "") << name;
    }
    EXPECT_EQ(oemBackgroundSwitch(), 0);
    EXPECT_TRUE(fileExists(oobeFile("oemlogo.bmp"))) << "clear deletes nothing";
}

TEST_F(Form, PreviewWithoutABackgroundIsRefused) {
    ASSERT_EQ(text(ControlId::编辑框7), "");
    click(ControlId::按钮3);
    expectInformationBox(*program_, "你还没有选择背景图片！", "提示");
    EXPECT_TRUE(topLevelWindows(program_->pid(), isPreview).empty());
}

TEST_F(Form, BrowsingForALogoCancelsRefusesAndAccepts) {
    click(ControlId::按钮1);
    SeenDialog d = answerOpenDialog(*program_, "");
    EXPECT_EQ(d.owner, main_);
    EXPECT_FALSE(d.mainEnabled);
    EXPECT_EQ(d.initialName, "");
    EXPECT_EQ(text(ControlId::编辑框6), "") << "cancel changes nothing";
    EXPECT_TRUE(waitUntil([&] { return IsWindowEnabled(main_) != FALSE; }, 3000));
    EXPECT_EQ(focused(), ControlId::按钮1) << "the focus comes back";

    click(ControlId::按钮1);
    d = answerOpenDialog(*program_, scene->wideLogo);
    EXPECT_EQ(d.initialName, "");
    expectInformationBox(*program_, "请选择宽小于176，高小于120的图片", "提示");
    EXPECT_EQ(text(ControlId::编辑框6), "");

    click(ControlId::按钮1);
    d = answerOpenDialog(*program_, scene->smallLogo);
    EXPECT_EQ(d.initialName, "wide.bmp") << "the refused file is offered again";
    EXPECT_TRUE(waitUntil([&] { return text(ControlId::编辑框6) == scene->smallLogo; }, 3000));

    click(ControlId::按钮6);
    expectInformationBox(*program_, "OEM信息设置完毕！请打开计算机的属性栏查看。", "提示");
    EXPECT_EQ(fileBytes(oobeFile("oemlogo.bmp")), fileBytes(scene->smallLogo));
}

TEST_F(Form, BrowsingForABackgroundRefusesOneOverTheLimit) {
    click(ControlId::按钮2);
    SeenDialog d = answerOpenDialog(*program_, "");
    EXPECT_EQ(d.initialName, "small.bmp") << "the last chosen path, whichever button chose it";
    EXPECT_EQ(text(ControlId::编辑框7), "") << "cancel changes nothing";

    // Open at once: the logo chosen last is chosen again, whatever the *.jpg filter shows.
    click(ControlId::按钮2);
    d = answerOpenDialog(*program_, kOpenAtOnce);
    EXPECT_EQ(d.initialName, "small.bmp");
    EXPECT_TRUE(waitUntil([&] { return text(ControlId::编辑框7) == scene->smallLogo; }, 3000));

    click(ControlId::按钮2);
    answerOpenDialog(*program_, scene->bigBackground);
    expectInformationBox(*program_, "请选择小于256KB且宽高为4:3的图片", "提示");
    EXPECT_EQ(text(ControlId::编辑框7), scene->smallLogo) << "a refused background changes nothing";

    click(ControlId::按钮2);
    answerOpenDialog(*program_, scene->background);
    EXPECT_TRUE(waitUntil([&] { return text(ControlId::编辑框7) == scene->background; }, 3000));

    click(ControlId::按钮6);
    expectInformationBox(*program_, "OEM信息设置完毕！请打开计算机的属性栏查看。", "提示");
    EXPECT_EQ(fileBytes(oobeFile("Backgrounds\\BackgroundDefault.jpg")), fileBytes(scene->background));
}

TEST_F(Form, PreviewCoversTheScreenOnceAndClosesAfterThreeSeconds) {
    ASSERT_EQ(text(ControlId::编辑框7), scene->background);
    click(ControlId::按钮3);
    const DWORD opened = GetTickCount();
    HWND preview = waitForPreview(*program_);
    ASSERT_NE(preview, nullptr);
    const RECT r = screenRect(preview);
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, w);
    EXPECT_EQ(r.bottom, h);
    const LONG style = GetWindowLongA(preview, GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_BORDER), 0) << "no frame";
    EXPECT_TRUE(GetWindowLongA(preview, GWL_EXSTYLE) & WS_EX_APPWINDOW) << "in the taskbar";
    EXPECT_EQ(GetWindow(preview, GW_OWNER), nullptr);

    pumpingSleep(500);  // painted
    const Capture shot = captureScreen(RECT{0, 0, w, h});
    writePng(shot, backslashes(scene->shots) + "\\e2e_preview_" + scene->arch + ".png");
    // The 400 x 300 picture, red on the left and green on the right, stretched over the whole screen.
    auto close = [](COLORREF got, COLORREF want) {
        return std::abs(GetRValue(got) - GetRValue(want)) < 40 && std::abs(GetGValue(got) - GetGValue(want)) < 40 &&
               std::abs(GetBValue(got) - GetBValue(want)) < 40;
    };
    EXPECT_TRUE(close(shot.at(2, 2), RGB(255, 0, 0)));
    EXPECT_TRUE(close(shot.at(w / 2 - 20, h - 3), RGB(255, 0, 0)));
    EXPECT_TRUE(close(shot.at(w / 2 + 20, 2), RGB(0, 255, 0)));
    EXPECT_TRUE(close(shot.at(w - 3, h - 3), RGB(0, 255, 0)));

    // Pressed again while it is open (through the taskbar a user reaches the form): no second preview.
    PostMessageA(control(ControlId::按钮3), BM_CLICK, 0, 0);
    pumpingSleep(300);
    EXPECT_EQ(topLevelWindows(program_->pid(), isPreview), std::vector<HWND>{preview});

    ASSERT_TRUE(waitUntil([&] { return !IsWindow(preview); }, 6000));
    const DWORD lived = GetTickCount() - opened;
    EXPECT_GE(lived, 2700u) << "closes by itself after about 3 seconds, counted from the first opening";
    EXPECT_LE(lived, 4200u);
    EXPECT_TRUE(program_->running());
    EXPECT_TRUE(IsWindowVisible(main_)) << "the form is untouched";
}

TEST_F(Form, PreviewClosesAtOnceOnEsc) {
    click(ControlId::按钮3);
    HWND preview = waitForPreview(*program_);
    ASSERT_NE(preview, nullptr);
    bringToFront(preview);
    const DWORD pressed = GetTickCount();
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(preview); }, 2000));
    EXPECT_LT(GetTickCount() - pressed, 1500u);
    EXPECT_TRUE(IsWindowVisible(main_));
}

TEST_F(Form, ExitButtonPressedTwiceClosesOnceOpensThePageAndEndsWithZero) {
    HWND exitButton = control(ControlId::按钮7);
    waitForSecondResidue(0);
    SYSTEMTIME sent;
    GetLocalTime(&sent);
    PostMessageA(exitButton, BM_CLICK, 0, 0);
    PostMessageA(exitButton, BM_CLICK, 0, 0);
    waitUntil([&] { return !IsWindow(main_); }, 5000);
    SYSTEMTIME gone;
    GetLocalTime(&gone);
    std::printf("[ note ] closed at %02d.%03d, gone by %02d.%03d\n", sent.wSecond, sent.wMilliseconds, gone.wSecond,
                gone.wMilliseconds);
    EXPECT_EQ(program_->waitForExit(10000), 0u);
    expectPageOpenedOnce(urlLog("form"), program_->pid());
}

// One run closed by a key pressed in the form at a second that opens no page: Esc (in the first box, which
// has the focus) or Alt+F4. The program ends with 0 and opens nothing.
void expectKeyToCloseWithoutPage(const std::string& log, int secondResidue, WORD key, bool alt) {
    Program program(log);
    HWND main = program.waitForMainWindow();
    ASSERT_NE(main, nullptr);
    bringToFront(main);
    waitForSecondResidue(secondResidue);
    pressKey(key, false, false, alt);
    EXPECT_EQ(program.waitForExit(10000), 0u);
    EXPECT_TRUE(pagesAfterExit(log, false).empty());
}

// Each closing road in a run of its own, at a second chosen for the exit page.
TEST(Closing, EscClosesTheFormAndNoPageOnSecondsOneAfterAMultipleOfThree) {
    expectKeyToCloseWithoutPage(urlLog("esc"), 1, VK_ESCAPE, false);
}

TEST(Closing, AltF4ClosesTheFormAndNoPageOnSecondsTwoAfterAMultipleOfThree) {
    expectKeyToCloseWithoutPage(urlLog("altf4"), 2, VK_F4, /*alt=*/true);
}

// Closes the form under an open preview at a second that opens the page: the preview stays until its own
// 3 seconds are over, and only then does the program end, with exit code 0.
void expectPreviewToOutliveTheForm(const std::string& log) {
    Program program(log);
    HWND main = program.waitForMainWindow();
    ASSERT_NE(main, nullptr);
    const auto controls = controlsOf(main);
    bringToFront(main);
    clickCentre(controls.at(ControlId::编辑框7));
    typeText(scene->background);
    // Opened a second before the form goes, the preview outlives the page's start by about two seconds:
    // the desktop's shell, asked when the program runs elevated, takes its time to start the browser.
    waitForSecondResidue(2);
    clickCentre(controls.at(ControlId::按钮3));
    HWND preview = waitForPreview(program);
    ASSERT_NE(preview, nullptr);
    waitForSecondResidue(0);
    PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);  // the caption's close button
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(main); }, 3000));
    // The page is decided when the form goes, not when the program ends.
    EXPECT_TRUE(waitUntil([&] { return !recordedPages(log).empty(); }, 8000) || !program.running());
    EXPECT_TRUE(program.running()) << "the preview keeps the program going";
    EXPECT_TRUE(IsWindow(preview));
    EXPECT_EQ(program.waitForExit(6000), 0u);
    expectPageOpenedOnce(log, program.pid());
}

TEST(Closing, AnOpenPreviewKeepsTheProgramAliveAfterTheFormHasGone) {
    expectPreviewToOutliveTheForm(urlLog("preview"));
}

// The same after the runs that come before it in a long session in the same prefix: a page opened through
// the desktop, closes by Esc and by Alt+F4 (previews opened and closed come before it in the form's own
// run). Under Wine such a series once let the prefix's desktop (explorer.exe) quit while the driver still
// ran, and every later program then died with an X error as soon as its preview went full-screen.
TEST(Closing, AnOpenPreviewKeepsTheProgramAliveAfterEarlierRunsInThePrefix) {
    {
        Program program(urlLog("earlier_page"));
        HWND main = program.waitForMainWindow();
        ASSERT_NE(main, nullptr);
        HWND exitButton = controlsOf(main).at(ControlId::按钮7);
        waitForSecondResidue(0);
        PostMessageA(exitButton, BM_CLICK, 0, 0);
        PostMessageA(exitButton, BM_CLICK, 0, 0);
        EXPECT_EQ(program.waitForExit(10000), 0u);
        expectPageOpenedOnce(urlLog("earlier_page"), program.pid());
    }
    expectKeyToCloseWithoutPage(urlLog("earlier_esc"), 1, VK_ESCAPE, false);
    expectKeyToCloseWithoutPage(urlLog("earlier_altf4"), 2, VK_F4, /*alt=*/true);
    expectPreviewToOutliveTheForm(urlLog("preview_after_earlier"));
}

// The prefix's explorer.exe stopped (SIGSTOP) for the scope, and going again after it: a Unix process,
// signalled through Wine's own way of running a Unix program.
class HungDesktop {
public:
    HungDesktop() { stopped_ = signal("STOP") && !desktopAnswers(); }
    ~HungDesktop() {
        if (stopped_) signal("CONT");
    }
    bool stopped() const { return stopped_; }
    // The desktop window belongs to explorer.exe: a stopped one answers nothing.
    static bool desktopAnswers() {
        DWORD_PTR result = 0;
        return SendMessageTimeoutA(GetDesktopWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result) != 0;
    }

private:
    static bool signal(const char* name) {
        using Spawn = LONG WINAPI(char* const*, int);
        auto* spawn = reinterpret_cast<Spawn*>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "__wine_unix_spawnvp")));
        if (spawn == nullptr) return false;
        std::string shell = "/bin/sh", script = OEMDIY_EXPLORER_SIGNAL, which = name;
        char* argv[] = {&shell[0], &script[0], &which[0], nullptr};
        return spawn(argv, TRUE) == 0;
    }
    bool stopped_ = false;
};

bool elevated() {
    HANDLE token = nullptr;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    CloseHandle(token);
    return elevation.TokenIsElevated != 0;
}

// Elevated, the page goes through the desktop's shell alone: when that hangs, the program waits for it a
// few seconds, ends as usual, and never starts the browser itself.
TEST(Closing, AHungDesktopHoldsTheElevatedProgramAFewSecondsAndItStartsNoPageItself) {
    ASSERT_TRUE(elevated()) << "the program runs with the driver's token, which must be elevated here";
    Program program(urlLog("hung_desktop"));
    HWND main = program.waitForMainWindow();
    ASSERT_NE(main, nullptr);
    {
        HungDesktop hung;
        ASSERT_TRUE(hung.stopped()) << "the prefix's explorer.exe could not be stopped";
        waitForSecondResidue(0);
        PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_EQ(program.waitForExit(5000), 0u) << "ends within 5 s, with exit code 0";
        EXPECT_EQ(recordedPages(urlLog("hung_desktop")), std::vector<std::string>{}) << "nothing opened meanwhile";
    }
    ASSERT_TRUE(waitUntil([] { return HungDesktop::desktopAnswers(); }, 5000)) << "explorer.exe going again";
    // Going again, Explorer may still carry out the request it was holding: never by the program itself.
    pagesAfterExit(urlLog("hung_desktop"), false);
    for (const std::string& opener : recordedPages(urlLog("hung_desktop") + ".from")) {
        EXPECT_NE(std::strtoul(opener.c_str(), nullptr, 10), program.pid()) << opener;
    }
}

}  // namespace
