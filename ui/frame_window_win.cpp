#include "frame_window_win.h"

#include "text_win.h"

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

bool FrameWindow::load(DWORD exStyle, const wchar_t* className, const char* caption, DWORD style, int x, int y,
                       int width, int height) {
    HWND hwnd = CreateWindowExW(exStyle, className, toWide(caption).c_str(), style, x, y, width, height, nullptr,
                                nullptr, GetModuleHandleW(nullptr), static_cast<BoundWindow*>(this));
    if (hwnd == nullptr) return false;
    // The class icons also become the window's own, so that WM_GETICON (the taskbar, Alt+Tab) finds them
    // too, but only once the window has been painted: the caption and the taskbar show the class icons
    // meanwhile, and under Wine each WM_SETICON converts the icon for the X server again, a few
    // milliseconds the user would otherwise wait for the window.
    iconsPending_ = true;
    frame_.windowLoaded(*this);
    guarded([this] { onCreated(); });
    return true;
}

LRESULT FrameWindow::handleMessage(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd_, msg, wp, lp); }

LRESULT FrameWindow::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case kCloseRequestMessage:
        // A second request finds the first one's work done and is ignored.
        if (frame_.takeCloseRequest(*this)) DestroyWindow(hwnd_);
        return 0;
    case WM_TIMER:
        if (wp != kSetIconsTimer) return handleMessage(msg, wp, lp);
        KillTimer(hwnd_, kSetIconsTimer);
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, GetClassLongPtrW(hwnd_, GCLP_HICON));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, GetClassLongPtrW(hwnd_, GCLP_HICONSM));
        return 0;
    case WM_PAINT: {
        const LRESULT result = handleMessage(msg, wp, lp);
        if (iconsPending_) {
            iconsPending_ = false;
            SetTimer(hwnd_, kSetIconsTimer, kSetIconsDelayMs, nullptr);
        }
        return result;
    }
    case WM_DESTROY:
        onBeingDestroyed();
        return handleMessage(msg, wp, lp);
    default:
        return handleMessage(msg, wp, lp);
    }
}

void FrameWindow::unbound() { frame_.windowGone(*this); }

bool noModifierKeys() {
    return GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0;
}

bool registerFrameWindowClass(const wchar_t* className, HBRUSH background) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    // Shared icons belong to the system's cache: nothing to destroy when the windows go.
    wc.hIcon = static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_SHARED));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    return FrameWindow::registerClass(wc);
}
