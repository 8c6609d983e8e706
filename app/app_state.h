#pragma once
// Process-wide facts the frame and the fatal-error road share.

struct AppState {
    bool oleInitialized = false;
    bool handlersStopped = false;  // set by fatalError: no window handler runs after it
    bool loopRunning = false;      // set just before the event loop starts, never cleared
    unsigned long uiThread = 0;    // every window, dialog and box lives on this thread
};

AppState& appState();
