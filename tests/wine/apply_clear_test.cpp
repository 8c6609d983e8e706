// Apply and clear through the real registry and file services, in a prefix laid out like Windows 7.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "core_fakes.h"
#include "file_store_win.h"
#include "oem_profile.h"
#include "presets.h"
#include "registry_writer_win.h"
#include "wine_test_support.h"

namespace {

const std::string kOemKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation";
const std::string kSwitchKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Authentication\\LogonUI\\Background";
const std::string kPolicyKey = "SOFTWARE\\Policies\\Microsoft\\Windows\\System";

void deleteValue(HKEY root, const std::string& key, const char* name, REGSAM view) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_SET_VALUE | view, &k) != ERROR_SUCCESS) return;
    RegDeleteValueA(k, name);
    RegCloseKey(k);
}

std::vector<BYTE> sz(const std::string& s) {
    std::vector<BYTE> b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

// Starts as a JPEG does; apply copies the bytes and looks at none of them.
std::vector<uint8_t> jpegOfSize(size_t size, uint8_t fill) {
    std::vector<uint8_t> bytes(size, fill);
    bytes[0] = 0xFF;
    bytes[1] = 0xD8;
    return bytes;
}

class ApplyClearTest : public ::testing::Test {
protected:
    void SetUp() override {
        clean();
        bg_ = scratchFolder("bg") + "\\back.jpg";
        writeFileBytes(bg_, {0xFF, 0xD8, 1, 2, 3});
    }
    void TearDown() override { clean(); }
    static void clean() {
        removeTree(nativeSystemFolder() + "\\oobe\\info");
        if (onWow64()) removeTree(wow64SystemFolder() + "\\oobe\\info");
        for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
            deleteTree(HKEY_LOCAL_MACHINE, kOemKey, view);
            deleteTree(HKEY_LOCAL_MACHINE, kSwitchKey, view);
            deleteValue(HKEY_LOCAL_MACHINE, kPolicyKey, "UseOEMBackground", view);
        }
    }
    std::string info() const { return nativeSystemFolder() + "\\oobe\\info"; }
    // As a user does it: a preset, then a background file that holds `background`, then confirm.
    void applyWithBackground(int preset, const std::vector<uint8_t>& background) {
        writeFileBytes(bg_, background);
        controls_.selection = preset;
        applyPreset(services_);
        controls_.texts[ControlId::编辑框7] = bg_;
        applySettings(services_);
    }

    CallLog log_;
    FakeControls controls_{log_};
    FakeMessages messages_{log_};
    FakeProbe probe_{log_};
    FakeDialog dialog_{log_};
    FakePreview preview_{log_};
    WinRegistryWriter registry_{runningUnderWow64()};
    WinFileStore files_{runningUnderWow64()};
    CoreServices services_{controls_, registry_, files_, probe_, messages_, dialog_, preview_};
    std::string bg_;
};

