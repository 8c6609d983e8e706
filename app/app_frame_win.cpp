#include "app_frame_win.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "fatal_error.h"
#include "text_win.h"

#include <ole2.h>

namespace {

// Only a relative path typed into a path box depends on this; every path of our own is absolute.
void enterExecutableFolder() {
    // In UTF-16: the folder is named by the user, in any language.
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    std::wstring folder(path, n);
    const size_t cut = folder.find_last_of(L'\\');
    if (cut == std::wstring::npos) return;
    folder.resize(cut);
    SetCurrentDirectoryW(folder.c_str());
}

}  // namespace

AppFrame::~AppFrame() { release(); }

void AppFrame::start() {
    // Windows must never put up its own box about an empty drive while the open-file dialog looks at it.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    OleInitialize(nullptr);
    oleInitialized_ = true;
    enterExecutableFolder();
    uiThread_ = GetCurrentThreadId();
}

void AppFrame::release() noexcept {
    if (oleInitialized_) OleUninitialize();
    oleInitialized_ = false;
}

void AppFrame::handlerFailed(std::exception_ptr failure) noexcept {
    fatalError(failureMessage(failure).data(), 0);
}

void AppFrame::fatalError(const char* message, int code) noexcept {
    stopHandlers();
    const FatalText text = fatalErrorText(message, code);
    // Converted into buffers on the stack: memory may be what ran out. A code page 936 byte never gives
    // more than one UTF-16 unit, so the text always fits.
    wchar_t wideText[std::tuple_size<FatalText>::value];
    wchar_t caption[8];
    toWide(text.data(), wideText, std::size(wideText));
    toWide("错误", caption, std::size(caption));
    MessageBoxW(nullptr, wideText, caption, MB_ICONERROR);
    release();
    ExitProcess(static_cast<UINT>(-1));
}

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
    if (loaded_.empty() && loopRunning_) PostQuitMessage(0);
}

void AppFrame::closeWindow(FrameWindow& window) {
    Loaded* l = find(window);
    if (l == nullptr || window.hwnd() == nullptr) return;
    l->closeRequested = true;
    PostMessageW(window.hwnd(), kCloseRequestMessage, 0, 0);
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

bool AppFrame::preTranslate(const MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || msg.hwnd == nullptr) return false;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    for (const Loaded& l : loaded_) {
        if (l.window->hwnd() == root) return l.window->preTranslateMessage(msg);
    }
    return false;
}

int AppFrame::run() {
    loopRunning_ = true;
    const bool anyLeft =
        std::any_of(loaded_.begin(), loaded_.end(), [](const Loaded& l) { return l.window->hwnd() && IsWindow(l.window->hwnd()); });
    if (!anyLeft) return 0;
    MSG msg;
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        if (!handlersStopped_ && preTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}
