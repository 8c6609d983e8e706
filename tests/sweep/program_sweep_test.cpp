// The program itself, started once for every allocation of its start-up with that allocation failing:
// each start must end either with the fatal error box (caption "错误", the memory message naming the
// failed size, one OK button) and exit code -1 once it is answered, or with the main window shown (a
// silent answer: the preset logo that did not decode) and exit code 0 once it is closed. Never a crash,
// a hang, or a box of anyone else's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fatal_error.h"
#include "wine_test_support.h"
#include "win32.h"

namespace {

struct Started {
    PROCESS_INFORMATION pi{};
    bool ok = false;
    ~Started() {
        if (!ok) return;
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 99);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
};

struct Found {
    DWORD pid;
    HWND box = nullptr;
    HWND main = nullptr;
};

BOOL CALLBACK findWindows(HWND h, LPARAM lp) {
    auto* found = reinterpret_cast<Found*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid != found->pid || !IsWindowVisible(h)) return TRUE;
    char cls[64] = {}, caption[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    GetWindowTextA(h, caption, sizeof caption);
    if (std::string(cls) == "#32770") found->box = h;
    if (std::string(cls) == "VelmoraMainWindow") found->main = h;
    return TRUE;
}

std::string text(HWND h) {
    char buffer[1024] = {};
    GetWindowTextA(h, buffer, sizeof buffer);
    return buffer;
}

std::vector<std::string> buttons(HWND box) {
    std::vector<std::string> names;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassNameA(c, cls, sizeof cls);
        if (std::string(cls) == "Button") names.push_back(text(c));
    }
    return names;
}

// Waits until the program shows the fatal box (or, when `orMain`, its main window), ends, or `ms` pass.
Found waitForWindows(const PROCESS_INFORMATION& pi, DWORD ms, bool orMain) {
    Found found{pi.dwProcessId};
    const DWORD start = GetTickCount();
    while (!found.box && !(orMain && found.main) && WaitForSingleObject(pi.hProcess, 20) == WAIT_TIMEOUT &&
           GetTickCount() - start < ms) {
        EnumWindows(findWindows, reinterpret_cast<LPARAM>(&found));
    }
    return found;
}

// The size the program failed to allocate, as its arming hook logged it, or empty when nothing failed.
std::string loggedFailure(const std::string& log) {
    const std::vector<uint8_t> logged = fileBytes(log);
    return std::string(logged.begin(), logged.end());
}

// The fatal box as written for the logged size; answered, the program ends with -1.
void expectWrittenBox(HWND box, const std::string& failed, const PROCESS_INFORMATION& pi) {
    ASSERT_FALSE(failed.empty()) << "a box without a failed allocation: " << text(box);
    const long long bytes = std::stoll(failed);
    HWND message = GetDlgItem(box, 0xFFFF);
    EXPECT_EQ(text(box), "错误");
    EXPECT_EQ(text(message), fatalErrorText(outOfMemoryMessage(bytes).data(), 0).data());
    EXPECT_EQ(buttons(box), std::vector<std::string>{"确定"});
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, static_cast<DWORD>(-1));
}

// After a close was asked for: the program ends with 0, or shows the written box for a failure on its way.
void expectExitOrWrittenBox(const PROCESS_INFORMATION& pi, const std::string& log) {
    const Found found = waitForWindows(pi, 10000, false);
    if (found.box) return expectWrittenBox(found.box, loggedFailure(log), pi);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_OBJECT_0) << "the program did not end when closed";
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
}

TEST(ProgramSweep, EveryFailedAllocationOfStartUpEndsInTheFatalBoxOrStartsSilently) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string log = std::string(temp) + "oemdiy_fault.txt";
    int fatal = 0, silent = 0;
    for (long n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        DeleteFileA(log.c_str());
        SetEnvironmentVariableA("OEMDIY_FAIL_ALLOCATION", std::to_string(n).c_str());
        SetEnvironmentVariableA("OEMDIY_FAULT_LOG", log.c_str());
        Started program;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        std::string commandLine = "\"" + std::string(OEMDIY_FAULTS_EXE) + "\"";
        program.ok = CreateProcessA(OEMDIY_FAULTS_EXE, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                    &si, &program.pi) != FALSE;
        SetEnvironmentVariableA("OEMDIY_FAIL_ALLOCATION", nullptr);
        ASSERT_TRUE(program.ok);

        const Found found = waitForWindows(program.pi, 20000, true);
        const std::string failed = loggedFailure(log);
        if (found.box) {
            expectWrittenBox(found.box, failed, program.pi);
            ++fatal;
        } else {
            ASSERT_TRUE(found.main) << "the program ended or hung with neither the box nor its window";
            PostMessageA(found.main, WM_CLOSE, 0, 0);
            if (failed.empty()) {
                // Past the last allocation of start-up. The armed one is still to come and may come while
                // the window closes, which must then end in the written box as well.
                expectExitOrWrittenBox(program.pi, log);
                break;
            }
            ASSERT_EQ(WaitForSingleObject(program.pi.hProcess, 10000), WAIT_OBJECT_0);
            DWORD code = 1;
            GetExitCodeProcess(program.pi.hProcess, &code);
            EXPECT_EQ(code, 0u);
            ++silent;
        }
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(fatal, 0);
    std::printf("  the program's start-up: %d failure points, %d fatal box with the size and exit code -1, "
                "%d silent answers\n", fatal + silent, fatal, silent);
}

}  // namespace
