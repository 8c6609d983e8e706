#pragma once
// The windows' side of the application frame: every top-level window of the program is a FrameWindow,
// loaded into the frame's list, closed through it and taken out of it when gone. app/ implements
// WindowFrame; the windows never include app/.

#include "bound_window_win.h"

// The request closeWindow posts to the window itself (both parameters 0).
constexpr UINT kCloseRequestMessage = WM_APP + 101;

class FrameWindow : public BoundWindow {
public:
    explicit FrameWindow(WindowFrame& frame) : BoundWindow(frame) {}
    // By the time this runs, a derived class's members and handlers are gone: every derived class
    // destroys its window in its own destructor (destroyWindow), while all the window may touch exists.
    ~FrameWindow() override;

    // Keyboard pre-processing: the loop offers every message meant for this window or one of its
    // controls before translating it. True when the message was used up.
    virtual bool preTranslateMessage(const MSG& msg);

protected:
    // Creates the window (not yet visible), adds it to the frame's list and raises the created event.
    // False when Windows would not create it.
    // The caption is the program's own text.
    bool load(DWORD exStyle, const wchar_t* className, const char* caption, DWORD style, int x, int y, int width,
              int height);

    // Destroys the window if it still exists, raising onBeingDestroyed and the child controls' own
    // clean-up as a user's close would.
    void destroyWindow();

    virtual void onCreated() {}
    // WM_DESTROY, raised before anything else with the window and its controls still in place.
    virtual void onBeingDestroyed() {}
    virtual LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp);

private:
    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) final;
    void unbound() final;

    bool iconsPending_ = false;  // the class icons are yet to become the window's own (after the first paint)

    friend bool registerFrameWindowClass(const wchar_t* className, HBRUSH background);
};

// True when neither Ctrl, Shift nor Alt is held down (as the thread's keyboard state has it now).
bool noModifierKeys();

// Registers a top-level window class with the program's icon (large and small) and the arrow cursor,
// once per class name; false when Windows refuses.
bool registerFrameWindowClass(const wchar_t* className, HBRUSH background);
