/*
 * Binds each window to its object by storing the object's address in GWLP_USERDATA, where one
 * static procedure looks it up for every message. Binding happens at WM_NCCREATE for registered
 * classes, or in subclass() for a system control. Unbinding happens at WM_NCDESTROY or in the
 * destructor, whichever comes first. Unbinding restores a subclassed control's own procedure and
 * clears the pointer, so later messages go to DefWindowProcW.
 */
#include "bound_window_win.h"

BoundWindow::~BoundWindow() {
    if (hwnd_ == nullptr || !IsWindow(hwnd_)) return;
    if (systemProc_) SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc_));
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
}

bool BoundWindow::registerClass(WNDCLASSEXW wc) {
    wc.cbSize = sizeof wc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpfnWndProc = wndProc;
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class that is already registered counts as success, so many objects can share one class
    // name.
    if (GetClassInfoExW(wc.hInstance, wc.lpszClassName, &existing)) return true;
    return RegisterClassExW(&wc) != 0;
}

bool BoundWindow::subclass(HWND hwnd) {
    hwnd_ = hwnd;
    // The pointer is stored before the procedure is swapped, so the first message through wndProc
    // finds the object.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    systemProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wndProc)));
    // A null previous procedure means the swap failed, so the binding is undone.
    if (systemProc_ != nullptr) return true;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
    return false;
}

LRESULT BoundWindow::defaultProc(UINT msg, WPARAM wp, LPARAM lp) {
    return systemProc_ ? CallWindowProcW(systemProc_, hwnd_, msg, wp, lp) : DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK BoundWindow::wndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<BoundWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<BoundWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE, or after unbinding, find no object.
    if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
    LRESULT result = 0;
    if (self->frame_.handlersStopped()) {
        result = self->defaultProc(msg, wp, lp);
    } else {
        // Nothing may unwind into user32.
        try {
            result = self->windowProc(msg, wp, lp);
        } catch (...) {
            self->frame_.handlerFailed(std::current_exception());
            result = self->defaultProc(msg, wp, lp);
        }
    }
    // Runs after the handler, so the derived class handles WM_NCDESTROY while still bound.
    if (msg == WM_NCDESTROY) {
        if (self->systemProc_) SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self->systemProc_));
        self->systemProc_ = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        // unbound runs last, after every field has been cleared, and nothing below it uses self.
        if (!self->frame_.handlersStopped()) self->guarded([self] { self->unbound(); });
    }
    return result;
}
