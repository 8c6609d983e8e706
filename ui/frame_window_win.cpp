#include "frame_window_win.h"

#include <exception>

#include "fatal_error.h"

namespace {
// Started by the window's first paint; when it fires, the class icons become the window's own. A timer
// rather than a posted message: Wine hands a painted window to the X server only once the thread waits for
// messages, and a posted message would be handled before that wait. The id stays clear of the windows' own.
constexpr UINT_PTR kSetIconsTimer = 0x1C0;
constexpr UINT kSetIconsDelayMs = 100;
}  // namespace

FrameWindow::~FrameWindow() { destroyWindow(); }

void FrameWindow::destroyWindow() {
    if (hwnd_ != nullptr && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

bool FrameWindow::preTranslateMessage(const MSG&) { return false; }

bool FrameWindow::load(DWORD exStyle, const char* className, const char* caption, DWORD style, int x, int y,
                       int width, int height) {
    HWND hwnd = CreateWindowExA(exStyle, className, caption, style, x, y, width, height, nullptr, nullptr,
                                GetModuleHandleA(nullptr), this);
    if (hwnd == nullptr) return false;
    // The class icons also become the window's own, so that WM_GETICON (the taskbar, Alt+Tab) finds them
    // too, but only once the window has been painted: the caption and the taskbar show the class icons
    // meanwhile, and under Wine each WM_SETICON converts the icon for the X server again, a few
    // milliseconds the user would otherwise wait for the window.
    iconsPending_ = true;
    frame_.windowLoaded(*this);
    onCreated();
    return true;
}

LRESULT FrameWindow::handleMessage(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd_, msg, wp, lp); }

LRESULT CALLBACK FrameWindow::wndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<FrameWindow*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<FrameWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self == nullptr || self->frame_.handlersStopped()) return DefWindowProcA(hwnd, msg, wp, lp);

    LRESULT result = 0;
    try {
        switch (msg) {
        case kCloseRequestMessage:
            // A second request finds the first one's work done and is ignored.
            if (self->frame_.takeCloseRequest(*self)) DestroyWindow(hwnd);
            return 0;
        case WM_TIMER:
            if (wp != kSetIconsTimer) {
                result = self->handleMessage(msg, wp, lp);
                break;
            }
            KillTimer(hwnd, kSetIconsTimer);
            SendMessageA(hwnd, WM_SETICON, ICON_BIG, GetClassLongPtrA(hwnd, GCLP_HICON));
            SendMessageA(hwnd, WM_SETICON, ICON_SMALL, GetClassLongPtrA(hwnd, GCLP_HICONSM));
            return 0;
        case WM_PAINT:
            result = self->handleMessage(msg, wp, lp);
            if (self->iconsPending_) {
                self->iconsPending_ = false;
                SetTimer(hwnd, kSetIconsTimer, kSetIconsDelayMs, nullptr);
            }
            break;
        case WM_DESTROY:
            self->onBeingDestroyed();
            result = self->handleMessage(msg, wp, lp);
            break;
        default:
            result = self->handleMessage(msg, wp, lp);
            break;
        }
    } catch (const std::exception& e) {
        // Nothing may unwind into user32. Allocations whose size is known report it where they happen;
        // whatever else escapes a handler ends here, on the one error road.
        fatalError(e.what(), 0);
    }
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->frame_.windowGone(*self);
    }
    return result;
}

bool noModifierKeys() {
    return GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0;
}

bool registerFrameWindowClass(const char* className, HBRUSH background) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(instance, className, &existing)) return true;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FrameWindow::wndProc;
    wc.hInstance = instance;
    // Shared icons belong to the system's cache: nothing to destroy when the windows go.
    wc.hIcon = static_cast<HICON>(LoadImageA(instance, "DEFAULT_ICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_SHARED));
    wc.hIconSm = static_cast<HICON>(LoadImageA(instance, "DEFAULT_ICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    return RegisterClassExA(&wc) != 0;
}
