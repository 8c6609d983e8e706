#pragma once
// The handle owners of the windows: the GDI ones are shared with the picture code; painting scopes and
// timers are the windows' own. Stock objects (DEFAULT_GUI_FONT, system colour brushes) are borrowed and
// never wrapped.

#include "pictures/gdi_handles_win.h"
#include "win32.h"

// BeginPaint/EndPaint as a scope.
class PaintScope {
public:
    explicit PaintScope(HWND hwnd) : hwnd_(hwnd) { dc_ = BeginPaint(hwnd, &ps_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() { EndPaint(hwnd_, &ps_); }
    HDC dc() const { return dc_; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

// A window timer that is killed when its owner goes, or earlier by stop().
class WindowTimer {
public:
    WindowTimer() = default;
    WindowTimer(const WindowTimer&) = delete;
    WindowTimer& operator=(const WindowTimer&) = delete;
    ~WindowTimer() { stop(); }
    void start(HWND hwnd, UINT_PTR id, UINT ms) {
        stop();
        if (SetTimer(hwnd, id, ms, nullptr) != 0) {
            hwnd_ = hwnd;
            id_ = id;
        }
    }
    void stop() {
        if (hwnd_ != nullptr) KillTimer(hwnd_, id_);
        hwnd_ = nullptr;
    }
    bool running() const { return hwnd_ != nullptr; }

private:
    HWND hwnd_ = nullptr;
    UINT_PTR id_ = 0;
};
