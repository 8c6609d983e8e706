#pragma once
// One owner for every handle the windows create: move-only, so no copy releases twice. Stock objects
// (DEFAULT_GUI_FONT, system colour brushes) are borrowed and never wrapped.

#include "win32.h"

template <typename H, typename Close>
class Unique {
public:
    explicit Unique(H h = H{}) : h_(h) {}
    Unique(Unique&& o) noexcept : h_(o.release()) {}
    Unique& operator=(Unique&& o) noexcept {
        reset(o.release());
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    ~Unique() { reset(); }
    H get() const { return h_; }
    explicit operator bool() const { return h_ != H{}; }
    H release() {
        H h = h_;
        h_ = H{};
        return h;
    }
    void reset(H h = H{}) {
        if (h_) Close{}(h_);
        h_ = h;
    }

private:
    H h_;
};

struct DeleteGdi {
    void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct DeleteDc {
    void operator()(HDC h) const { DeleteDC(h); }
};

using UniqueBitmap = Unique<HBITMAP, DeleteGdi>;
using UniqueBrush = Unique<HBRUSH, DeleteGdi>;
using UniqueMemoryDc = Unique<HDC, DeleteDc>;

// Selects an object into a DC and selects the previous one back on scope exit. Declare it after the
// object and the DC, so that it dies first and the object leaves the DC before it is deleted.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
    ~SelectGuard() {
        if (old_ != nullptr && old_ != HGDI_ERROR) SelectObject(dc_, old_);
    }

private:
    HDC dc_;
    HGDIOBJ old_;
};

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