TEST_F(ApplyClearTest, ApplyWritesWhereWindowsLooksAndClearEmptiesTheValues) {
    controls_.selection = 4;
    applyPreset(services_);
    controls_.texts[ControlId::编辑框7] = bg_;
    applySettings(services_);
    EXPECT_EQ(log_.lines.back(), "message 64 [提示] OEM信息设置完毕！请打开计算机的属性栏查看。");

    const ByteView logo = presetLogo(4);
    EXPECT_EQ(fileBytes(info() + "\\oemlogo.bmp"), std::vector<uint8_t>(logo.data, logo.data + logo.size));
    EXPECT_EQ(fileBytes(info() + "\\Backgrounds\\BackgroundDefault.jpg"), (std::vector<uint8_t>{0xFF, 0xD8, 1, 2, 3}));
    const std::pair<const char*, std::string> texts[] = {
        {"Manufacturer", "戴尔中国有限公司"}, {"Model", "戴尔电脑"}, {"SupportPhone", "800-820-3800-DELL"},
        {"SupportHours", "8:00-18:00"}, {"SupportURL", presetTable()[4].supportUrl},
        {"Logo", "C:\\Windows\\System32\\oobe\\info\\oemlogo.bmp"},
    };
    for (const auto& [name, want] : texts) {
        SCOPED_TRACE(name);
        const StoredValue v = queryValue(HKEY_LOCAL_MACHINE, kOemKey, name);
        EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(v.bytes, sz(want));
    }
    const StoredValue on = queryValue(HKEY_LOCAL_MACHINE, kSwitchKey, "OEMBackground");
    EXPECT_EQ(on.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(on.bytes, (std::vector<BYTE>{1, 0, 0, 0}));

    if (onWow64()) {
        // Nothing may land where 64-bit Windows never looks.
        EXPECT_FALSE(folderExists(wow64SystemFolder() + "\\oobe\\info"));
        EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kOemKey, KEY_WOW64_32KEY));
        EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kSwitchKey, KEY_WOW64_32KEY));
    }

    // A second apply with another preset replaces everything.
    controls_.selection = 3;
    applyPreset(services_);
    applySettings(services_);
    const ByteView hp = presetLogo(3);
    EXPECT_EQ(fileBytes(info() + "\\oemlogo.bmp"), std::vector<uint8_t>(hp.data, hp.data + hp.size));
    EXPECT_EQ(queryValue(HKEY_LOCAL_MACHINE, kOemKey, "Model").bytes, sz("惠普电脑"));

    clearSettings(services_);
    EXPECT_EQ(log_.lines.back(), "message 64 [提示 ] 恢复成功！");
    EXPECT_EQ(queryValue(HKEY_LOCAL_MACHINE, kSwitchKey, "OEMBackground").bytes, (std::vector<BYTE>{0, 0, 0, 0}));
    for (const char* name : {"Logo", "Manufacturer", "Model", "SupportHours", "SupportPhone", "SupportURL"}) {
        SCOPED_TRACE(name);
        const StoredValue v = queryValue(HKEY_LOCAL_MACHINE, kOemKey, name);
        EXPECT_TRUE(v.found);
        EXPECT_EQ(v.bytes, sz(""));
    }
    // Clear leaves the files where apply put them.
    EXPECT_TRUE(fileExists(info() + "\\oemlogo.bmp"));
    EXPECT_TRUE(fileExists(info() + "\\Backgrounds\\BackgroundDefault.jpg"));
}

// Planted as an earlier run leaves them: in the folders, reached from outside, that Windows reads.
void plantShownFiles(const std::string& info) {
    CreateDirectoryA(info.c_str(), nullptr);
    CreateDirectoryA((info + "\\Backgrounds").c_str(), nullptr);
    writeFileBytes(info + "\\oemlogo.bmp", {'B', 'M', 7});
    writeFileBytes(info + "\\Backgrounds\\BackgroundDefault.jpg", {0xFF, 0xD8, 9});
}

TEST_F(ApplyClearTest, NothingChosenKeepsTheFilesWindowsShowsNow) {
    plantShownFiles(info());
    // A fresh start: no background named, no logo picture; only one text corrected.
    controls_.texts[ControlId::编辑框1] = "Maker";
    applySettings(services_);
    EXPECT_EQ(log_.lines.back(), "message 64 [提示] OEM信息设置完毕！请打开计算机的属性栏查看。");
    EXPECT_EQ(fileBytes(info() + "\\Backgrounds\\BackgroundDefault.jpg"),
              (std::vector<uint8_t>{0xFF, 0xD8, 9}));
    EXPECT_EQ(fileBytes(info() + "\\oemlogo.bmp"), (std::vector<uint8_t>{'B', 'M', 7}));
    EXPECT_EQ(queryValue(HKEY_LOCAL_MACHINE, kOemKey, "Manufacturer").bytes, sz("Maker"));
    EXPECT_EQ(queryValue(HKEY_LOCAL_MACHINE, kOemKey, "Logo").bytes,
              sz("C:\\Windows\\System32\\oobe\\info\\oemlogo.bmp"));
    EXPECT_EQ(queryValue(HKEY_LOCAL_MACHINE, kSwitchKey, "OEMBackground").bytes,
              (std::vector<BYTE>{1, 0, 0, 0}));
}

