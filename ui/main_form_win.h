#pragma once
// The main form's controls made from its table (main_form.h): one creation loop, shared by the program's
// main window and by the start-up benchmark's bare form, so that both pay for exactly the same controls.

#include <map>

#include "main_form.h"
#include "picture_box_win.h"
#include "win32.h"

// Fixed single frame with caption, system menu and minimise button; no sizing, no maximise.
constexpr DWORD kMainWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Creates the form's controls under `window` in the table's order, each with its class, styles, position
// and the default GUI font; fills the combo box with the presets' entries and leaves its field empty.
// The picture box is bound to `pictureBox`, whose class must be registered. The group boxes pass their
// children's notifications and colour questions on to `window`. False when a control cannot be created.
bool createMainFormControls(HWND window, PictureBox& pictureBox, std::map<ControlId, HWND>& controls);
