#include "main_window_win.h"

#include <new>

#include "fatal_error.h"
#include "oem_profile.h"
#include "picture_rules.h"
#include "presets.h"

namespace {

constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// The selection-confirmed notification arrives while the list is still closing; the preset is applied
// from the queue once it has closed and the field shows the chosen entry.
constexpr UINT kPresetChosenMessage = WM_APP + 1;
constexpr const char* kGroupBoxProcProperty = "VelmoraGroupBoxProc";

struct KindClass {
    const char* className;
    DWORD style;
};

KindClass classFor(ControlKind kind) {
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    switch (kind) {
    case ControlKind::Label:
        // One line, vertically centred, '&' drawn as itself.
        return {"STATIC", child | SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX};
    case ControlKind::ComboBox:
        return {"COMBOBOX", child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL};
    case ControlKind::Edit:
        // WS_BORDER alone is the plain one-pixel window-frame line; ES_NOHIDESEL stays off.
        return {"EDIT", child | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL};
    case ControlKind::Button:
        return {"BUTTON", child | WS_TABSTOP | BS_PUSHBUTTON};
    case ControlKind::GroupBox:
        return {"BUTTON", child | BS_GROUPBOX};
    case ControlKind::PictureBox:
        return {PictureBox::kClassName, child | WS_BORDER};
    case ControlKind::FileDialog:
        break;
    }
    return {nullptr, 0};
}

}  // namespace

bool MainWindow::registerClasses() {
    // No class brush: the window erases with its own brush, made once per window.
    return registerFrameWindowClass(kClassName, nullptr) && PictureBox::registerClass();
}

MainWindow::MainWindow(WindowFrame& frame, std::function<void()> beingDestroyed)
    : FrameWindow(frame), beingDestroyed_(std::move(beingDestroyed)) {}

MainWindow::~MainWindow() { destroyWindow(); }

bool MainWindow::create() {
    if (!registerClasses()) return false;
    const int x = centredOrigin(GetSystemMetrics(SM_CXSCREEN), kMainWidth);
    const int y = centredOrigin(GetSystemMetrics(SM_CYSCREEN), kMainHeight);
    if (!load(0, kClassName, kMainCaption, kMainStyle, x, y, kMainWidth, kMainHeight)) return false;
    if (hwnd_ == nullptr) return true;  // closed itself while being created: nothing left to show
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);
    SetFocus(control(ControlId::编辑框1));
    return true;
}

HWND MainWindow::control(ControlId id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

bool MainWindow::createControls() {
    blue_.reset(CreateSolidBrush(kFormBlue));
    HINSTANCE instance = GetModuleHandleA(nullptr);
    const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    for (const FormControl& row : kMainForm) {
        const KindClass kc = classFor(row.kind);
        if (kc.className == nullptr) continue;  // the open-file dialog has no window on the form
        HWND parent = row.parent == ControlId::Window ? hwnd_ : control(row.parent);
        const int height = row.kind == ControlKind::ComboBox ? kComboDropHeight : row.height;
        void* param = row.kind == ControlKind::PictureBox ? &pictureBox_ : nullptr;
        HWND h = CreateWindowExA(0, kc.className, row.text, kc.style, row.left, row.top, row.width, height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance, param);
        if (h == nullptr) return false;
        SendMessageA(h, WM_SETFONT, font, FALSE);
        controls_[row.id] = h;

        if (row.kind == ControlKind::GroupBox) {
            // Children of a group box notify the group box, not us: without forwarding, the labels inside
            // lose their colours.
            SetPropA(h, kGroupBoxProcProperty,
                     reinterpret_cast<HANDLE>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(groupBoxProc))));
        }
        if (row.kind == ControlKind::ComboBox) {
            for (const BrandPreset& preset : presetTable()) {
                SendMessageA(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(preset.listText));
            }
            SendMessageA(h, CB_LIMITTEXT, 0, 0);
            const LRESULT itemHeight = SendMessageA(h, CB_GETITEMHEIGHT, 0, 0);
            if (itemHeight > 0) {
                SendMessageA(h, CB_SETITEMHEIGHT, 0, itemHeight + 1);
                // Wine drops CB_SETITEMHEIGHT for lists it draws itself; their list box takes it directly.
                COMBOBOXINFO info{};
                info.cbSize = sizeof info;
                if (SendMessageA(h, CB_GETITEMHEIGHT, 0, 0) != itemHeight + 1 && GetComboBoxInfo(h, &info)) {
                    SendMessageA(info.hwndList, LB_SETITEMHEIGHT, 0, itemHeight + 1);
                }
            }
            // Entry 0 current, then the field emptied: the created event reads whatever selection the
            // combo box reports after both.
            SendMessageA(h, CB_SETCURSEL, 0, 0);
            SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        }
    }
    return true;
}

void MainWindow::onCreated() {
    if (services_ != nullptr) applyPreset(*services_);
}

void MainWindow::onBeingDestroyed() {
    if (beingDestroyed_) beingDestroyed_();
}