TEST_F(ApplyClearTest, NothingChosenWritesEmptyFilesWhereWindowsFindsNone) {
    // Under WOW64, files in the 32-bit twin folder are ones 64-bit Windows never shows: they keep nothing.
    if (onWow64()) plantShownFiles(wow64SystemFolder() + "\\oobe\\info");
    applySettings(services_);
    EXPECT_EQ(log_.lines.back(), "message 64 [提示] OEM信息设置完毕！请打开计算机的属性栏查看。");
    for (const char* file : {"\\oemlogo.bmp", "\\Backgrounds\\BackgroundDefault.jpg"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(fileExists(info() + file));
        EXPECT_TRUE(fileBytes(info() + file).empty());
    }
}

TEST_F(ApplyClearTest, UnreadableBackgroundAsksForAnotherPictureNotForRights) {
    plantShownFiles(info());
    controls_.selection = 0;
    applyPreset(services_);
    controls_.texts[ControlId::编辑框7] = bg_;
    DeleteFileA(bg_.c_str());
    applySettings(services_);
    EXPECT_EQ(log_.lines.back(),
              "message 48 [提示] OEM信息设置未完成！以下项目未能写入：\r\n背景图片无法读取：" + bg_ +
                  "\r\n请重新选择背景图片后重试。");
    EXPECT_EQ(fileBytes(info() + "\\Backgrounds\\BackgroundDefault.jpg"),
              (std::vector<uint8_t>{0xFF, 0xD8, 9}));
}

TEST_F(ApplyClearTest, WarnsOfAResolutionFileAndATooLargeBackground) {
    const std::string backgrounds = info() + "\\Backgrounds";
    CreateDirectoryA(info().c_str(), nullptr);
    CreateDirectoryA(backgrounds.c_str(), nullptr);
    writeFileBytes(backgrounds + "\\background1024x768.jpg", {0xFF, 0xD8, 7});
    if (onWow64()) {
        // The 32-bit twin is not where 64-bit Windows looks, so what lies there hides nothing.
        const std::string twin = wow64SystemFolder() + "\\oobe\\info";
        CreateDirectoryA(twin.c_str(), nullptr);
        CreateDirectoryA((twin + "\\Backgrounds").c_str(), nullptr);
        writeFileBytes(twin + "\\Backgrounds\\background800x600.jpg", {0xFF, 0xD8, 8});
    }
    // Typed by hand, so no size rule kept it out.
    const std::vector<uint8_t> large = jpegOfSize(256000, 0x55);
    applyWithBackground(0, large);

    EXPECT_EQ(log_.lines.back(),
              "message 48 [提示] OEM信息设置完毕！请打开计算机的属性栏查看。\r\n"
              "注意：Windows可能优先显示以下背景文件，而不是本程序设置的背景：\r\n"
              "C:\\Windows\\System32\\oobe\\info\\Backgrounds\\background1024x768.jpg\r\n"
              "注意：背景图片不小于256000字节，Windows不会显示它。");
    // Written as always, and the file that wins is left alone.
    EXPECT_EQ(fileBytes(backgrounds + "\\BackgroundDefault.jpg"), large);
    EXPECT_EQ(fileBytes(backgrounds + "\\background1024x768.jpg"), (std::vector<uint8_t>{0xFF, 0xD8, 7}));
}

TEST_F(ApplyClearTest, EachApplyLeavesExactlyTheNewFilesAndNothingElse) {
    plantShownFiles(info());
    const struct { int preset; std::vector<uint8_t> background; } rounds[] = {
        {4, jpegOfSize(40000, 0x11)},
        {3, jpegOfSize(700, 0x22)},  // shorter than the first: nothing of it may remain
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.preset);
        applyWithBackground(round.preset, round.background);
        EXPECT_EQ(log_.lines.back(), "message 64 [提示] OEM信息设置完毕！请打开计算机的属性栏查看。");
        const ByteView logo = presetLogo(round.preset);
        EXPECT_EQ(fileBytes(info() + "\\oemlogo.bmp"), std::vector<uint8_t>(logo.data, logo.data + logo.size));
        EXPECT_EQ(fileBytes(info() + "\\Backgrounds\\BackgroundDefault.jpg"), round.background);
        EXPECT_EQ(filesIn(info()), std::vector<std::string>{"oemlogo.bmp"});
        EXPECT_EQ(filesIn(info() + "\\Backgrounds"), std::vector<std::string>{"BackgroundDefault.jpg"});
    }
}

