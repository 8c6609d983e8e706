#include "exit_page_win.h"

#include <cstring>
#include <new>

#include "win32.h"

#include <exdisp.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shobjidl.h>

#include "handles_win.h"
#include "system_library_win.h"
#include "text_win.h"

namespace {

// A BSTR of the program's own text; empty when the text or the memory is not there.
UniqueBstr bstrOf(const char* text) {
    static auto* const sysAllocString = systemFunction<decltype(SysAllocString)>("oleaut32.dll", "SysAllocString");
    wchar_t wide[512];
    if (sysAllocString == nullptr || !toWide(text, wide, 512)) return UniqueBstr();
    return UniqueBstr(sysAllocString(wide));
}

VARIANT variantOf(BSTR text) {
    VARIANT v{};
    V_VT(&v) = text ? VT_BSTR : VT_EMPTY;
    V_BSTR(&v) = text;
    return v;
}

VARIANT variantOf(LONG number) {
    VARIANT v{};
    V_VT(&v) = VT_I4;
    V_I4(&v) = number;
    return v;
}

}  // namespace

bool WinExitPageShell::elevated() {
    UniqueToken token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.out())) return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size) &&
           elevation.TokenIsElevated != 0;
}

namespace {

// Explorer's desktop window is a shell browser whose view's automation object can run ShellExecute in
// Explorer's process, with Explorer's (the user's) token.
bool askDesktopToOpen(const char* address) noexcept {
    UniqueCom<IShellWindows> windows;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                reinterpret_cast<void**>(windows.out()))))
        return false;
    VARIANT desktop = variantOf(LONG{0});  // CSIDL_DESKTOP
    VARIANT none{};
    LONG hwnd = 0;
    UniqueCom<IDispatch> found;
    if (windows.get()->FindWindowSW(&desktop, &none, SWC_DESKTOP, &hwnd, SWFO_NEEDDISPATCH, found.out()) != S_OK ||
        !found)
        return false;
    UniqueCom<IServiceProvider> services;
    if (FAILED(found.get()->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(services.out())))) return false;
    UniqueCom<IShellBrowser> browser;
    if (FAILED(services.get()->QueryService(SID_STopLevelBrowser, IID_IShellBrowser,
                                            reinterpret_cast<void**>(browser.out()))))
        return false;
    UniqueCom<IShellView> view;
    if (FAILED(browser.get()->QueryActiveShellView(view.out())) || !view) return false;
    UniqueCom<IDispatch> background;
    if (FAILED(view.get()->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, reinterpret_cast<void**>(background.out()))))
        return false;
    UniqueCom<IShellFolderViewDual> folderView;
    if (FAILED(background.get()->QueryInterface(IID_IShellFolderViewDual, reinterpret_cast<void**>(folderView.out()))))
        return false;
    UniqueCom<IDispatch> application;
    if (FAILED(folderView.get()->get_Application(application.out())) || !application) return false;
    UniqueCom<IShellDispatch2> shell;
    if (FAILED(application.get()->QueryInterface(IID_IShellDispatch2, reinterpret_cast<void**>(shell.out()))))
        return false;

    const UniqueBstr file = bstrOf(address);
    const UniqueBstr verb = bstrOf("open");
    if (!file || !verb) return false;
    return SUCCEEDED(shell.get()->ShellExecute(file.get(), none, none, variantOf(verb.get()), variantOf(LONG{SW_SHOWNORMAL})));
}

// The worker owns all it touches: its copy of the address and its apartment. Once the closing window has
// stopped waiting, nothing of the UI thread's may be reached from here, since it may be gone by the time
// Explorer answers. Its apartment keeps COM itself up beneath its calls when the UI thread uninitialises.
DWORD WINAPI desktopWorker(void* parameter) {
    char* address = static_cast<char*>(parameter);
    bool opened = false;
    if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        opened = askDesktopToOpen(address);
        CoUninitialize();
    }
    delete[] address;
    return opened ? 1 : 0;
}

}  // namespace

bool WinExitPageShell::openThroughDesktop(const char* address) {
    const size_t size = std::strlen(address) + 1;
    char* copy = new (std::nothrow) char[size];
    if (copy == nullptr) return false;
    std::memcpy(copy, address, size);
    const UniqueThread worker(CreateThread(nullptr, 0, desktopWorker, copy, 0, nullptr));
    if (!worker) {
        delete[] copy;
        return false;
    }
    // Not a message is handled meanwhile: the window that waits is being destroyed.
    if (WaitForSingleObject(worker.get(), kDesktopWaitMs) != WAIT_OBJECT_0) return false;
    DWORD opened = 0;
    return GetExitCodeThread(worker.get(), &opened) && opened == 1;
}

void WinExitPageShell::openHere(const char* address) {
    static auto* const shellExecute = systemFunction<decltype(ShellExecuteW)>("shell32.dll", "ShellExecuteW");
    if (shellExecute != nullptr) shellExecute(nullptr, L"open", toWide(address).c_str(), nullptr, L"", SW_SHOWNORMAL);
}

void openExitPage() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    WinExitPageShell shell;
    // Failure (no browser, no network) is not ours to report: the window goes on closing either way.
    openExitPage(now.wSecond, shell);
}
