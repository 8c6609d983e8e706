// A copy of the program in a folder that also holds DLLs under system DLLs' names, as a Downloads folder
// or a USB stick may: started and worked along every road, it must load none of them. Wine is told to
// prefer a DLL found on the search path for each name (load order native, builtin), which makes it search
// as Windows does for a DLL that is not a KnownDLL: the program's folder first.

#include <gtest/gtest.h>

#include "control_id.h"
#include "e2e_support.h"
#include "wine_test_support.h"

namespace {

// Names that the program's roads load without a path (WINEDEBUG=+loaddll over the roads below), and those
// that Windows 7's system DLLs load by name on the same roads.
const char* const kPlanted[] = {
    "actxprxy.dll", "apphelp.dll",  "clbcatq.dll",  "comctl32.dll", "comdlg32.dll", "comres.dll",
    "compstui.dll", "cryptbase.dll", "dwmapi.dll",  "msimg32.dll",  "ntmarta.dll",  "oleacc.dll",
    "oleaut32.dll", "profapi.dll",  "propsys.dll",  "setupapi.dll", "shcore.dll",   "shell32.dll",
    "shlwapi.dll",  "userenv.dll",  "uxtheme.dll",  "winspool.drv",
};
// Not planted: Wine's own builtins (kernel32, advapi32, user32, ole32) import these, so they are loaded
// before the program's first instruction, when no program can yet have a say in the search; a probe under
// one of these names would stop the process from starting at all.
//   version.dll, sechost.dll, ucrtbase.dll, kernelbase.dll, win32u.dll, zlib1.dll, rpcrt4.dll,
//   combase.dll, imm32.dll, and the display driver winex11.drv.

const std::string kApplied = "OEM信息设置完毕！请打开计算机的属性栏查看。";

// WINEDLLOVERRIDES=<name>=n,b for the program alone. Wine reads that variable from the Unix environment
// it was started with, which a Windows parent cannot change for its child; its per-program key in the
// registry sets the same load order, for every process named oemdiy.exe while it exists.
class NativeFirst {
public:
    explicit NativeFirst(const std::vector<std::string>& names) {
        deleteTree(HKEY_CURRENT_USER, kKey);
        HKEY k = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) != 0) return;
        for (const std::string& name : names) {
            written_ += RegSetValueExA(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("native,builtin"),
                                       sizeof "native,builtin") == ERROR_SUCCESS;
        }
        RegCloseKey(k);
    }
    ~NativeFirst() { deleteTree(HKEY_CURRENT_USER, kKey); }
    size_t written() const { return written_; }

private:
    static constexpr const char* kKey = "Software\\Wine\\AppDefaults\\oemdiy.exe\\DllOverrides";
    size_t written_ = 0;
};

// Start-up, both open-file dialogs (cancelled, then a file chosen), the preview, apply, clear and the
// exit with the page.
void walkEveryRoad(Program& program, const std::string& logo, const std::string& background) {
    HWND main = program.waitForMainWindow();
    ASSERT_NE(main, nullptr) << "the main window never appeared";
    const auto controls = controlsOf(main);
    auto click = [&](ControlId id) {
        bringToFront(main);
        clickCentre(controls.at(id));
    };
    click(ControlId::按钮1);
    answerOpenDialog(program, "");
    click(ControlId::按钮1);
    answerOpenDialog(program, logo);
    ASSERT_TRUE(waitUntil([&] { return windowText(controls.at(ControlId::编辑框6)) == logo; }, 3000));
    click(ControlId::按钮2);
    answerOpenDialog(program, "");
    click(ControlId::按钮2);
    answerOpenDialog(program, background);
    ASSERT_TRUE(waitUntil([&] { return windowText(controls.at(ControlId::编辑框7)) == background; }, 3000));

    click(ControlId::按钮3);
    HWND preview = waitForPreview(program);
    ASSERT_NE(preview, nullptr);
    bringToFront(preview);
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(waitUntil([&] { return !IsWindow(preview); }, 3000));

    click(ControlId::按钮6);
    expectInformationBox(program, kApplied, "提示");
    click(ControlId::按钮5);
    expectInformationBox(program, "恢复成功！", "提示 ");

    waitForSecondResidue(0);
    PostMessageA(controls.at(ControlId::按钮7), BM_CLICK, 0, 0);
    EXPECT_EQ(program.waitForExit(10000), 0u);
}

