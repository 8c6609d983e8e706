#pragma once
// The exit-time page: opened while the main window is destroyed, on one close in three by the seconds of
// the local clock.

constexpr const char* kExitPageAddress = "http://www.hao123.com/";

// True when `seconds` divided by 3.0 leaves a remainder of at most 1e-7 (the fmod rule).
bool exitPageDue(int seconds);

// Reads the local clock and, when the rule says so, asks the shell to open kExitPageAddress.
void openExitPage();
