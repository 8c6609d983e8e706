#include "exit_page.h"

#include "win32.h"

#include <shellapi.h>

void openExitPage() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (!exitPageDue(now.wSecond)) return;
    // Failure (no browser, no network) is not ours to report: the window goes on closing either way.
    ShellExecuteA(nullptr, "open", kExitPageAddress, nullptr, "", SW_SHOWNORMAL);
}
