/*
 * Works a running copy of the program from outside for end-to-end tests. Program records the URL
 * log path, starts the executable, waits for its main window or its exit, and kills it if it
 * outlives a test. The window helpers enumerate windows by process id and by descendant. Every
 * wait polls its predicate every 50 ms through pumpingSleep, so the driver's own windows keep
 * answering. Input goes through SendInput to the foreground window, so callers bring the target to
 * the front first. answerMessageBox and answerOpenDialog combine waiting, reading the window and a
 * keyboard answer.
 */
#include "e2e_support.h"

#include "e2e_url_log.h"
#include "wine_test_support.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

// The log path is stored before the process starts, so a page this run opens lands in this run's
// file. If CreateProcessA fails, process_ stays nullptr, so started() is false and the destructor
// does nothing.
Program::Program(const std::string& urlLog, const std::string& exe) {
    setCurrentUrlLog(urlLog);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // The path is quoted so that one with spaces stays a single argument. The buffer is passed
    // writable because CreateProcess may write into the command line.
    std::string commandLine = "\"" + exe + "\"";
    if (CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        process_ = pi.hProcess;
        pid_ = pi.dwProcessId;
        // Only the process handle is kept; the thread handle is not needed.
        CloseHandle(pi.hThread);
    }
}

Program::~Program() {
    if (process_ == nullptr) return;
    // Exit code 99 marks a forced end. The wait of up to 5 s lets the process go before its handle
    // is closed.
    if (running()) {
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
}

HWND Program::waitForMainWindow(DWORD timeoutMs) {
    const std::string caption = "VelmoraWIN7系统OEM DIY V1.1";
    main_ = waitFor(
        [&]() -> HWND {
            // Matches on the exact caption only, among visible windows of this process.
            const auto found = topLevelWindows(pid_, [&](HWND h) { return windowText(h) == caption; });
            if (found.empty()) return nullptr;
            // Creation is over once the focus has gone into the form.
            HWND focus = focusOf(GetWindowThreadProcessId(found.front(), nullptr));
            // Returning nullptr keeps waitFor polling, so a window that exists but has no focus
            // inside yet does not count.
            return focus && IsChild(found.front(), focus) ? found.front() : nullptr;
        },
        timeoutMs);
    return main_;
}

// 0 until waitForMainWindow has found the window.
DWORD Program::uiThread() const { return main_ ? GetWindowThreadProcessId(main_, nullptr) : 0; }

DWORD Program::waitForExit(DWORD timeoutMs) {
    // STILL_ACTIVE means both "never started" and "not ended within timeoutMs".
    if (process_ == nullptr) return STILL_ACTIVE;
    if (!waitUntil([&] { return !running(); }, timeoutMs)) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    return code;
}

bool Program::running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

// Splits on '\n' and drops every '\r'. A last line with no newline after it is not returned: the
// bytes "a\r\nb" give {"a"}. An empty file gives no lines.
std::vector<std::string> recordedPages(const std::string& log) {
    const std::vector<uint8_t> bytes = fileBytes(log);
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t b : bytes) {
        if (b == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (b != '\r') {
            line += static_cast<char>(b);
        }
    }
    return lines;
}

std::vector<std::string> pagesAfterExit(const std::string& log, bool expectOne) {
    // The result of the wait is ignored; the log is read either way after the sleep below.
    waitUntil([&] { return !recordedPages(log).empty(); }, expectOne ? 8000 : 2000);
    pumpingSleep(300);  // a second page, if one came, would land now
    return recordedPages(log);
}

void expectPageOpenedOnce(const std::string& log, DWORD programPid, bool checkOpener) {
    // The page must appear exactly once, as the only line.
    EXPECT_EQ(pagesAfterExit(log, true), std::vector<std::string>{"http://www.hao123.com/"});
    // The program runs with the driver's token: whatever Wine gives the one, it gives the other.
    HANDLE token = nullptr;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    // If the token cannot be opened, elevation stays zeroed and counts as not elevated.
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
        CloseHandle(token);
    }
    // "<id> <name>": the id of the process that started the browser, which stays known when that process
    // has ended since (the program itself, say, after its fallback).
    const std::vector<std::string> openers = recordedPages(log + ".from");
    // strtoul stops at the space after the id, so "1234 name.exe" gives 1234. No line gives 0.
    const DWORD opener = openers.empty() ? 0 : std::strtoul(openers.front().c_str(), nullptr, 10);
    std::printf("[ note ] elevated: %s; the page was opened by %s%s\n", elevation.TokenIsElevated ? "yes" : "no",
                openers.empty() ? "nobody" : openers.front().c_str(), opener == programPid ? " (the program)" : "");
    if (!checkOpener) return;
    // ASSERT_EQ returns from this function on failure, so the opener checks below need exactly one
    // line.
    ASSERT_EQ(openers.size(), 1u);
    if (elevation.TokenIsElevated) {
        EXPECT_NE(opener, programPid) << "elevated, the program started the browser itself";
    } else {
        EXPECT_EQ(opener, programPid);
    }
}

