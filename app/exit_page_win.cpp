#include "exit_page.h"

#include "win32.h"

#include <shellapi.h>

#include "system_library_win.h"

void openExitPage() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (!exitPageDue(now.wSecond)) return;
    // Failure (no browser, no network) is not ours to report: the window goes on closing either way.
    static auto* const shellExecute = systemFunction<decltype(ShellExecuteA)>("shell32.dll", "ShellExecuteA");
    if (shellExecute != nullptr) shellExecute(nullptr, "open", kExitPageAddress, nullptr, "", SW_SHOWNORMAL);
}