// Run by tools/small_disk_run.sh, which puts the native Backgrounds folder on a disk of its own that is
// nearly full; a real full disk, not a simulated error. Elsewhere the test has no such disk and skips.
class SmallDiskApplyTest : public ApplyClearTest {
protected:
    void SetUp() override {
        if (std::getenv("OEMDIY_SMALL_DISK") == nullptr) GTEST_SKIP() << "needs tools/small_disk_run.sh";
        ApplyClearTest::SetUp();  // empties the mounted folder; the mount point itself cannot go
    }
};

TEST_F(SmallDiskApplyTest, AFullDiskKeepsTheEarlierBackgroundAndAsksForSpace) {
    const std::string backgrounds = info() + "\\Backgrounds";
    const std::vector<uint8_t> earlier = jpegOfSize(3000, 0x33);
    writeFileBytes(backgrounds + "\\BackgroundDefault.jpg", earlier);
    ASSERT_EQ(fileBytes(backgrounds + "\\BackgroundDefault.jpg"), earlier);
    const std::vector<uint8_t> larger = jpegOfSize(200000, 0x44);  // typed by hand, so not size-checked
    ULARGE_INTEGER free{};
    ASSERT_TRUE(GetDiskFreeSpaceExA((backgrounds + "\\").c_str(), &free, nullptr, nullptr));
    ASSERT_LT(free.QuadPart, larger.size()) << "the folder is not on the small disk";

    applyWithBackground(0, larger);

    EXPECT_EQ(log_.lines.back(),
              "message 48 [提示] OEM信息设置未完成！以下项目未能写入：\r\n"
              "C:\\Windows\\System32\\oobe\\info\\Backgrounds\\BackgroundDefault.jpg\r\n"
              "请清理系统盘空间后重试。");
    EXPECT_EQ(fileBytes(backgrounds + "\\BackgroundDefault.jpg"), earlier);
    EXPECT_EQ(filesIn(backgrounds), std::vector<std::string>{"BackgroundDefault.jpg"});
    const ByteView logo = presetLogo(0);  // on the system disk, which has room
    EXPECT_EQ(fileBytes(info() + "\\oemlogo.bmp"), std::vector<uint8_t>(logo.data, logo.data + logo.size));
}

// What a virus scanner or the search indexer does to a file that was just written: it holds it open for
// reading, sharing reading only, so that nobody can delete or rename it, and lets go after `holdMs`, or
// when the holder ends.
class FileHolder {
public:
    FileHolder(const std::string& path, DWORD holdMs) : holdMs_(holdMs) {
        file_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        released_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, &FileHolder::hold, this, 0, nullptr);
    }
    ~FileHolder() {
        SetEvent(released_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        CloseHandle(released_);
    }
    bool holding() const { return file_ != INVALID_HANDLE_VALUE && thread_ != nullptr; }

private:
    static DWORD WINAPI hold(void* self) {
        auto* holder = static_cast<FileHolder*>(self);
        WaitForSingleObject(holder->released_, holder->holdMs_);
        CloseHandle(holder->file_);
        return 0;
    }
    DWORD holdMs_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    HANDLE released_ = nullptr;
    HANDLE thread_ = nullptr;
};

// Wine's ReplaceFile, called without a backup name, makes a backup file of its own ("rf<hex>.tmp") beside
// the target and leaves it behind when the replace fails; Windows makes none. The program's files are the
// others.
std::vector<std::string> filesButWineBackups(const std::string& folder) {
    std::vector<std::string> names = filesIn(folder);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) {
                                   return n.size() > 6 && n.compare(0, 2, "rf") == 0 &&
                                          n.compare(n.size() - 4, 4, ".tmp") == 0;
                               }),
                names.end());
    return names;
}