std::string windowText(HWND hwnd) {
    // The zeroed buffer means a window that does not answer within 2 s yields "". Longer text is
    // cut to the buffer.
    char text[1024] = {};
    // WM_GETTEXT rather than GetWindowTextA: the latter does not ask windows of other processes.
    SendMessageTimeoutA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    return text;
}

std::string className(HWND hwnd) {
    // Zeroed, so a failed call yields "".
    char name[256] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

namespace {
// Passed to the enumeration callback through LPARAM. match is a pointer so the callback uses the
// caller's function without copying it.
struct TopLevelSearch {
    DWORD pid;
    const std::function<bool(HWND)>* match;
    std::vector<HWND> found;
};

BOOL CALLBACK collectTopLevel(HWND h, LPARAM lp) {
    auto* c = reinterpret_cast<TopLevelSearch*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    // An empty match function accepts every visible window of the process. Returning TRUE keeps
    // the enumeration going to the end.
    if (owner == c->pid && IsWindowVisible(h) && (!*c->match || (*c->match)(h))) c->found.push_back(h);
    return TRUE;
}

BOOL CALLBACK collectChild(HWND h, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
}
}  // namespace

std::vector<HWND> topLevelWindows(DWORD pid, const std::function<bool(HWND)>& match) {
    TopLevelSearch search{pid, &match, {}};
    // EnumWindows goes from the top of the Z order down, so found.front() is the topmost match.
    EnumWindows(collectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Dispatches everything queued, then sleeps until new input arrives or the rest of the time runs
// out, and repeats. With ms 0 it pumps once and returns.
void pumpingSleep(DWORD ms) {
    // The driver's own windows (the input method's, a probe combo's) get messages from the program, for
    // instance on activation changes; a driver that does not answer holds the program up for seconds.
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        // Unsigned subtraction stays right across a GetTickCount wrap.
        const DWORD spent = GetTickCount() - start;
        if (spent >= ms) return;
        // With no handles, this wakes on any message or after the remaining milliseconds.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent, QS_ALLINPUT);
    }
}

HWND waitFor(const std::function<HWND()>& find, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        // find is tried before any sleep, and once more after the last sleep, before the timeout
        // is checked.
        if (HWND h = find()) return h;
        if (GetTickCount() - start > timeoutMs) return nullptr;
        pumpingSleep(50);
    }
}

bool waitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (done()) return true;
        // elapsed > timeoutMs, so a timeout of 0 still allows the first check.
        if (GetTickCount() - start > timeoutMs) return false;
        pumpingSleep(50);
    }
}

std::vector<HWND> childWindows(HWND parent) {
    std::vector<HWND> found;
    // EnumChildWindows visits every descendant, not just direct children.
    EnumChildWindows(parent, collectChild, reinterpret_cast<LPARAM>(&found));
    return found;
}

