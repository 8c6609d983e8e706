#pragma once
// The system's side of the exit page: the process token and the shell, reached through COM (the desktop)
// or shell32 (this process). Needs OLE initialised on the calling thread.

#include "exit_page.h"

class WinExitPageShell : public ExitPageShell {
public:
    bool elevated() override;
    bool openThroughDesktop(const char* address) override;
    void openHere(const char* address) override;
};
