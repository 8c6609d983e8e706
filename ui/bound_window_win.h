#pragma once
// The binding between a window and the C++ object behind it, the one window procedure of the program: the
// object is bound at WM_NCCREATE (its address is the creation parameter) or, for a system control we
// extend, when it subclasses the window; every message reaches it behind one exception barrier, and it is
// unbound at WM_NCDESTROY. Whatever escapes a handler
// goes to the application frame, which ends the program with the fatal error box; app/ implements
// WindowFrame, and the windows never include app/.

#include <exception>

#include "win32.h"

class FrameWindow;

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
    // A handler of ours let `failure` escape (OutOfMemory or anything else). The program's frame shows the
    // fatal error box and does not return.
    virtual void handlerFailed(std::exception_ptr failure) noexcept = 0;
};

class BoundWindow {
public:
    BoundWindow(const BoundWindow&) = delete;
    BoundWindow& operator=(const BoundWindow&) = delete;

    HWND hwnd() const { return hwnd_; }

protected:
    explicit BoundWindow(WindowFrame& frame) : frame_(frame) {}
    // A window that outlives its object (normally it goes first) must not reach it any more.
    virtual ~BoundWindow();

    // Registers a class of ours, once per name, with the one window procedure; the caller fills in all
    // but the procedure and the instance. False when Windows refuses.
    static bool registerClass(WNDCLASSEXW wc);

    // Binds an existing window of a system class, whose own procedure then answers through defaultProc.
    // False when Windows refuses.
    bool subclass(HWND hwnd);
    // What the window's class does with a message: DefWindowProcW for our classes, the system class's
    // procedure for a subclassed control.
    LRESULT defaultProc(UINT msg, WPARAM wp, LPARAM lp);

    // Runs a handler of ours that no window procedure calls (a created event) behind the same barrier.
    template <class Handler>
    void guarded(Handler&& handler) noexcept {
        try {
            handler();
        } catch (...) {
            frame_.handlerFailed(std::current_exception());
        }
    }

    // Every message but the binding's own work; defaultProc is the derived class's to call.
    virtual LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) = 0;
    // After WM_NCDESTROY has been handled and the object unbound (hwnd() is null again).
    virtual void unbound() {}

    WindowFrame& frame_;
    HWND hwnd_ = nullptr;

private:
    static LRESULT CALLBACK wndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    WNDPROC systemProc_ = nullptr;  // a subclassed control's own procedure
};
