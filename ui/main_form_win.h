#pragma once
// The main form's controls made from its table (main_form.h): one creation loop, shared by the program's
// main window and by the start-up benchmark's bare form, so that both pay for exactly the same controls.

#include <map>
#include <memory>
#include <vector>

#include "bound_window_win.h"
#include "main_form.h"
#include "picture_box_win.h"
#include "win32.h"

// Fixed single frame with caption, system menu and minimise button; no sizing, no maximise.
constexpr DWORD kMainWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// A group box of the form. The labels and fields inside it are its children, and a control notifies its
// parent; the system's group box would hand their colour questions and commands to DefWindowProc, which
// answers with the system's colours and drops the commands. So the group box reflects them to its own
// parent, the form, whose answers are the only ones. It is the program's one subclass, and a needed one:
// only a subclass reaches into the system class's procedure, and a group box class of our own would have
// to draw the frame and the caption as the system does.
class GroupBox : public BoundWindow {
public:
    explicit GroupBox(WindowFrame& frame) : BoundWindow(frame) {}
    bool attach(HWND hwnd) { return subclass(hwnd); }

private:
    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) override;
};

// The form's windows: every control by its id, and the objects of ours behind some of them.
struct MainFormWindows {
    explicit MainFormWindows(WindowFrame& frame) : frame(frame), pictureBox(frame) {}
    WindowFrame& frame;
    PictureBox pictureBox;
    std::vector<std::unique_ptr<GroupBox>> groupBoxes;
    std::map<ControlId, HWND> controls;
};

// A length of the written layout (main_form.h, drawn at 96 DPI) in device pixels at the system DPI, which
// is read once, on the first call: MulDiv(length, dpi, 96). Unchanged at 96 DPI.
int formPixels(int length);

// The form's places at 96 DPI (mainFormLayout) with the growing captions measured in the default GUI font
// at the system DPI; formPixels turns them into the device pixels the controls are created with.
std::array<FormRect, kMainForm.size()> measuredMainFormLayout();

// Where the main window goes: its written outer size at the system DPI, centred on the primary screen.
// The whole outer size follows the DPI, since Windows 7 sizes the caption and the frame from it too, so the
// client area grows with the controls inside it.
struct FormPlace {
    int left, top, width, height;
};
FormPlace mainFormPlace();

// Creates the form's controls under `window` in the table's order, each with its class, styles, its place
// in measuredMainFormLayout scaled by formPixels, and the default GUI font; fills the combo box with the presets'
// entries and leaves its field empty. The picture box's class must be registered. False when a control
// cannot be created.
bool createMainFormControls(HWND window, MainFormWindows& form);