RECT rectInParentClient(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    // The RECT is treated as two POINTs, its corners, mapped from screen coordinates into the
    // parent's client area.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT screenRect(HWND hwnd) {
    // Zeroed, so a failed GetWindowRect gives an empty rectangle.
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

HWND focusOf(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // nullptr if the thread has no GUI info to give.
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

void bringToFront(HWND hwnd) {
    if (GetForegroundWindow() == hwnd) return;
    // The system may refuse the switch. The wait gives up after 2 s and returns either way.
    SetForegroundWindow(hwnd);
    waitUntil([&] { return GetForegroundWindow() == hwnd; }, 2000);
}

namespace {

INPUT keyInput(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    // Both the virtual key and its scan code are filled, for receivers that read either.
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

void send(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    pumpingSleep(60);  // let the program take the keys before the next ones arrive
}

}  // namespace

// Modifiers go down as Ctrl, Shift, Alt and come up in reverse, all in one batch. pressKey('A',
// true, true) sends Ctrl↓ Shift↓ A↓ A↑ Shift↑ Ctrl↑.
void pressKey(WORD vk, bool shift, bool ctrl, bool alt) {
    std::vector<INPUT> in;
    if (ctrl) in.push_back(keyInput(VK_CONTROL, false));
    if (shift) in.push_back(keyInput(VK_SHIFT, false));
    if (alt) in.push_back(keyInput(VK_MENU, false));
    in.push_back(keyInput(vk, false));
    in.push_back(keyInput(vk, true));
    if (alt) in.push_back(keyInput(VK_MENU, true));
    if (shift) in.push_back(keyInput(VK_SHIFT, true));
    if (ctrl) in.push_back(keyInput(VK_CONTROL, true));
    send(in);
}

void typeText(const std::string& text) {
    // The driver's strings are in the ANSI code page (936): two-byte characters go as one UTF-16 unit.
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<size_t>(
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], static_cast<int>(wide.size()))));
    std::vector<INPUT> in;
    for (wchar_t ch : wide) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        // With KEYEVENTF_UNICODE, wScan carries the character itself and wVk stays 0.
        down.ki.wScan = static_cast<WORD>(ch);
        down.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        in.push_back(down);
        in.push_back(up);
    }
    send(in);
}

void clickCentre(HWND hwnd) {
    const RECT r = screenRect(hwnd);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT in[3] = {};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        // Absolute coordinates run from 0 to 65535 across the primary screen: with w 1024 and x
        // 512, dx is 512*65535/1023 = 32799.
        i.mi.dx = x * 65535 / (w - 1);
        i.mi.dy = y * 65535 / (h - 1);
    }
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    // The move goes alone with its own pause before the button goes down, so the click lands where
    // the pointer already is.
    send({in[0]});
    send({in[1], in[2]});
}

// Polls every 20 ms. Only a residue of 0, 1 or 2 can ever match.
void waitForSecondResidue(int residue) {
    for (;;) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        // Early in the second but clear of its start, so the close lands well inside it.
        if (now.wSecond % 3 == residue && now.wMilliseconds >= 100 && now.wMilliseconds <= 500) return;
        pumpingSleep(20);
    }
}

COLORREF Capture::at(int x, int y) const {
    // Four bytes per pixel in B, G, R, A order, with no bounds check: for width 10, (3, 2) starts
    // at byte (2*10+3)*4 = 92.
    const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
    return RGB(p[2], p[1], p[0]);
}

Capture captureScreen(const RECT& r) {
    Capture c;
    c.width = r.right - r.left;
    c.height = r.bottom - r.top;
    c.bgra = drawnPixels(c.width, c.height, [&](HDC memory) {
        HDC screen = GetDC(nullptr);
        // Copies the screen area at (left, top) into the memory DC at its origin.
        BitBlt(memory, 0, 0, c.width, c.height, screen, r.left, r.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
    });
    return c;
}

bool writePng(const Capture& c, const std::string& path) {
    std::vector<uint8_t> opaque = c.bgra;
    // Every fourth byte is alpha. Setting it to 0xFF makes the PNG opaque whatever alpha the
    // capture held.
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 0xFF;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(c.width);
    image.height = static_cast<png_uint_32>(c.height);
    image.format = PNG_FORMAT_BGRA;
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    // Row stride 0 lets libpng derive it from the width. The file is closed on success and on
    // failure alike.
    const int ok = png_image_write_to_stdio(&image, f, 0, opaque.data(), 0, nullptr);
    fclose(f);
    return ok != 0;
}

uint64_t iconDistance(const Capture& shown, HICON icon) {
    // The copy keeps the same width and height, so both pixel buffers line up byte for byte below.
    Capture drawn = shown;
    drawn.bgra = drawnPixels(shown.width, shown.height, [&](HDC memory) {
        // The box's own background under the icon: its top-left pixel, where no icon draws.
        HBRUSH back = CreateSolidBrush(shown.at(0, 0));
        RECT all = {0, 0, shown.width, shown.height};
        FillRect(memory, &all, back);
        DeleteObject(back);
        // Sizes of 0 without DI_DEFAULTSIZE draw the icon at its own size, from the top-left
        // corner.
        DrawIconEx(memory, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    });
    uint64_t distance = 0;
    for (size_t i = 0; i < drawn.bgra.size(); ++i) {
        // Alpha is skipped. A pixel off by 10 in blue and 5 in red adds 15.
        if (i % 4 == 3) continue;
        distance += static_cast<uint64_t>(std::abs(int(drawn.bgra[i]) - int(shown.bgra[i])));
    }
    return distance;
}

std::vector<uint8_t> makeBmp(int width, int height, COLORREF colour) {
    // Rows are padded to 4 bytes: width 5 gives 15 bytes, rounded to 16.
    const int stride = (width * 3 + 3) & ~3;
    const uint32_t pixels = static_cast<uint32_t>(stride) * height;
    // 54 bytes are the 14-byte file header plus the 40-byte info header. The compression field
    // stays 0 (uncompressed) from the zero fill.
    const uint32_t size = 54 + pixels;
    std::vector<uint8_t> b(size, 0);
    auto put16 = [&](size_t at, uint16_t v) { b[at] = v & 0xFF; b[at + 1] = v >> 8; };
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF; };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    // A positive height means the rows are stored bottom-up. A single colour looks the same either
    // way.
    put32(22, static_cast<uint32_t>(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &b[54 + static_cast<size_t>(y) * stride + x * 3];
            // BMP pixels are stored B, G, R. The row padding bytes stay zero.
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
        }
    }
    return b;
}

bool writeTwoColourJpeg(const std::string& path, int width, int height, COLORREF left, COLORREF right) {
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so that field must be set before this call.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        // The left colour covers x < width / 2: width 5 gives 2 left columns and 3 right.
        const COLORREF c = x < width / 2 ? left : right;
        row[x * 3] = GetRValue(c);
        row[x * 3 + 1] = GetGValue(c);
        row[x * 3 + 2] = GetBValue(c);
    }
    // Every row is the same, so one buffer is written until all image_height lines are in.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    fclose(f);
    return true;
}

