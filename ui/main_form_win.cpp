#include "main_form_win.h"

#include "handles_win.h"
#include "presets.h"
#include "text_win.h"

namespace {

struct KindClass {
    const wchar_t* className;
    DWORD style;
};

KindClass classFor(ControlKind kind) {
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    switch (kind) {
    case ControlKind::Label:
        // One line, vertically centred, '&' drawn as itself.
        return {L"STATIC", child | SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX};
    case ControlKind::ComboBox:
        return {L"COMBOBOX", child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL};
    case ControlKind::Edit:
        // WS_BORDER alone is the plain one-pixel window-frame line; ES_NOHIDESEL stays off.
        return {L"EDIT", child | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL};
    case ControlKind::Button:
        return {L"BUTTON", child | WS_TABSTOP | BS_PUSHBUTTON};
    case ControlKind::GroupBox:
        return {L"BUTTON", child | BS_GROUPBOX};
    case ControlKind::PictureBox:
        return {PictureBox::kClassName, child | WS_BORDER};
    case ControlKind::FileDialog:
        break;
    }
    return {nullptr, 0};
}

void fillComboBox(HWND h) {
    for (const BrandPreset& preset : presetTable()) {
        SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(preset.listText).c_str()));
    }
    SendMessageW(h, CB_LIMITTEXT, 0, 0);
    const LRESULT itemHeight = SendMessageW(h, CB_GETITEMHEIGHT, 0, 0);
    if (itemHeight > 0) {
        SendMessageW(h, CB_SETITEMHEIGHT, 0, itemHeight + 1);
        // Wine drops CB_SETITEMHEIGHT for lists it draws itself; their list box takes it directly.
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (SendMessageW(h, CB_GETITEMHEIGHT, 0, 0) != itemHeight + 1 && GetComboBoxInfo(h, &info)) {
            SendMessageW(info.hwndList, LB_SETITEMHEIGHT, 0, itemHeight + 1);
        }
    }
    // Entry 0 current, then the field emptied: the created event reads whatever selection the combo box
    // reports after both.
    SendMessageW(h, CB_SETCURSEL, 0, 0);
    SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
}

}  // namespace

LRESULT GroupBox::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
        return SendMessageW(GetParent(hwnd_), msg, wp, lp);
    case WM_ERASEBKGND: {
        // The inside is the form's blue; the form hands out its one brush through the colour question.
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(GetParent(hwnd_), WM_CTLCOLORSTATIC, wp, reinterpret_cast<LPARAM>(hwnd_)));
        RECT r;
        GetClientRect(hwnd_, &r);
        if (brush) FillRect(reinterpret_cast<HDC>(wp), &r, brush);
        return 1;
    }
    default:
        return defaultProc(msg, wp, lp);
    }
}

namespace {

int systemDpi() {
    // The system DPI is fixed for a session on Windows 7 (a change asks the user to log off), so one read
    // serves the whole run. A process that declares itself DPI-aware sees the real value here; any other
    // would be told 96 and enlarged as a bitmap.
    static const int dpi = [] {
        ScreenDc screen;
        const int logPixels = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
        return logPixels > 0 ? logPixels : USER_DEFAULT_SCREEN_DPI;
    }();
    return dpi;
}

}  // namespace

int formPixels(int length) { return MulDiv(length, systemDpi(), USER_DEFAULT_SCREEN_DPI); }

std::array<FormRect, kMainForm.size()> measuredMainFormLayout() {
    ScreenDc screen;
    const auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SelectGuard keep(screen.get(), font);
    const int dpi = systemDpi();
    return mainFormLayout([&](const char* text) {
        const std::wstring wide = toWide(text);
        SIZE size{};
        if (!screen.get() || !GetTextExtentPoint32W(screen.get(), wide.c_str(), static_cast<int>(wide.size()), &size)) {
            return 0;
        }
        // Back to written pixels, rounded up: scaled again, the caption is never narrower than its text.
        return static_cast<int>((static_cast<long long>(size.cx) * USER_DEFAULT_SCREEN_DPI + dpi - 1) / dpi);
    });
}

// The whole outer size follows the DPI: Windows 7 sizes the caption and the frame from the DPI too, so the
// client area grows with the controls inside it.
FormPlace mainFormPlace() {
    const int width = formPixels(kMainWidth), height = formPixels(kMainHeight);
    const int left = centredOrigin(GetSystemMetrics(SM_CXSCREEN), width);
    const int top = centredOrigin(GetSystemMetrics(SM_CYSCREEN), height);
    return {left, top, width, height};
}

bool createMainFormControls(HWND window, MainFormWindows& form) {
    std::map<ControlId, HWND>& controls = form.controls;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    const std::array<FormRect, kMainForm.size()> layout = measuredMainFormLayout();
    for (size_t i = 0; i < kMainForm.size(); ++i) {
        const FormControl& row = kMainForm[i];
        const FormRect& place = layout[i];
        const KindClass kc = classFor(row.kind);
        if (kc.className == nullptr) continue;  // the open-file dialog has no window on the form
        HWND parent = window;
        if (row.parent != ControlId::Window) {
            const auto found = controls.find(row.parent);
            parent = found == controls.end() ? nullptr : found->second;
        }
        // A combo box's height is that of its field and its dropped-down list together.
        const int height = row.kind == ControlKind::ComboBox ? kComboDropHeight : place.height;
        void* param = row.kind == ControlKind::PictureBox ? static_cast<BoundWindow*>(&form.pictureBox) : nullptr;
        HWND h = CreateWindowExW(0, kc.className, toWide(row.text).c_str(), kc.style, formPixels(place.left),
                                 formPixels(place.top), formPixels(place.width), formPixels(height), parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance, param);
        if (h == nullptr) return false;
        SendMessageW(h, WM_SETFONT, font, FALSE);
        controls[row.id] = h;

        if (row.kind == ControlKind::GroupBox) {
            form.groupBoxes.push_back(std::make_unique<GroupBox>(form.frame));
            if (!form.groupBoxes.back()->attach(h)) return false;
        }
        if (row.kind == ControlKind::ComboBox) fillComboBox(h);
    }
    return true;
}
