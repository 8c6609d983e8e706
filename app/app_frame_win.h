#pragma once
// AppFrame owns the process: what start-up acquires and the orderly end releases, the list of loaded
// windows with their close requests, the one event loop with its keyboard pre-processing, the quit once the
// last window has gone, and the fatal error road that every failure of a handler ends on.

#include <exception>
#include <vector>

#include "frame_window_win.h"

class AppFrame : public WindowFrame {
public:
    AppFrame() = default;
    // The orderly end: releases what start() acquired.
    ~AppFrame() override;

    // Start-up before the first window: the process error mode, OLE, the executable's folder as the current
    // directory, and the UI thread.
    void start();

    void windowLoaded(FrameWindow& window) override;
    void windowGone(FrameWindow& window) override;
    void closeWindow(FrameWindow& window) override;
    bool closeRequested(const FrameWindow& window) const override;
    bool takeCloseRequest(FrameWindow& window) override;
    bool handlersStopped() const override { return handlersStopped_; }
    // The one barrier's end: the fatal error box with the failure's message (the memory message, with its
    // byte count, for OutOfMemory).
    void handlerFailed(std::exception_ptr failure) noexcept override;

    // Shows the fatal error box, releases what start-up acquired and ends the process with exit code -1.
    [[noreturn]] void fatalError(const char* message, int code) noexcept;

    // From now on no window handler of ours runs: the fatal error box pumps messages for our windows too.
    void stopHandlers() { handlersStopped_ = true; }

    // Sets loopRunning and, while a loaded window still exists, runs the loop until WM_QUIT. Returns the
    // quit code (0 as well when the loop was skipped).
    int run();

    size_t loadedCount() const { return loaded_.size(); }
    bool loopRunning() const { return loopRunning_; }
    unsigned long uiThread() const { return uiThread_; }

private:
    struct Loaded {
        FrameWindow* window;
        bool closeRequested;
    };
    Loaded* find(const FrameWindow& window);
    const Loaded* find(const FrameWindow& window) const;
    bool preTranslate(const MSG& msg);
    void release() noexcept;

    std::vector<Loaded> loaded_;  // in loading order
    bool oleInitialized_ = false;
    bool handlersStopped_ = false;
    bool loopRunning_ = false;  // set just before the event loop starts, never cleared
    unsigned long uiThread_ = 0;  // every window, dialog and box lives on this thread
};