TEST_F(ApplyClearTest, AFileHeldOpenIsWaitedForAMomentThenKeptAsItWas) {
    const std::string background = info() + "\\Backgrounds\\BackgroundDefault.jpg";
    const std::vector<uint8_t> chosen = jpegOfSize(5000, 0x66);
    // Released by the holder after 300 ms, or, for the one held 10 s, as soon as apply has given up.
    const struct { DWORD holdMs; bool written; } holds[] = {{300, true}, {10000, false}};
    for (const auto& h : holds) {
        SCOPED_TRACE(h.holdMs);
        clean();
        plantShownFiles(info());
        FileHolder holder(background, h.holdMs);
        ASSERT_TRUE(holder.holding());
        // The hold is one that stops a swap: nobody may open the file to delete it.
        const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        HANDLE deleter = CreateFileA(background.c_str(), DELETE, shareAll, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(deleter, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        if (deleter != INVALID_HANDLE_VALUE) CloseHandle(deleter);

        applyWithBackground(0, chosen);

        if (h.written) {
            EXPECT_EQ(log_.lines.back(), "message 64 [提示] OEM信息设置完毕！请打开计算机的属性栏查看。");
            EXPECT_EQ(fileBytes(background), chosen);
        } else {
            EXPECT_EQ(log_.lines.back(),
                      "message 48 [提示] OEM信息设置未完成！以下项目未能写入：\r\n"
                      "C:\\Windows\\System32\\oobe\\info\\Backgrounds\\BackgroundDefault.jpg\r\n"
                      "请关闭正在使用该文件的程序后重试。");
            EXPECT_EQ(fileBytes(background), (std::vector<uint8_t>{0xFF, 0xD8, 9}))
                << "kept, never written over in place";
        }
        EXPECT_EQ(filesButWineBackups(info() + "\\Backgrounds"), std::vector<std::string>{"BackgroundDefault.jpg"});
    }
}

// Run by tools/as_user_run.sh as an ordinary user: Wine keeps a file's read-only attribute in the host's
// write permission, which root passes by. Elsewhere the test skips.
class AsUserApplyTest : public ApplyClearTest {
protected:
    void SetUp() override {
        if (std::getenv("OEMDIY_AS_USER") == nullptr) GTEST_SKIP() << "needs tools/as_user_run.sh";
        ApplyClearTest::SetUp();
    }
};

TEST_F(AsUserApplyTest, ProtectedFilesAreReplacedAndKeepTheirAttributes) {
    // First, that a read-only file refuses to be written here, as on Windows.
    const std::string probe = scratchFolder("readonly") + "\\probe.bin";
    writeFileBytes(probe, {1});
    ASSERT_TRUE(SetFileAttributesA(probe.c_str(), FILE_ATTRIBUTE_READONLY));
    HANDLE writer = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_EQ(writer, INVALID_HANDLE_VALUE) << "read-only is not enforced: not an ordinary user";
    removeTree(probe);

    const std::string files[] = {info() + "\\oemlogo.bmp", info() + "\\Backgrounds\\BackgroundDefault.jpg"};
    // Not read-only together with the others: Wine keeps hidden and system in an extended attribute of the
    // host file, which an ordinary user cannot write once the file is read-only.
    const DWORD guards[] = {
        FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
    };
    const DWORD guarding = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    for (DWORD guard : guards) {
        SCOPED_TRACE(guard);
        clean();
        plantShownFiles(info());
        for (const std::string& file : files) {
            ASSERT_TRUE(SetFileAttributesA(file.c_str(), guard));
            ASSERT_EQ(GetFileAttributesA(file.c_str()) & guarding, guard) << file;
        }
        const std::vector<uint8_t> chosen = jpegOfSize(700, 0x77);

        applyWithBackground(4, chosen);

        EXPECT_EQ(log_.lines.back(), "message 64 [提示] OEM信息设置完毕！请打开计算机的属性栏查看。");
        const ByteView logo = presetLogo(4);
        EXPECT_EQ(fileBytes(files[0]), std::vector<uint8_t>(logo.data, logo.data + logo.size));
        EXPECT_EQ(fileBytes(files[1]), chosen);
        for (const std::string& file : files) {
            EXPECT_EQ(GetFileAttributesA(file.c_str()) & guarding, guard) << file;
        }
        EXPECT_EQ(filesIn(info()), std::vector<std::string>{"oemlogo.bmp"});
        EXPECT_EQ(filesIn(info() + "\\Backgrounds"), std::vector<std::string>{"BackgroundDefault.jpg"});
    }
}

// Shops copy one PC's settings to others with the commands the README gives; a wrong one fails on every PC
// it is typed on, and nobody here would notice. So its ```bat blocks are read and run as written.

// The lines of the README's ```bat blocks, block by block, as a user types them.
std::vector<std::vector<std::string>> readmeCommandBlocks() {
    const std::vector<uint8_t> bytes = fileBytes(OEMDIY_README);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::vector<std::vector<std::string>> blocks;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!inBlock && line == "```bat") {
            blocks.emplace_back();
            inBlock = true;
        } else if (inBlock && line == "```") {
            inBlock = false;
        } else if (inBlock && !line.empty()) {
            blocks.back().push_back(line);
        }
    }
    return blocks;
}

