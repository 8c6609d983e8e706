// The yardstick for the program's start-up: the same window with the same controls, made by the
// program's own creation loop from the program's own table, and nothing else: no OLE, no icons, no preset
// and no logo, no timer. Whatever the program takes beyond this is its own work, not the form's.

#include <map>

#include "app_frame_win.h"
#include "main_form_win.h"
#include "text_win.h"
#include "win32.h"

namespace {

HBRUSH blue = nullptr;
AppFrame frame;  // never started: only the bindings of the logo box and the group boxes need one
MainFormWindows form(frame);

// The form's colours: without them the labels and group boxes would draw differently from the program's.
LRESULT CALLBACK wndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        return createMainFormControls(hwnd, form) ? 0 : -1;
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wp), &r, blue);
        return 1;
    }
    case WM_CTLCOLORSTATIC:
        SetTextColor(reinterpret_cast<HDC>(wp), kFormYellow);
        SetBkColor(reinterpret_cast<HDC>(wp), kFormBlue);
        SetBkMode(reinterpret_cast<HDC>(wp), OPAQUE);
        return reinterpret_cast<LRESULT>(blue);
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    blue = CreateSolidBrush(kFormBlue);
    WNDCLASSW wc{};
    wc.lpfnWndProc = wndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = L"BareForm";
    if (RegisterClassW(&wc) == 0 || !PictureBox::registerClass()) return 1;

    const FormPlace place = mainFormPlace();
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, toWide(kMainCaption).c_str(), kMainWindowStyle, place.left,
                                place.top, place.width, place.height, nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr) return 1;
    // Shown as the program shows its form: activated, the focus in 编辑框1.
    ShowWindow(hwnd, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd);
    SetFocus(form.controls[ControlId::编辑框1]);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
