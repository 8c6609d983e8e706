#pragma once
// What the end-to-end driver needs to work a running oemdiy.exe from the outside: starting and ending
// it, finding its windows and controls, real keyboard and mouse input, screen captures, and the picture
// files it is given to choose.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "control_id.h"
#include "win32.h"

// One run of oemdiy.exe. The destructor ends a run that is still going (after a failed test).
class Program {
public:
    // urlLog: where the stand-in browser records the exit page of this run; exe: a copy of the program
    // somewhere else, for the runs that care what lies beside it.
    explicit Program(const std::string& urlLog, const std::string& exe = OEMDIY_EXE);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return process_ != nullptr; }
    DWORD pid() const { return pid_; }
    // The main window once it is shown with the focus inside; nullptr after the timeout.
    HWND waitForMainWindow(DWORD timeoutMs = 20000);
    HWND mainWindow() const { return main_; }
    DWORD uiThread() const;
    // The exit code, or STILL_ACTIVE when the program has not ended within the time.
    DWORD waitForExit(DWORD timeoutMs);
    bool running() const;

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
    HWND main_ = nullptr;
};

// The lines the stand-in browser wrote to `log`, without line ends.
std::vector<std::string> recordedPages(const std::string& log);
// The browser runs after the program asked the shell: waits for it to write (or, when no page is
// expected, a little), then for a second page that should not come.
std::vector<std::string> pagesAfterExit(const std::string& log, bool expectOne);
// The exit page was opened exactly once, by the shell that matches the program's rights: elevated, by
// another process than the program (Explorer, or one it started), so that the browser does not inherit the
// administrator's rights; otherwise by the program itself. checkOpener false: only reports the opener.
void expectPageOpenedOnce(const std::string& log, DWORD programPid, bool checkOpener = true);

std::string windowText(HWND hwnd);
std::string className(HWND hwnd);
// Visible top-level windows of the process that match, in Z order.
std::vector<HWND> topLevelWindows(DWORD pid, const std::function<bool(HWND)>& match = nullptr);
// Sleeps while answering whatever the program sends to the driver's own windows.
void pumpingSleep(DWORD ms);
// Polls until `find` returns a window (or until the timeout), pumping nothing of ours.
HWND waitFor(const std::function<HWND()>& find, DWORD timeoutMs);
bool waitUntil(const std::function<bool()>& done, DWORD timeoutMs);
std::vector<HWND> childWindows(HWND parent);  // all descendants
RECT rectInParentClient(HWND child);
RECT screenRect(HWND hwnd);
// The window with the keyboard focus on the program's UI thread.
HWND focusOf(DWORD thread);

// Real input through SendInput, as from the keyboard and the mouse, to the foreground window.
void bringToFront(HWND hwnd);
void pressKey(WORD vk, bool shift = false, bool ctrl = false, bool alt = false);
void typeText(const std::string& text);  // ANSI code page text, typed as Unicode characters
void clickCentre(HWND hwnd);

// Waits until the local clock shows a second s with s % 3 == residue, early in that second.
void waitForSecondResidue(int residue);

// Screen captures as 32-bit BGRA, top-down.
struct Capture {
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
    COLORREF at(int x, int y) const;
};
Capture captureScreen(const RECT& r);
bool writePng(const Capture& c, const std::string& path);

// How much an icon drawn on the capture's own background differs from the capture (sum of channel
// differences); the smallest one is the icon on show.
uint64_t iconDistance(const Capture& shown, HICON icon);

// Picture files: a 24-bit BMP of one colour, a JPEG whose left half and right half differ.
std::vector<uint8_t> makeBmp(int width, int height, COLORREF colour);
bool writeTwoColourJpeg(const std::string& path, int width, int height, COLORREF left, COLORREF right);

std::string backslashes(std::string path);

// The form's own controls by name, found among the main window's descendants.
std::map<ControlId, HWND> controlsOf(HWND main);

// A message box: a dialog with no field or list of its own (unlike the open-file dialog).
bool isMessageBox(HWND h);
struct SeenBox {
    std::string text, caption;
    std::vector<std::string> buttons;
    HWND owner = nullptr;
    bool mainEnabled = true;
    bool informationIcon = false;
    bool warningIcon = false;
};
// Waits for the program's message box, reads it, answers OK with the keyboard and waits until it has gone.
SeenBox answerMessageBox(Program& program);
void expectInformationBox(Program& program, const std::string& text, const std::string& caption);

// The open-file dialog's file-name field, or nullptr when `dialog` is not the open-file dialog.
HWND openDialogField(HWND dialog);
HWND waitForOpenDialog(Program& program);
struct SeenDialog {
    HWND owner = nullptr;
    bool mainEnabled = true;
    std::string initialName;
};
// Answers the open-file dialog: types `path` into its file-name field and presses Enter, presses Enter
// alone for kOpenAtOnce, or cancels with Esc when `path` is empty.
extern const std::string kOpenAtOnce;
SeenDialog answerOpenDialog(Program& program, const std::string& path);

// The preview: the program's one popup window without a caption.
bool isPreview(HWND h);
// The program's preview once it shows, or nullptr after `timeoutMs`.
HWND waitForPreview(Program& program, DWORD timeoutMs = 5000);
