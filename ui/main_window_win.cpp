#include "main_window_win.h"

#include "main_form_win.h"
#include "oem_profile.h"
#include "picture_rules.h"
#include "presets.h"
#include "text_win.h"

namespace {

// The selection-confirmed notification arrives while the list is still closing; the preset is applied
// from the queue once it has closed and the field shows the chosen entry.
constexpr UINT kPresetChosenMessage = WM_APP + 1;

}  // namespace

bool MainWindow::registerClasses() {
    // No class brush: the window erases with its own brush, made once per window.
    return registerFrameWindowClass(kClassName, nullptr) && PictureBox::registerClass();
}

MainWindow::MainWindow(WindowFrame& frame, std::function<void()> beingDestroyed)
    : FrameWindow(frame), beingDestroyed_(std::move(beingDestroyed)), form_(frame) {}

MainWindow::~MainWindow() { destroyWindow(); }

bool MainWindow::create() {
    if (!registerClasses()) return false;
    const FormPlace place = mainFormPlace();
    if (!load(0, kClassName, kMainCaption, kMainWindowStyle, place.left, place.top, place.width, place.height)) {
        return false;
    }
    if (hwnd_ == nullptr) return true;  // closed itself while being created: nothing left to show
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);
    SetFocus(control(ControlId::编辑框1));
    return true;
}

HWND MainWindow::control(ControlId id) const {
    const auto found = form_.controls.find(id);
    return found == form_.controls.end() ? nullptr : found->second;
}

bool MainWindow::createControls() {
    blue_.reset(CreateSolidBrush(kFormBlue));
    return createMainFormControls(hwnd_, form_);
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
        // The children are gone by now, and with them the group boxes' windows.
        form_.controls.clear();
        form_.groupBoxes.clear();
        lastFocus_ = nullptr;
        blue_.reset();
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

void MainWindow::onCommand(WPARAM wp, LPARAM) {
    if (services_ == nullptr) return;
    const auto id = static_cast<ControlId>(LOWORD(wp));
    const WORD code = HIWORD(wp);
    if (id == ControlId::组合框1) {
        if (code == CBN_SELENDOK) PostMessageW(hwnd_, kPresetChosenMessage, 0, 0);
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
        for (const auto& entry : form_.controls) {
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
        SendMessageW(hwnd_, WM_CLOSE, 0, 0);
        return true;
    }
    if (msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
        moveFocus(GetKeyState(VK_SHIFT) >= 0);
        return true;
    }
    return false;
}

Text MainWindow::text(ControlId id) {
    HWND h = control(id);
    if (h == nullptr) return {};
    const int length = GetWindowTextLengthW(h);
    if (length <= 0) return {};
    // The buffer Windows copies into holds the text and its terminating zero.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    const int got = GetWindowTextW(h, buffer.data(), length + 1);
    return got > 0 ? Text(fromWide(buffer.data(), static_cast<size_t>(got))) : Text();
}

void MainWindow::setText(ControlId id, const Text& text) {
    if (HWND h = control(id)) SetWindowTextW(h, toWide(text).c_str());
}

int MainWindow::comboSelection(ControlId id) {
    HWND h = control(id);
    if (h == nullptr) return -1;
    const LRESULT index = SendMessageW(h, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

ByteBuffer MainWindow::picture(ControlId id) {
    return id == ControlId::图片框2 ? form_.pictureBox.picture() : ByteBuffer();
}

void MainWindow::setPicture(ControlId id, const ByteBuffer& bytes) {
    if (id == ControlId::图片框2) form_.pictureBox.setPicture(bytes);
}
