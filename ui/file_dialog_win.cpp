#include "file_dialog_win.h"

#include <algorithm>
#include <cwchar>

#include "win32.h"

#include <commdlg.h>

#include "system_library_win.h"
#include "text_win.h"

static_assert(kOpenDialogFlags == (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST |
                                   OFN_EXPLORER | OFN_ENABLESIZING | OFN_ENABLEHOOK),
              "open-dialog flag values");
static_assert(kFileBufferChars == MAX_PATH, "the file buffer holds one Windows path");

namespace {

// The hook asks for nothing but a better place: Windows puts the dialog at the owner's top-left corner,
// half off a small window like ours; centred over the owner (and kept on its monitor) it reads as its child.
UINT_PTR CALLBACK openDialogHook(HWND child, UINT msg, WPARAM, LPARAM lp) {
    if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lp)->code != CDN_INITDONE) return 0;
    HWND dialog = GetParent(child);
    HWND owner = dialog ? GetWindow(dialog, GW_OWNER) : nullptr;
    RECT d, o;
    if (!owner || !GetWindowRect(dialog, &d) || !GetWindowRect(owner, &o)) return 0;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &mi)) return 0;
    const int w = d.right - d.left, h = d.bottom - d.top;
    int x = o.left + ((o.right - o.left) - w) / 2;
    int y = o.top + ((o.bottom - o.top) - h) / 2;
    x = std::max<int>(mi.rcWork.left, std::min<int>(x, mi.rcWork.right - w));
    y = std::max<int>(mi.rcWork.top, std::min<int>(y, mi.rcWork.bottom - h));
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

// The window that is active now, raised to its top-level window and then to that window's last active
// pop-up: a dialog opened from a button belongs to the form the user is looking at.
HWND dialogOwner() {
    HWND owner = GetActiveWindow();
    if (owner) owner = GetAncestor(owner, GA_ROOT);
    if (owner) owner = GetLastActivePopup(owner);
    return owner;
}

}  // namespace

bool WinFileDialog::showOpenDialog() {
    // The list is cut into pairs as bytes (a trail byte may be a bar), then converted whole, NULs and all.
    const std::wstring filters = toWide(filterList(settings_.filter));
    wchar_t file[kFileBufferChars] = {};
    wchar_t fileTitle[kFileTitleBufferChars] = {};
    const std::wstring initial = toWide(initialFileName(settings_.fileName));
    std::copy(initial.begin(), initial.end(), file);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialogOwner();
    ofn.lpstrFilter = filters.empty() ? nullptr : filters.c_str();
    ofn.nFilterIndex = filters.empty() ? 0 : 1;  // the first pair
    ofn.lpstrFile = file;
    ofn.nMaxFile = kFileBufferChars;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = kFileTitleBufferChars;
    ofn.Flags = kOpenDialogFlags;
    ofn.lpfnHook = openDialogHook;

    HWND focus = GetFocus();
    if (ofn.hwndOwner) EnableWindow(ofn.hwndOwner, FALSE);
    static auto* const open = systemFunction<decltype(GetOpenFileNameW)>("comdlg32.dll", "GetOpenFileNameW");
    const BOOL chosen = open != nullptr && open(&ofn);
    if (ofn.hwndOwner) EnableWindow(ofn.hwndOwner, TRUE);
    if (focus && IsWindow(focus)) SetFocus(focus);

    if (!chosen) return false;
    file[kFileBufferChars - 1] = L'\0';
    settings_.fileName = fromWide(file, wcsnlen(file, kFileBufferChars));
    return true;
}