std::string backslashes(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// Keeps only ids 101 to 126. A later window with the same id replaces an earlier one.
std::map<ControlId, HWND> controlsOf(HWND main) {
    std::map<ControlId, HWND> found;
    for (HWND h : childWindows(main)) {
        const int id = GetDlgCtrlID(h);
        HWND parent = GetParent(h);
        // The combo box's own field and list are children too; only the form's controls count.
        if (parent != main && GetDlgCtrlID(parent) >= 101 && className(parent) == "ComboBox") continue;
        if (id >= 101 && id <= 126) found[static_cast<ControlId>(id)] = h;
    }
    return found;
}

bool isMessageBox(HWND h) {
    // "#32770" is the system dialog class that message boxes and common dialogs share.
    if (className(h) != "#32770") return false;
    for (HWND c : childWindows(h)) {
        if (className(c) == "Edit" || className(c) == "ComboBox" || className(c) == "SysListView32") return false;
    }
    return true;
}

SeenBox answerMessageBox(Program& program) {
    SeenBox seen;
    HWND box = waitFor(
        [&]() -> HWND {
            const auto boxes = topLevelWindows(program.pid(), isMessageBox);
            return boxes.empty() ? nullptr : boxes.front();
        },
        10000);
    // With no box, a default SeenBox is returned and the failure is recorded.
    if (box == nullptr) {
        ADD_FAILURE() << "no message box appeared";
        return seen;
    }
    pumpingSleep(300);  // let it finish painting before its icon is looked at
    seen.caption = windowText(box);
    seen.owner = GetWindow(box, GW_OWNER);
    // Read while the box is still up, to see whether the form was disabled under it.
    seen.mainEnabled = IsWindowEnabled(program.mainWindow()) != FALSE;
    for (HWND c : childWindows(box)) {
        if (!IsWindowVisible(c)) continue;
        const std::string cls = className(c);
        const LONG style = GetWindowLongA(c, GWL_STYLE);
        if (cls == "Button") seen.buttons.push_back(windowText(c));
        if (cls == "Static" && (style & SS_TYPEMASK) == SS_ICON) {
            const Capture icon = captureScreen(screenRect(c));
            // The system icon it is closest to, and no other as close.
            auto closestIs = [&](LPCSTR which) {
                const uint64_t distance = iconDistance(icon, LoadIconA(nullptr, which));
                for (LPCSTR other : {IDI_ASTERISK, IDI_HAND, IDI_EXCLAMATION, IDI_QUESTION}) {
                    if (other != which && iconDistance(icon, LoadIconA(nullptr, other)) <= distance) return false;
                }
                return true;
            };
            seen.informationIcon = closestIs(IDI_ASTERISK);
            seen.warningIcon = closestIs(IDI_EXCLAMATION);
        } else if (cls == "Static" && !windowText(c).empty()) {
            seen.text = windowText(c);
        }
    }
    // Enter goes to the foreground window, so the box is brought forward first. It counts as gone
    // once it is destroyed or hidden.
    bringToFront(box);
    pressKey(VK_RETURN);
    if (!waitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000)) ADD_FAILURE() << "the box stayed";
    return seen;
}

