#pragma once
// The system's side of the exit page: the process token and the shell, reached through COM (the desktop,
// from a thread of its own) or shell32 (this process, which needs OLE initialised on the calling thread).

#include "exit_page.h"

class WinExitPageShell : public ExitPageShell {
public:
    // How long the closing window waits for the desktop's shell before it goes on without it.
    static constexpr unsigned long kDesktopWaitMs = 3000;

    bool elevated() override;
    // The calls into Explorer run on a worker thread in an apartment of its own, and the caller waits for
    // it without handling messages: a window being destroyed is never re-entered, and a hung Explorer
    // costs kDesktopWaitMs. A worker still waiting then is left to finish, or to end with the process.
    bool openThroughDesktop(const char* address) override;
    void openHere(const char* address) override;
};
