// Times start-up to the first shown top-level window of two programs started the same way, in turns, and
// prints the medians, their ratio and the size of the first program.
//
//   startup_launcher <program.exe> <minimal_window.exe> [rounds]
//
// Exits 0 whenever the measurement could be made, whatever the numbers say: it reports, it does not judge.
// Exits 1 on bad arguments, 2 when a program could not be started, ended early or showed no window in time.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win32.h"

namespace {

constexpr int kDefaultRounds = 15;
constexpr DWORD kTimeoutMs = 20000;
constexpr DWORD kSettleMs = 500;
constexpr double kRatioLimit = 1.5;
constexpr double kSizeLimitMiB = 1.5;

struct VisibleWindowSearch {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK findVisibleWindow(HWND hwnd, LPARAM lp) {
    auto* search = reinterpret_cast<VisibleWindowSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != search->pid || !IsWindowVisible(hwnd)) return TRUE;
    search->found = hwnd;
    return FALSE;
}

struct Start {
    bool ok = false;
    double ms = 0;
    std::string windowClass;
    std::string error;
};

double elapsedMs(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

// Starts the program and waits for a visible top-level window of its process. The program is then
// terminated, not closed: a normal close of the real program may open a web page.
Start timeStart(const std::string& path) {
    Start result;
    LARGE_INTEGER frequency, begin, now;
    QueryPerformanceFrequency(&frequency);

    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string commandLine = "\"" + path + "\"";
    QueryPerformanceCounter(&begin);
    if (!CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        result.error = "CreateProcess failed, error " + std::to_string(GetLastError());
        return result;
    }
    CloseHandle(pi.hThread);

    // Polling: an out-of-context EVENT_OBJECT_SHOW hook would spare it, but Wine 8 never calls one for
    // another process's window. Sleep(1) rather than Sleep(0): on two cores a spinning launcher would
    // take a core from the program it times.
    VisibleWindowSearch search{pi.dwProcessId, nullptr};
    for (;;) {
        EnumWindows(findVisibleWindow, reinterpret_cast<LPARAM>(&search));
        QueryPerformanceCounter(&now);
        if (search.found != nullptr) break;
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(pi.hProcess, &code);
            result.error = "ended with code " + std::to_string(code) + " before showing a window";
            break;
        }
        if (elapsedMs(begin, now, frequency) > kTimeoutMs) {
            result.error = "showed no window within " + std::to_string(kTimeoutMs / 1000) + " s";
            break;
        }
        Sleep(1);
    }
    if (search.found != nullptr) {
        result.ok = true;
        result.ms = elapsedMs(begin, now, frequency);
        char name[256] = {};
        GetClassNameA(search.found, name, sizeof name);
        result.windowClass = name;
    }
    TerminateProcess(pi.hProcess, 1);
    if (WaitForSingleObject(pi.hProcess, kTimeoutMs) != WAIT_OBJECT_0 && result.ok) {
        result.ok = false;
        result.error = "did not end after TerminateProcess";
    }
    CloseHandle(pi.hProcess);
    // Wine signals the handle as soon as the server has killed the threads; the Unix process and the X
    // server go on tearing it down for a few hundred milliseconds more. Without this pause that work
    // lands in the next start and adds tens of milliseconds to whichever program comes next.
    Sleep(kSettleMs);
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string fileName(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: startup_launcher <program.exe> <minimal_window.exe> [rounds]\n");
        return 1;
    }
    const std::string paths[2] = {argv[1], argv[2]};
    const std::string names[2] = {fileName(paths[0]), fileName(paths[1])};
    const int rounds = argc == 4 ? std::atoi(argv[3]) : kDefaultRounds;
    if (rounds < 1) {
        std::fprintf(stderr, "startup_launcher: rounds must be at least 1\n");
        return 1;
    }

    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExA(paths[0].c_str(), GetFileExInfoStandard, &attributes)) {
        std::fprintf(stderr, "startup_launcher: cannot read %s (error %lu)\n", paths[0].c_str(),
                     GetLastError());
        return 2;
    }
    const unsigned long long size =
        (static_cast<unsigned long long>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;

    // One discarded start of each first: the first start after the launcher pays for what Wine sets up
    // once per session (the desktop process, fonts, the X connection's caches) and for reading the
    // program from disk; later starts find those ready, as a user's second start on Windows would.
    std::vector<double> times[2];
    for (int round = 0; round <= rounds; ++round) {
        // A B A B ...: whatever drifts during the run (cache, load) weighs on both programs alike.
        for (int which = 0; which < 2; ++which) {
            const Start start = timeStart(paths[which]);
            if (!start.ok) {
                std::fprintf(stderr, "startup_launcher: %s %s\n", names[which].c_str(), start.error.c_str());
                return 2;
            }
            if (round == 0) {
                std::printf("warm-up   %-22s %8.1f ms (discarded), window class \"%s\"\n",
                            names[which].c_str(), start.ms, start.windowClass.c_str());
            } else {
                times[which].push_back(start.ms);
            }
        }
        if (round == 0) {
            std::printf("\nround %22s %22s\n", names[0].c_str(), names[1].c_str());
        } else {
            std::printf("%5d %19.1f ms %19.1f ms\n", round, times[0].back(), times[1].back());
        }
        std::fflush(stdout);
    }

    double medians[2];
    for (int which = 0; which < 2; ++which) medians[which] = median(times[which]);
    std::printf("median%19.1f ms %19.1f ms\n", medians[0], medians[1]);
    double fastest[2];
    for (int which = 0; which < 2; ++which) {
        const auto range = std::minmax_element(times[which].begin(), times[which].end());
        fastest[which] = *range.first;
        std::printf("%s: min %.1f ms, max %.1f ms\n", names[which].c_str(), *range.first, *range.second);
    }

    const double ratio = medians[0] / medians[1];
    std::printf("\nstart-up ratio %s / %s: %.2f (limit %.2f): %s\n", names[0].c_str(), names[1].c_str(),
                ratio, kRatioLimit, ratio <= kRatioLimit ? "within" : "OVER");
    // Other load on the machine only ever adds time, so the fastest starts show what is left without it.
    std::printf("ratio of the fastest starts: %.2f\n", fastest[0] / fastest[1]);
    const double mib = static_cast<double>(size) / (1024.0 * 1024.0);
    std::printf("size of %s: %llu bytes = %.3f MiB (limit %.2f MiB): %s\n", names[0].c_str(), size, mib,
                kSizeLimitMiB, mib <= kSizeLimitMiB ? "within" : "OVER");
    return 0;
}
