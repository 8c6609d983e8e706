#pragma once
// Process-wide facts the frame and the fatal-error road share.

struct AppState {
    bool oleInitialized = false;
    bool handlersStopped = false;  // set by fatalError: no window handler runs after it
    bool loopRunning = false;
};

AppState& appState();
