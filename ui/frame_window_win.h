#pragma once
// The windows' side of the application frame: every top-level window of the program is a FrameWindow,
// loaded into the frame's list, closed through it and taken out of it when gone. app/ implements
// WindowFrame; the windows never include app/.

#include "win32.h"

class FrameWindow;

// The request closeWindow posts to the window itself (both parameters 0).
constexpr UINT kCloseRequestMessage = WM_APP + 101;

class WindowFrame {
public:
    virtual ~WindowFrame() = default;
    virtual void windowLoaded(FrameWindow& window) = 0;
    // Called once the window has gone (WM_NCDESTROY); the frame quits its loop after the last one.
    virtual void windowGone(FrameWindow& window) = 0;
    // Queues the window's destruction behind the current message; returns at once.
    virtual void closeWindow(FrameWindow& window) = 0;
    virtual bool closeRequested(const FrameWindow& window) const = 0;
    // Handling the posted request: true (and the request cleared) when it still stands.
    virtual bool takeCloseRequest(FrameWindow& window) = 0;
    // After a fatal error no handler of ours may run.
    virtual bool handlersStopped() const = 0;
};

class FrameWindow {
public:
    explicit FrameWindow(WindowFrame& frame) : frame_(frame) {}
    FrameWindow(const FrameWindow&) = delete;
    FrameWindow& operator=(const FrameWindow&) = delete;
    // By the time this runs, a derived class's members and handlers are gone: every derived class
    // destroys its window in its own destructor (destroyWindow), while all the window may touch exists.
    virtual ~FrameWindow();

    HWND hwnd() const { return hwnd_; }

    // Keyboard pre-processing: the loop offers every message meant for this window or one of its
    // controls before translating it. True when the message was used up.
    virtual bool preTranslateMessage(const MSG& msg);

protected:
    // Creates the window (not yet visible), adds it to the frame's list and raises the created event.
    // False when Windows would not create it.
    bool load(DWORD exStyle, const char* className, const char* caption, DWORD style, int x, int y, int width,
              int height);

    // Destroys the window if it still exists, raising onBeingDestroyed and the child controls' own
    // clean-up as a user's close would.
    void destroyWindow();

    virtual void onCreated() {}
    // WM_DESTROY, raised before anything else with the window and its controls still in place.
    virtual void onBeingDestroyed() {}
    virtual LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp);

    WindowFrame& frame_;
    HWND hwnd_ = nullptr;

private:
    bool iconsPending_ = false;  // the class icons are yet to become the window's own (after the first paint)

public:
    static LRESULT CALLBACK wndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
};

// True when neither Ctrl, Shift nor Alt is held down (as the thread's keyboard state has it now).
bool noModifierKeys();

// Registers a top-level window class with the program's icon (large and small) and the arrow cursor,
// once per class name; false when Windows refuses.
bool registerFrameWindowClass(const char* className, HBRUSH background);
