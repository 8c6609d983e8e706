// Times, inside one Wine session, the two waits a user of the program knows:
//  - start-up to the first shown window, of the program, of a bare form with the same controls and of a
//    bare window, started in turns;
//  - the preview: from the click on "预 览" to the moment the screen shows the picture full-screen, of the
//    program and of a bare reference program that does only that, in turns, with the peak private memory
//    each one takes meanwhile.
// Prints the times, the medians, each ratio with its target, and the size of the program.
//
//   startup_launcher <oemdiy.exe> <bare_form.exe> <bare_window.exe> <preview_reference.exe> <picture.jpg>
//                    [start-up rounds] [preview rounds]
//
// Exits 0 whenever the measurements could be made, whatever the numbers say: it reports, it does not judge.
// Exits 1 on bad arguments, 2 when a program could not be started, ended early or showed nothing in time.

#include <algorithm>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "control_id.h"
#include "handles_win.h"
#include "win32.h"

namespace {

constexpr int kDefaultStartupRounds = 25;
constexpr int kDefaultPreviewRounds = 9;
constexpr DWORD kTimeoutMs = 20000;
constexpr DWORD kSettleMs = 500;
constexpr double kFormRatioLimit = 1.10;
constexpr double kPreviewRatioLimit = 1.20;
constexpr double kSizeLimitMiB = 1.5;
constexpr int kColourTolerance = 12;  // per channel: HALFTONE may round a sample it copies one to one

LARGE_INTEGER frequency;

LARGE_INTEGER now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

double elapsedMs(LARGE_INTEGER from, LARGE_INTEGER to) {
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct WindowSearch {
    DWORD pid;
    std::function<bool(HWND)> match;
    HWND found;
};

BOOL CALLBACK findWindow(HWND hwnd, LPARAM lp) {
    auto* search = reinterpret_cast<WindowSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != search->pid || !IsWindowVisible(hwnd)) return TRUE;
    if (search->match && !search->match(hwnd)) return TRUE;
    search->found = hwnd;
    return FALSE;
}

HWND visibleWindow(DWORD pid, const std::function<bool(HWND)>& match = nullptr) {
    WindowSearch search{pid, match, nullptr};
    EnumWindows(findWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A started program, terminated when it goes out of scope: a normal close of the real program may open a
// web page.
class Run {
public:
    bool start(const std::string& path, const std::string& argument, std::string& error) {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        std::string commandLine = "\"" + path + "\"";
        if (!argument.empty()) commandLine += " \"" + argument + "\"";
        started_ = now();
        if (!CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_)) {
            error = "CreateProcess failed, error " + std::to_string(GetLastError());
            return false;
        }
        CloseHandle(pi_.hThread);
        return true;
    }

    ~Run() {
        if (pi_.hProcess == nullptr) return;
        TerminateProcess(pi_.hProcess, 1);
        WaitForSingleObject(pi_.hProcess, kTimeoutMs);
        CloseHandle(pi_.hProcess);
        // Wine signals the handle as soon as the server has killed the threads; the Unix process and the X
        // server go on tearing it down for a few hundred milliseconds more. Without this pause that work
        // lands in the next start and adds tens of milliseconds to whichever program comes next.
        Sleep(kSettleMs);
    }

    // Polls until `done` holds, the program ends or the time is up; `error` says which. Sleep(1) rather
    // than Sleep(0): on two cores a spinning launcher would take a core from the program it times.
    // Polling: an out-of-context EVENT_OBJECT_SHOW hook would spare it, but Wine 8 never calls one for
    // another process's window.
    bool waitFor(const std::function<bool()>& done, std::string& error, const std::function<void()>& each = nullptr) {
        const LARGE_INTEGER begin = now();
        for (;;) {
            if (each) each();
            if (done()) return true;
            if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0) {
                DWORD code = 0;
                GetExitCodeProcess(pi_.hProcess, &code);
                error = "ended with code " + std::to_string(code) + " before it was done";
                return false;
            }
            if (elapsedMs(begin, now()) > kTimeoutMs) {
                error = "was not done within " + std::to_string(kTimeoutMs / 1000) + " s";
                return false;
            }
            Sleep(1);
        }
    }

    DWORD pid() const { return pi_.dwProcessId; }
    LARGE_INTEGER started() const { return started_; }

private:
    PROCESS_INFORMATION pi_{};
    LARGE_INTEGER started_{};
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string fileName(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string verdict(bool met) { return met ? "met" : "MISSED"; }

// ---- start-up

// Start-up to the first visible top-level window of the process; 0 on failure, with `error` set.
double timeStart(const std::string& path, std::string& windowClass, std::string& error) {
    Run run;
    if (!run.start(path, "", error)) return 0;
    HWND found = nullptr;
    LARGE_INTEGER shown{};
    if (!run.waitFor([&] { return (found = visibleWindow(run.pid())) != nullptr; }, error, [&] { shown = now(); })) {
        return 0;
    }
    char name[256] = {};
    GetClassNameA(found, name, sizeof name);
    windowClass = name;
    return std::max(elapsedMs(run.started(), shown), 0.001);
}

bool runStartup(const std::string (&paths)[3], int rounds) {
    std::string names[3];
    for (int i = 0; i < 3; ++i) names[i] = fileName(paths[i]);
    std::printf("start-up to the first shown window, %d rounds in turns\n\n", rounds);
    // One discarded start of each first: the first start after the launcher pays for what Wine sets up
    // once per session (the desktop process, fonts, the X connection's caches) and for reading the
    // program from disk; later starts find those ready, as a user's second start on Windows would.
    std::vector<double> times[3];
    for (int round = 0; round <= rounds; ++round) {
        // A B C A B C ...: whatever drifts during the run (cache, load) weighs on every program alike.
        for (int which = 0; which < 3; ++which) {
            std::string windowClass, error;
            const double ms = timeStart(paths[which], windowClass, error);
            if (ms == 0) {
                std::fprintf(stderr, "startup_launcher: %s %s\n", names[which].c_str(), error.c_str());
                return false;
            }
            if (round == 0) {
                std::printf("warm-up   %-22s %8.1f ms (discarded), window class \"%s\"\n", names[which].c_str(), ms,
                            windowClass.c_str());
            } else {
                times[which].push_back(ms);
            }
        }
        if (round == 0) {
            std::printf("\nround %19s %19s %19s\n", names[0].c_str(), names[1].c_str(), names[2].c_str());
        } else {
            std::printf("%5d %16.1f ms %16.1f ms %16.1f ms\n", round, times[0].back(), times[1].back(),
                        times[2].back());
        }
        std::fflush(stdout);
    }
    double medians[3], fastest[3];
    for (int which = 0; which < 3; ++which) {
        medians[which] = median(times[which]);
        const auto range = std::minmax_element(times[which].begin(), times[which].end());
        fastest[which] = *range.first;
        std::printf("%-20s median %6.1f ms, min %6.1f ms, max %6.1f ms\n", names[which].c_str(), medians[which],
                    *range.first, *range.second);
    }
    const double formRatio = medians[0] / medians[1];
    std::printf("\nstart-up %s / %s: %.2f (target <= %.2f): %s\n", names[0].c_str(), names[1].c_str(), formRatio,
                kFormRatioLimit, verdict(formRatio <= kFormRatioLimit).c_str());
    std::printf("start-up %s / %s: %.2f (reference, no target)\n", names[0].c_str(), names[2].c_str(),
                medians[0] / medians[2]);
    // Other load on the machine only ever adds time, so the fastest starts show what is left without it.
    std::printf("fastest starts: %s / %s %.2f, %s / %s %.2f\n", names[0].c_str(), names[1].c_str(),
                fastest[0] / fastest[1], names[0].c_str(), names[2].c_str(), fastest[0] / fastest[2]);
    return true;
}

// ---- the preview

struct Probe {
    POINT at;
    COLORREF want;
};

// The decoded picture, top row first, three samples (red, green, blue) a pixel.
struct Decoded {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

Decoded decodeJpegFile(const std::string& path) {
    Decoded out;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return out;
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgb.data() + static_cast<size_t>(out.width) * 3 * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return out;
}

int distance(COLORREF a, COLORREF b) {
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

// Points spread over the screen (corners, edges, centre, and so also outside the main window) whose
// colour in the picture stands well apart from anything else that could be on the screen there: the
// window's face colour, black, white and the form's blue.
std::vector<Probe> chooseProbes(const Decoded& picture) {
    const COLORREF others[] = {GetSysColor(COLOR_BTNFACE), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 136, 255)};
    const double spots[][2] = {{0.05, 0.05}, {0.95, 0.05}, {0.5, 0.5}, {0.05, 0.95}, {0.95, 0.95}, {0.3, 0.7}};
    std::vector<Probe> probes;
    for (const auto& spot : spots) {
        // Near each spot, the first pixel that is told apart clearly.
        for (int step = 0; step < 400; ++step) {
            const int x = static_cast<int>(spot[0] * picture.width) + (step % 20) * 3;
            const int y = static_cast<int>(spot[1] * picture.height) + (step / 20) * 3;
            if (x >= picture.width || y >= picture.height) continue;
            const unsigned char* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            const COLORREF c = RGB(p[0], p[1], p[2]);
            if (std::all_of(std::begin(others), std::end(others), [&](COLORREF o) { return distance(c, o) > 48; })) {
                probes.push_back({{x, y}, c});
                break;
            }
        }
    }
    return probes;
}

// Reads the screen as the user sees it (what the X server shows), one pixel at each probe.
bool probesShown(const std::vector<Probe>& probes) {
    ScreenDc screen;
    UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 1;
    bi.bmiHeader.biHeight = 1;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    UniqueBitmap pixel(CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!memory || !pixel) return false;
    SelectGuard keep(memory.get(), pixel.get());
    bool all = keep.ok();
    for (const Probe& p : probes) {
        if (!all) break;
        BitBlt(memory.get(), 0, 0, 1, 1, screen.get(), p.at.x, p.at.y, SRCCOPY);
        GdiFlush();
        const auto* bgra = static_cast<const unsigned char*>(bits);
        all = distance(RGB(bgra[2], bgra[1], bgra[0]), p.want) <= kColourTolerance;
    }
    return all;
}

bool coversScreen(HWND hwnd) {
    RECT r;
    return (GetWindowLongA(hwnd, GWL_STYLE) & WS_POPUP) && GetWindowRect(hwnd, &r) && r.left == 0 && r.top == 0 &&
           r.right == GetSystemMetrics(SM_CXSCREEN) && r.bottom == GetSystemMetrics(SM_CYSCREEN);
}

// Wine 8 answers GetProcessMemoryInfo for another process with zeros, so memory is read where Wine's
// processes live: each is a Linux process, whose /proc entry (drive Z:) names the Windows command line.
// The kernel's high-water mark of the resident set, reset just before the click, is the exact peak,
// not a sample: it counts private, shared and file pages alike, so it bounds the private memory from above.
class LinuxProcess {
public:
    bool find(const std::string& program) {
        WIN32_FIND_DATAA entry;
        UniqueFind search(FindFirstFileA("Z:\\proc\\*", &entry));
        if (!search) return false;
        do {
            if (entry.cFileName[0] < '1' || entry.cFileName[0] > '9') continue;
            const std::string folder = std::string("Z:\\proc\\") + entry.cFileName;
            // The program itself, not the launcher that names it among its arguments.
            std::string commandLine = read(folder + "\\cmdline");
            if (!commandLine.empty() && commandLine[0] == '"') commandLine.erase(0, 1);
            if (commandLine.compare(0, program.size(), program) != 0 ||
                read(folder + "\\status").find("State:\tZ") != std::string::npos) {
                continue;
            }
            folder_ = folder;
        } while (folder_.empty() && FindNextFileA(search.get(), &entry));
        return !folder_.empty();
    }

    // Sets the high-water mark to the resident set now, and returns that.
    double resetPeak() const {
        UniqueFile file(CreateFileA((folder_ + "\\clear_refs").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    0, nullptr));
        if (!file) return -1;
        DWORD written = 0;
        const bool ok = WriteFile(file.get(), "5", 1, &written, nullptr) && written == 1;
        return ok ? field("VmRSS:") : -1;
    }
    double peak() const { return field("VmHWM:"); }

private:
    static std::string read(const std::string& path) {
        std::string text;
        UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!file) return text;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
        return text;
    }
    // A "Name:   1234 kB" line of the status file, in bytes; -1 when it cannot be read.
    double field(const char* name) const {
        const std::string status = read(folder_ + "\\status");
        const size_t at = status.find(name);
        if (at == std::string::npos) return -1;
        return 1024.0 * std::atof(status.c_str() + at + std::strlen(name));
    }

    std::string folder_;
};

struct PreviewTiming {
    double ms = 0;
    double peakBytes = 0;  // the resident set's peak above the resident set at the click
};

// Starts the program, waits for its window, hands it the picture (the program: typed into 编辑框7 as a
// user would; the reference: on its command line), lets it settle, then clicks the button and waits
// until the screen shows the picture at every probe. Memory is read at every poll.
bool timePreview(const std::string& program, bool ours, const std::string& picture, const std::vector<Probe>& probes,
                 PreviewTiming& timing, std::string& error) {
    Run run;
    if (!run.start(program, ours ? "" : picture, error)) return false;
    HWND main = nullptr;
    if (!run.waitFor([&] { return (main = visibleWindow(run.pid())) != nullptr; }, error)) return false;
    HWND button = nullptr;
    if (ours) {
        button = GetDlgItem(main, static_cast<int>(ControlId::按钮3));
        HWND path = GetDlgItem(main, static_cast<int>(ControlId::编辑框7));
        if (path == nullptr || SendMessageA(path, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(picture.c_str())) != TRUE) {
            error = "has no path box to take the picture";
            return false;
        }
    } else {
        button = FindWindowExA(main, nullptr, "Button", nullptr);
    }
    if (button == nullptr) {
        error = "has no preview button";
        return false;
    }
    // Whatever start-up left to do (the first paint, deferred work) is done before the click.
    Sleep(kSettleMs);
    LinuxProcess unix;
    const double before = unix.find(program) ? unix.resetPeak() : -1;
    if (before < 0) {
        error = "has no readable /proc entry for its memory";
        return false;
    }
    const LARGE_INTEGER clicked = now();
    LARGE_INTEGER drawn{};
    PostMessageA(button, BM_CLICK, 0, 0);
    const bool ok = run.waitFor(
        [&] {
            const HWND preview = visibleWindow(run.pid(), coversScreen);
            return preview != nullptr && probesShown(probes);
        },
        error, [&] { drawn = now(); });
    if (!ok) return false;
    timing.ms = elapsedMs(clicked, drawn);
    // What is still being drawn or freed right after the picture shows counts too.
    Sleep(200);
    timing.peakBytes = unix.peak() - before;
    return true;
}

bool runPreview(const std::string& program, const std::string& reference, const std::string& picture, int rounds) {
    const Decoded decoded = decodeJpegFile(picture);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    std::printf("\nthe preview: click to the picture on the screen, %d rounds in turns, screen %d x %d\n",
                rounds, screenWidth, screenHeight);
    if (decoded.width != screenWidth || decoded.height != screenHeight) {
        std::fprintf(stderr, "startup_launcher: the picture is %d x %d; the preview is measured on a screen of "
                             "the picture's size\n", decoded.width, decoded.height);
        return false;
    }
    const std::vector<Probe> probes = chooseProbes(decoded);
    if (probes.size() < 4) {
        std::fprintf(stderr, "startup_launcher: the picture has too few points that tell it apart\n");
        return false;
    }
    std::printf("pixels checked at");
    for (const Probe& p : probes) std::printf(" (%ld, %ld)", p.at.x, p.at.y);
    std::printf("\n\n");

    const std::string paths[2] = {program, reference};
    const std::string names[2] = {fileName(program), fileName(reference)};
    std::vector<double> times[2], peaks[2];
    for (int round = 0; round <= rounds; ++round) {
        for (int which = 0; which < 2; ++which) {
            PreviewTiming timing;
            std::string error;
            if (!timePreview(paths[which], which == 0, picture, probes, timing, error)) {
                std::fprintf(stderr, "startup_launcher: %s %s\n", names[which].c_str(), error.c_str());
                return false;
            }
            if (round == 0) {
                std::printf("warm-up   %-22s %8.1f ms (discarded)\n", names[which].c_str(), timing.ms);
            } else {
                times[which].push_back(timing.ms);
                peaks[which].push_back(timing.peakBytes);
            }
        }
        if (round == 0) {
            std::printf("\nround %28s %28s\n", names[0].c_str(), names[1].c_str());
        } else {
            std::printf("%5d %13.1f ms %8.2f MiB %13.1f ms %8.2f MiB\n", round, times[0].back(),
                        peaks[0].back() / 1048576.0, times[1].back(), peaks[1].back() / 1048576.0);
        }
        std::fflush(stdout);
    }
    double medians[2], worstPeak[2];
    for (int which = 0; which < 2; ++which) {
        medians[which] = median(times[which]);
        worstPeak[which] = *std::max_element(peaks[which].begin(), peaks[which].end());
        const auto range = std::minmax_element(times[which].begin(), times[which].end());
        std::printf("%-22s median %6.1f ms, min %6.1f ms, max %6.1f ms, highest peak %.2f MiB\n",
                    names[which].c_str(), medians[which], *range.first, *range.second, worstPeak[which] / 1048576.0);
    }
    const double ratio = medians[0] / medians[1];
    std::printf("\npreview latency %s / %s: %.2f (target <= %.2f): %s\n", names[0].c_str(), names[1].c_str(), ratio,
                kPreviewRatioLimit, verdict(ratio <= kPreviewRatioLimit).c_str());

    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    GetFileAttributesExA(picture.c_str(), GetFileExInfoStandard, &attributes);
    const double screenBitmap = 4.0 * screenWidth * screenHeight;
    const double decodedPicture = static_cast<double>(((decoded.width * 3 + 3) & ~3)) * decoded.height;
    const double budget = 2 * (screenBitmap + decodedPicture) + attributes.nFileSizeLow;
    std::printf("preview peak memory of %s: %.2f MiB (target <= 2 x (screen bitmap %.2f + decoded "
                "picture %.2f) + file %.2f = %.2f MiB): %s\n",
                names[0].c_str(), worstPeak[0] / 1048576.0, screenBitmap / 1048576.0, decodedPicture / 1048576.0,
                attributes.nFileSizeLow / 1048576.0, budget / 1048576.0, verdict(worstPeak[0] <= budget).c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || argc > 8) {
        std::fprintf(stderr, "usage: startup_launcher <oemdiy.exe> <bare_form.exe> <bare_window.exe> "
                             "<preview_reference.exe> <picture.jpg> [start-up rounds] [preview rounds]\n");
        return 1;
    }
    QueryPerformanceFrequency(&frequency);
    const std::string startupPaths[3] = {argv[1], argv[2], argv[3]};
    const int startupRounds = argc >= 7 ? std::atoi(argv[6]) : kDefaultStartupRounds;
    const int previewRounds = argc >= 8 ? std::atoi(argv[7]) : kDefaultPreviewRounds;
    if (startupRounds < 1 || previewRounds < 1) {
        std::fprintf(stderr, "startup_launcher: rounds must be at least 1\n");
        return 1;
    }

    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExA(argv[1], GetFileExInfoStandard, &attributes)) {
        std::fprintf(stderr, "startup_launcher: cannot read %s (error %lu)\n", argv[1], GetLastError());
        return 2;
    }
    if (!runStartup(startupPaths, startupRounds)) return 2;
    if (!runPreview(argv[1], argv[4], argv[5], previewRounds)) return 2;

    const unsigned long long size =
        (static_cast<unsigned long long>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
    const double mib = static_cast<double>(size) / (1024.0 * 1024.0);
    std::printf("\nsize of %s: %llu bytes = %.3f MiB (target <= %.2f MiB): %s\n", fileName(argv[1]).c_str(), size,
                mib, kSizeLimitMiB, verdict(mib <= kSizeLimitMiB).c_str());
    return 0;
}
