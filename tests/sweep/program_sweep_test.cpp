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

        Found found{program.pi.dwProcessId};
        const DWORD start = GetTickCount();
        while (!found.box && !found.main && WaitForSingleObject(program.pi.hProcess, 20) == WAIT_TIMEOUT &&
               GetTickCount() - start < 20000) {
            EnumWindows(findWindows, reinterpret_cast<LPARAM>(&found));
        }
        const std::vector<uint8_t> logged = fileBytes(log);
        const std::string failed(logged.begin(), logged.end());
        if (found.box) {
            ASSERT_FALSE(failed.empty()) << "a box without a failed allocation: " << text(found.box);
            const long long bytes = std::stoll(failed);
            HWND message = GetDlgItem(found.box, 0xFFFF);
            EXPECT_EQ(text(found.box), "错误");
            EXPECT_EQ(text(message), fatalErrorText(outOfMemoryMessage(bytes).data(), 0).data());
            EXPECT_EQ(buttons(found.box), std::vector<std::string>{"确定"});
            PostMessageA(found.box, WM_COMMAND, IDOK, 0);
            ASSERT_EQ(WaitForSingleObject(program.pi.hProcess, 10000), WAIT_OBJECT_0);
            DWORD code = 0;
            GetExitCodeProcess(program.pi.hProcess, &code);
            EXPECT_EQ(code, static_cast<DWORD>(-1));
            ++fatal;
        } else {
            ASSERT_TRUE(found.main) << "the program ended or hung with neither the box nor its window";
            PostMessageA(found.main, WM_CLOSE, 0, 0);
            ASSERT_EQ(WaitForSingleObject(program.pi.hProcess, 10000), WAIT_OBJECT_0);
            DWORD code = 1;
            GetExitCodeProcess(program.pi.hProcess, &code);
            EXPECT_EQ(code, 0u);
            if (failed.empty()) break;  // past the last allocation of start-up
            ++silent;
        }
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(fatal, 0);
    std::printf("  the program's start-up: %d failure points, %d fatal box with the size and exit code -1, "
                "%d silent answers\n", fatal + silent, fatal, silent);
}

}  // namespace