void expectInformationBox(Program& program, const std::string& text, const std::string& caption) {
    SCOPED_TRACE(text);
    const SeenBox box = answerMessageBox(program);
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, caption);
    EXPECT_EQ(box.buttons.size(), 1u) << "a single OK button";
    EXPECT_EQ(box.owner, nullptr) << "boxes have no owner";
    EXPECT_FALSE(box.mainEnabled) << "task-modal: the form is disabled while the box is up";
    EXPECT_TRUE(box.informationIcon) << "the information icon";
    // Checks that the form is enabled again within 3 s of the box closing.
    EXPECT_TRUE(waitUntil([&] { return IsWindowEnabled(program.mainWindow()) != FALSE; }, 3000));
}

HWND openDialogField(HWND dialog) {
    // Returns the first match in descendant order. For the ComboBox form it returns the combo's
    // first child, its edit.
    for (HWND c : childWindows(dialog)) {
        const int id = GetDlgCtrlID(c);
        // edt1 in Wine's Explorer-style template, cmb13 (whose edit is the field) in Windows' own.
        if (id == 0x480 && className(c) == "Edit") return c;
        if (id == 0x47C && className(c) == "Edit") return c;
        if (id == 0x47C && className(c) == "ComboBox") return GetWindow(c, GW_CHILD);
    }
    return nullptr;
}

HWND waitForOpenDialog(Program& program) {
    return waitFor(
        [&]() -> HWND {
            // Only "#32770" windows that have a file-name field count, which tells this dialog
            // apart from a message box.
            for (HWND h : topLevelWindows(program.pid(), [](HWND w) { return className(w) == "#32770"; })) {
                if (openDialogField(h)) return h;
            }
            return nullptr;
        },
        10000);
}

// Compared by value, so a path equal to this text is never typed.
const std::string kOpenAtOnce = "<open at once>";

SeenDialog answerOpenDialog(Program& program, const std::string& path) {
    SeenDialog seen;
    HWND dialog = waitForOpenDialog(program);
    if (dialog == nullptr) {
        ADD_FAILURE() << "no open-file dialog appeared";
        return seen;
    }
    pumpingSleep(300);
    HWND field = openDialogField(dialog);
    seen.owner = GetWindow(dialog, GW_OWNER);
    seen.mainEnabled = IsWindowEnabled(program.mainWindow()) != FALSE;
    seen.initialName = windowText(field);
    bringToFront(dialog);
    // An empty path cancels the dialog; kOpenAtOnce accepts whatever name it already shows.
    if (path.empty()) {
        pressKey(VK_ESCAPE);
    } else if (path == kOpenAtOnce) {
        pressKey(VK_RETURN);
    } else {
        // Clicks only when the focus is not already in the field. EM_SETSEL 0, -1 selects
        // everything, so the typed path replaces the initial name.
        if (focusOf(program.uiThread()) != field) clickCentre(field);
        SendMessageA(field, EM_SETSEL, 0, -1);
        typeText(path);
        pressKey(VK_RETURN);
    }
    // The dialog must be destroyed, not just hidden, within 8 s.
    if (!waitUntil([&] { return !IsWindow(dialog); }, 8000)) ADD_FAILURE() << "the dialog stayed open";
    return seen;
}

// A window counts only if it has empty text and the WS_POPUP style.
bool isPreview(HWND h) { return windowText(h).empty() && (GetWindowLongA(h, GWL_STYLE) & WS_POPUP); }

HWND waitForPreview(Program& program, DWORD timeoutMs) {
    return waitFor(
        [&]() -> HWND {
            // Topmost match first, as topLevelWindows returns them in Z order.
            const auto found = topLevelWindows(program.pid(), isPreview);
            return found.empty() ? nullptr : found.front();
        },
        timeoutMs);
}
