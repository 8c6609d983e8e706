#pragma once
// AppFrame owns the process's windows: the list of loaded windows with their close requests, the one
// event loop with its keyboard pre-processing, and the quit once the last window has gone.

#include <vector>

#include "frame_window_win.h"

class AppFrame : public WindowFrame {
public:
    void windowLoaded(FrameWindow& window) override;
    void windowGone(FrameWindow& window) override;
    void closeWindow(FrameWindow& window) override;
    bool closeRequested(const FrameWindow& window) const override;
    bool takeCloseRequest(FrameWindow& window) override;
    bool handlersStopped() const override;

    // Sets loopRunning and, while a loaded window still exists, runs the loop until WM_QUIT. Returns the
    // quit code (0 as well when the loop was skipped).
    int run();

    size_t loadedCount() const { return loaded_.size(); }

private:
    struct Loaded {
        FrameWindow* window;
        bool closeRequested;
    };
    Loaded* find(const FrameWindow& window);
    const Loaded* find(const FrameWindow& window) const;
    bool preTranslate(const MSG& msg);

    std::vector<Loaded> loaded_;  // in loading order
};