LRESULT MainWindow::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        return createControls() ? 0 : -1;
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd_, &r);
        FillRect(reinterpret_cast<HDC>(wp), &r, blue_.get());
        return 1;
    }
    case WM_CTLCOLORSTATIC:
        return onCtlColorStatic(reinterpret_cast<HDC>(wp));
    case WM_COMMAND:
        onCommand(wp, lp);
        return 0;
    case kPresetChosenMessage:
        if (services_ != nullptr) applyPreset(*services_);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wp) == WA_INACTIVE) rememberFocus();
        break;
    case WM_SETFOCUS: {
        HWND target = lastFocus_ && IsWindow(lastFocus_) && IsChild(hwnd_, lastFocus_) ? lastFocus_
                                                                                       : control(ControlId::编辑框1);
        if (target) SetFocus(target);
        return 0;
    }
    case WM_NCDESTROY:
        controls_.clear();
        lastFocus_ = nullptr;
        blue_.reset();
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd_, msg, wp, lp);
}

void MainWindow::onCommand(WPARAM wp, LPARAM) {
    if (services_ == nullptr) return;
    const auto id = static_cast<ControlId>(LOWORD(wp));
    const WORD code = HIWORD(wp);
    if (id == ControlId::组合框1) {
        if (code == CBN_SELENDOK) PostMessageA(hwnd_, kPresetChosenMessage, 0, 0);
        return;
    }
    if (code != BN_CLICKED) return;
    switch (id) {
    case ControlId::按钮1: chooseLogo(*services_); break;
    case ControlId::按钮2: chooseBackground(*services_); break;
    case ControlId::按钮3: previewBackground(*services_); break;
    case ControlId::按钮5: clearSettings(*services_); break;
    case ControlId::按钮6: applySettings(*services_); break;
    case ControlId::按钮7: frame_.closeWindow(*this); break;
    default: break;
    }
}

LRESULT MainWindow::onCtlColorStatic(HDC dc) {
    // Only labels and group boxes ask: yellow on the form's blue.
    SetTextColor(dc, kFormYellow);
    SetBkColor(dc, kFormBlue);
    SetBkMode(dc, OPAQUE);
    return reinterpret_cast<LRESULT>(blue_.get());
}

void MainWindow::rememberFocus() {
    HWND focus = GetFocus();
    if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
}

ControlId MainWindow::focusedControl() const {
    // The combo box's field is a window of its own inside the combo box: walk up to a control of the table.
    for (HWND h = GetFocus(); h && h != hwnd_; h = GetParent(h)) {
        for (const auto& entry : controls_) {
            if (entry.second == h) return entry.first;
        }
    }
    return ControlId::Window;
}

void MainWindow::moveFocus(bool forward) {
    std::vector<ControlId> candidates;
    for (ControlId id : focusOrder()) {
        HWND h = control(id);
        if (h && IsWindowVisible(h) && IsWindowEnabled(h)) candidates.push_back(id);
    }
    const ControlId next = nextInFocusOrder(candidates, focusedControl(), forward);
    if (HWND h = control(next)) SetFocus(h);
}

bool MainWindow::preTranslateMessage(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || hwnd_ == nullptr) return false;
    if (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)) return false;
    if (msg.wParam == VK_ESCAPE && noModifierKeys()) {
        // None of the controls claims Esc: it is the close request, as from the caption's close button.
        SendMessageA(hwnd_, WM_CLOSE, 0, 0);
        return true;
    }
    if (msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
        moveFocus(GetKeyState(VK_SHIFT) >= 0);
        return true;
    }
    return false;
}

std::string MainWindow::text(ControlId id) {
    HWND h = control(id);
    if (h == nullptr) return {};
    const int length = GetWindowTextLengthA(h);
    if (length <= 0) return {};
    std::string text;
    try {
        text.resize(static_cast<size_t>(length) + 1);
    } catch (const std::bad_alloc&) {
        fatalError(outOfMemoryMessage(static_cast<int64_t>(length) + 1), 0);
    }
    const int got = GetWindowTextA(h, &text[0], length + 1);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

void MainWindow::setText(ControlId id, const std::string& text) {
    if (HWND h = control(id)) SetWindowTextA(h, text.c_str());
}

int MainWindow::comboSelection(ControlId id) {
    HWND h = control(id);
    if (h == nullptr) return -1;
    const LRESULT index = SendMessageA(h, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

ByteBuffer MainWindow::picture(ControlId id) {
    return id == ControlId::图片框2 ? pictureBox_.picture() : ByteBuffer();
}

void MainWindow::setPicture(ControlId id, const ByteBuffer& bytes) {
    if (id == ControlId::图片框2) pictureBox_.setPicture(bytes);
}

LRESULT CALLBACK MainWindow::groupBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto old = reinterpret_cast<WNDPROC>(GetPropA(hwnd, kGroupBoxProcProperty));
    switch (msg) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
        return SendMessageA(GetParent(hwnd), msg, wp, lp);
    case WM_ERASEBKGND: {
        // The inside is the form's blue; the form hands out its one brush through the colour question.
        auto brush = reinterpret_cast<HBRUSH>(SendMessageA(GetParent(hwnd), WM_CTLCOLORSTATIC, wp, reinterpret_cast<LPARAM>(hwnd)));
        RECT r;
        GetClientRect(hwnd, &r);
        if (brush) FillRect(reinterpret_cast<HDC>(wp), &r, brush);
        return 1;
    }
    case WM_NCDESTROY:
        RemovePropA(hwnd, kGroupBoxProcProperty);
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        break;
    default:
        break;
    }
    return old ? CallWindowProcA(old, hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
}