// The block whose first line starts with `start`; empty when the README has none.
std::vector<std::string> readmeBlock(const std::string& start) {
    for (std::vector<std::string>& block : readmeCommandBlocks()) {
        if (!block.empty() && block[0].compare(0, start.size(), start) == 0) return std::move(block);
    }
    ADD_FAILURE() << "no ```bat block of the README starts with " << start;
    return {};
}

std::string withoutRegSwitch(std::string line) {
    const std::string flag = " /reg:64";
    const size_t at = line.find(flag);
    if (at != std::string::npos) line.erase(at, flag.size());
    return line;
}

// As the README says to type it here: without /reg:64 on 32-bit Windows.
std::string forThisWindows(const std::string& line) { return onWow64() ? line : withoutRegSwitch(line); }

struct PromptRun {
    DWORD exitCode = static_cast<DWORD>(-1);
    std::string output;
};

// One line typed at a Command Prompt opened in `folder`. The ordinary prompt of 64-bit Windows is the
// 64-bit one, which this 32-bit test reaches through Sysnative; `wow64Prompt` takes the 32-bit one.
PromptRun runAtPrompt(const std::string& line, const std::string& folder, bool wow64Prompt = false) {
    const std::string cmd =
        onWow64() && !wow64Prompt ? "C:\\Windows\\Sysnative\\cmd.exe" : "C:\\Windows\\System32\\cmd.exe";
    const std::string logPath = scratchFolder("prompt") + "\\output.txt";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE output =
        CreateFileA(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE input = CreateFileA("NUL", GENERIC_READ, shareAll, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = input;
    si.hStdOutput = output;
    si.hStdError = output;
    std::string commandLine = cmd + " /c " + line;
    PROCESS_INFORMATION pi{};
    PromptRun run;
    if (CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                       folder.c_str(), &si, &pi)) {
        WaitForSingleObject(pi.hProcess, 60000);
        GetExitCodeProcess(pi.hProcess, &run.exitCode);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(input);
    CloseHandle(output);
    const std::vector<uint8_t> text = fileBytes(logPath);
    run.output.assign(text.begin(), text.end());
    return run;
}

TEST_F(ApplyClearTest, ReadmeCommandsCopyWhatApplyWroteToAnotherPc) {
    // One block for the PC set up, one for each other PC.
    const std::vector<std::vector<std::string>> blocks = {readmeBlock("reg export"), readmeBlock("reg import")};
    controls_.selection = 4;
    applyPreset(services_);
    controls_.texts[ControlId::编辑框7] = bg_;
    applySettings(services_);
    const char* const names[] = {"Manufacturer", "Model", "SupportHours", "SupportPhone", "SupportURL",
                                 "Logo"};
    std::vector<StoredValue> wrote;
    for (const char* name : names) wrote.push_back(queryValue(HKEY_LOCAL_MACHINE, kOemKey, name));
    const std::vector<uint8_t> logo = fileBytes(info() + "\\oemlogo.bmp");
    const std::vector<uint8_t> background = fileBytes(info() + "\\Backgrounds\\BackgroundDefault.jpg");
    ASSERT_FALSE(logo.empty());

    const std::string stick = scratchFolder("stick");
    const auto runBlock = [&](const std::vector<std::string>& block) {
        for (const std::string& line : block) {
            const PromptRun run = runAtPrompt(forThisWindows(line), stick);
            EXPECT_EQ(run.exitCode, 0u) << forThisWindows(line) << "\n" << run.output;
        }
    };
    runBlock(blocks[0]);
    clean();  // the other PC has nothing of ours yet
    runBlock(blocks[1]);

    for (size_t i = 0; i < wrote.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const StoredValue v = queryValue(HKEY_LOCAL_MACHINE, kOemKey, names[i]);
        EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(v.bytes, wrote[i].bytes);
    }
    const StoredValue on = queryValue(HKEY_LOCAL_MACHINE, kSwitchKey, "OEMBackground");
    EXPECT_EQ(on.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(on.bytes, (std::vector<BYTE>{1, 0, 0, 0}));
    const StoredValue policy = queryValue(HKEY_LOCAL_MACHINE, kPolicyKey, "UseOEMBackground");
    EXPECT_EQ(policy.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(policy.bytes, (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(fileBytes(info() + "\\oemlogo.bmp"), logo);
    EXPECT_EQ(fileBytes(info() + "\\Backgrounds\\BackgroundDefault.jpg"), background);
    if (onWow64()) {
        EXPECT_FALSE(folderExists(wow64SystemFolder() + "\\oobe\\info"));
        EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kOemKey, KEY_WOW64_32KEY));
        EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kSwitchKey, KEY_WOW64_32KEY));
    }
    removeTree(stick);
}

TEST_F(ApplyClearTest, ReadmeRegSwitchReachesTheNativeRegistryFromA32BitPrompt) {
    if (!onWow64()) GTEST_SKIP() << "32-bit Windows has one registry view";
    applySettings(services_);
    const std::string exportLine = readmeBlock("reg export").at(0);
    ASSERT_NE(exportLine.find("OEMInformation"), std::string::npos) << exportLine;
    const std::string stick = scratchFolder("stick");
    EXPECT_NE(runAtPrompt(withoutRegSwitch(exportLine), stick, true).exitCode, 0u)
        << "a 32-bit reg alone looks in the 32-bit view";
    const PromptRun run = runAtPrompt(exportLine, stick, true);
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_FALSE(fileBytes(stick + "\\oeminfo.reg").empty());
    removeTree(stick);
}

TEST_F(ApplyClearTest, ReadmeUndoCommandsRemoveEveryTraceAndTheGuideGivesTheSame) {
    const std::vector<std::string> undo = readmeBlock("rmdir");
    ASSERT_EQ(undo.size(), 3u);
    controls_.selection = 4;
    applyPreset(services_);
    controls_.texts[ControlId::编辑框7] = bg_;
    applySettings(services_);
    ASSERT_TRUE(folderExists(info() + "\\Backgrounds"));
    // A value beside ours under the switch's key belongs to Windows and must survive the undo.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSwitchKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::vector<BYTE> theirs = sz("theirs");
    RegSetValueExA(key, "Other", 0, REG_SZ, theirs.data(), static_cast<DWORD>(theirs.size()));
    RegCloseKey(key);

    const std::string prompt = scratchFolder("prompt-folder");
    for (const std::string& line : undo) {
        const PromptRun run = runAtPrompt(forThisWindows(line), prompt);
        EXPECT_EQ(run.exitCode, 0u) << forThisWindows(line) << "\n" << run.output;
    }
    EXPECT_FALSE(folderExists(info()));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kOemKey, KEY_WOW64_64KEY));
    EXPECT_FALSE(queryValue(HKEY_LOCAL_MACHINE, kSwitchKey, "OEMBackground").found);
    EXPECT_EQ(queryValue(HKEY_LOCAL_MACHINE, kSwitchKey, "Other").bytes, theirs);
    removeTree(prompt);

    // 使用说明.txt tells the same three lines; a fix to one guide alone would leave the other wrong.
    const std::vector<uint8_t> guideBytes = fileBytes(OEMDIY_USER_GUIDE);
    const std::string guide(guideBytes.begin(), guideBytes.end());
    for (const std::string& line : undo) EXPECT_NE(guide.find("    " + line + "\n"), std::string::npos) << line;
}

TEST_F(ApplyClearTest, BlockedFolderIsReportedNotCelebrated) {
    // A plain file where the info folder should be: neither folder nor file can be made.
    writeFileBytes(info(), {'x'});
    controls_.selection = 0;
    applyPreset(services_);
    controls_.texts[ControlId::编辑框7] = bg_;
    applySettings(services_);
    EXPECT_EQ(log_.lines.back(),
              "message 48 [提示] OEM信息设置未完成！以下项目未能写入：\r\n"
              "C:\\Windows\\System32\\oobe\\info\\oemlogo.bmp\r\n"
              "C:\\Windows\\System32\\oobe\\info\\Backgrounds\\BackgroundDefault.jpg\r\n"
              "请以管理员身份运行本程序后重试。");
    // The registry steps still ran.
    EXPECT_EQ(queryValue(HKEY_LOCAL_MACHINE, kSwitchKey, "OEMBackground").bytes, (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(fileBytes(info()), std::vector<uint8_t>{'x'});
}

}  // namespace
