#include "bound_window_win.h"

BoundWindow::~BoundWindow() {
    if (hwnd_ != nullptr && IsWindow(hwnd_)) SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
}

bool BoundWindow::registerClass(WNDCLASSEXA wc) {
    wc.cbSize = sizeof wc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpfnWndProc = wndProc;
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(wc.hInstance, wc.lpszClassName, &existing)) return true;
    return RegisterClassExA(&wc) != 0;
}

LRESULT CALLBACK BoundWindow::wndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<BoundWindow*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<BoundWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
    LRESULT result = 0;
    if (self->frame_.handlersStopped()) {
        result = DefWindowProcA(hwnd, msg, wp, lp);
    } else {
        // Nothing may unwind into user32.
        try {
            result = self->windowProc(msg, wp, lp);
        } catch (...) {
            self->frame_.handlerFailed(std::current_exception());
            result = DefWindowProcA(hwnd, msg, wp, lp);
        }
    }
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        if (!self->frame_.handlersStopped()) self->guarded([self] { self->unbound(); });
    }
    return result;
}