TEST(PlantedDlls, NoneBesideTheProgramIsLoadedOnAnyRoad) {
    const std::string folder = scratchFolder("planted");
    const std::string probes = folder + "\\loaded";
    CreateDirectoryA(probes.c_str(), nullptr);
    const std::string exe = folder + "\\oemdiy.exe";
    ASSERT_TRUE(CopyFileA(OEMDIY_EXE, exe.c_str(), FALSE));
    std::vector<std::string> names;
    for (const char* name : kPlanted) {
        ASSERT_TRUE(CopyFileA(OEMDIY_PLANTED_PROBE, (folder + "\\" + name).c_str(), FALSE)) << name;
        // Wine names a .dll's load order without the extension, any other file with it.
        const std::string file = name;
        names.push_back(file.size() > 4 && file.compare(file.size() - 4, 4, ".dll") == 0 ? file.substr(0, file.size() - 4)
                                                                                        : file);
    }
    const std::string logo = folder + "\\logo.bmp", background = folder + "\\background.jpg";
    writeFileBytes(logo, makeBmp(100, 60, RGB(200, 30, 30)));
    ASSERT_TRUE(writeTwoColourJpeg(background, 400, 300, RGB(255, 0, 0), RGB(0, 255, 0)));

    SetEnvironmentVariableA("OEMDIY_PROBE_LOG", probes.c_str());
    const std::string urls = folder + "\\urls.txt";
    DWORD pid = 0;
    {
        NativeFirst overrides(names);
        ASSERT_EQ(overrides.written(), names.size());
        Program program(urls, exe);
        ASSERT_TRUE(program.started());
        pid = program.pid();
        walkEveryRoad(program, logo, background);
    }
    // The probe checks come last, so that a road cut short by a loaded probe still reports which it was.
    EXPECT_EQ(filesIn(probes), std::vector<std::string>{}) << "probes loaded from " << folder;
    expectPageOpenedOnce(urls, pid);
}

// The test build of a Windows 7 without KB2533623, where the search cannot be narrowed: in a folder of its
// own (other files and a folder named like a DLL do not count) it starts as usual; beside a file Windows
// may load as code it refuses before any window, with the box, and ends with exit code 1.
TEST(PlantedDlls, WithoutKB2533623TheProgramStartsOnlyInAFolderWithoutModules) {
    const std::string folder = scratchFolder("nokb");
    const std::string probes = folder + "\\loaded";
    CreateDirectoryA(probes.c_str(), nullptr);
    CreateDirectoryA((folder + "\\plugins.dll").c_str(), nullptr);
    writeFileBytes(folder + "\\notes.dll.txt", {'x'});
    const std::string exe = folder + "\\oemdiy.exe";
    ASSERT_TRUE(CopyFileA(OEMDIY_WITHOUT_KB2533623_EXE, exe.c_str(), FALSE));
    SetEnvironmentVariableA("OEMDIY_PROBE_LOG", probes.c_str());
    NativeFirst overrides({"uxtheme"});
    {
        SCOPED_TRACE("no module beside it");
        Program program(folder + "\\urls.txt", exe);
        HWND main = program.waitForMainWindow();
        ASSERT_NE(main, nullptr) << "it starts as usual";
        waitForSecondResidue(1);
        PostMessageA(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(program.waitForExit(10000), 0u);
    }
    // Named as user32 loads it at the first window, with an ending in capitals.
    ASSERT_TRUE(CopyFileA(OEMDIY_PLANTED_PROBE, (folder + "\\uxtheme.DLL").c_str(), FALSE));
    {
        SCOPED_TRACE("a probe planted beside it");
        Program program(folder + "\\urls.txt", exe);
        ASSERT_TRUE(program.started());
        const SeenBox box = answerMessageBox(program);
        EXPECT_EQ(box.text, "为了安全，请把本程序复制到一个单独的文件夹后再运行。");
        EXPECT_EQ(box.caption, "提示");
        EXPECT_EQ(box.buttons.size(), 1u);
        EXPECT_TRUE(box.warningIcon);
        EXPECT_EQ(program.waitForExit(10000), 1u);
        EXPECT_EQ(program.waitForMainWindow(0), nullptr) << "no window of its own, ever";
    }
    EXPECT_EQ(filesIn(probes), std::vector<std::string>{}) << "probes loaded from " << folder;
}

}  // namespace
