#include "app_frame_win.h"

#include <algorithm>

#include "app_state.h"

AppFrame::Loaded* AppFrame::find(const FrameWindow& window) {
    for (Loaded& l : loaded_) {
        if (l.window == &window) return &l;
    }
    return nullptr;
}

const AppFrame::Loaded* AppFrame::find(const FrameWindow& window) const {
    return const_cast<AppFrame*>(this)->find(window);
}

void AppFrame::windowLoaded(FrameWindow& window) {
    if (find(window) == nullptr) loaded_.push_back({&window, false});
}

void AppFrame::windowGone(FrameWindow& window) {
    loaded_.erase(std::remove_if(loaded_.begin(), loaded_.end(), [&](const Loaded& l) { return l.window == &window; }),
                  loaded_.end());
    if (loaded_.empty() && appState().loopRunning) PostQuitMessage(0);
}

void AppFrame::closeWindow(FrameWindow& window) {
    Loaded* l = find(window);
    if (l == nullptr || window.hwnd() == nullptr) return;
    l->closeRequested = true;
    PostMessageA(window.hwnd(), kCloseRequestMessage, 0, 0);
}

bool AppFrame::closeRequested(const FrameWindow& window) const {
    const Loaded* l = find(window);
    return l != nullptr && l->closeRequested;
}

bool AppFrame::takeCloseRequest(FrameWindow& window) {
    Loaded* l = find(window);
    if (l == nullptr || !l->closeRequested) return false;
    l->closeRequested = false;
    return true;
}

bool AppFrame::handlersStopped() const { return appState().handlersStopped; }

bool AppFrame::preTranslate(const MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || msg.hwnd == nullptr) return false;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    for (const Loaded& l : loaded_) {
        if (l.window->hwnd() == root) return l.window->preTranslateMessage(msg);
    }
    return false;
}

int AppFrame::run() {
    appState().loopRunning = true;
    const bool anyLeft =
        std::any_of(loaded_.begin(), loaded_.end(), [](const Loaded& l) { return l.window->hwnd() && IsWindow(l.window->hwnd()); });
    if (!anyLeft) return 0;
    MSG msg;
    for (;;) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        if (!appState().handlersStopped && preTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}
