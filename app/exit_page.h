#pragma once
// The exit-time page: opened while the main window is destroyed, on one close in three by the seconds of
// the local clock.

constexpr const char* kExitPageAddress = "http://www.hao123.com/";

// True when `seconds` divided by 3.0 leaves a remainder of at most 1e-7 (the fmod rule).
bool exitPageDue(int seconds);

// The shell's two ways of opening an address. A browser started by an elevated program browses with the
// administrator's rights; started by the desktop's shell (Explorer), it gets the user's.
class ExitPageShell {
public:
    virtual ~ExitPageShell() = default;
    virtual bool elevated() = 0;
    // Asks the desktop's shell to open `address`; false when any step of the way fails or the desktop has
    // not answered within a few seconds.
    virtual bool openThroughDesktop(const char* address) = 0;
    // Asks the shell in this process (ShellExecuteW); its failure is not ours to report.
    virtual void openHere(const char* address) = 0;
};

// When `seconds` says so, opens kExitPageAddress once: here when not elevated; elevated, through the
// desktop or, when that fails, not at all.
void openExitPage(int seconds, ExitPageShell& shell);

// Reads the local clock and opens the page through the system's shell when due.
void openExitPage();
