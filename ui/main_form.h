#pragma once
// The main window's layout as data: caption, size, colours and the 26 controls in the window's own
// order. The Windows side turns each kind into its class and styles; the focus order comes from here.
// Every length is in pixels at 96 DPI, as designed; the creation loop scales them to the system DPI.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "control_id.h"

enum class ControlKind { FileDialog, Label, ComboBox, Edit, Button, GroupBox, PictureBox };

struct FormControl {
    ControlId id;
    ControlId parent;  // ControlId::Window or a group box; left/top are relative to its client area
    ControlKind kind;
    int left, top, width, height;
    const char* text;
};

constexpr const char* kMainCaption = "VelmoraWIN7系统OEM DIY V1.1";
constexpr int kMainWidth = 550;   // outer size, frame and caption included
constexpr int kMainHeight = 291;
constexpr uint32_t kFormBlue = 0xFF8800;    // RGB(0, 136, 255) as a COLORREF (0x00BBGGRR)
constexpr uint32_t kFormYellow = 0x00FFFF;  // RGB(255, 255, 0)
constexpr int kComboDropHeight = 160;       // bounds the dropped-down list

constexpr std::array<FormControl, 26> kMainForm = {{
    {ControlId::通用对话框1, ControlId::Window, ControlKind::FileDialog, 8, 232, 26, 26, ""},
    {ControlId::标签6, ControlId::Window, ControlKind::Label, 10, 175, 80, 20, "选择预置品牌："},
    {ControlId::组合框1, ControlId::Window, ControlKind::ComboBox, 94, 175, 80, 20, ""},
    {ControlId::标签7, ControlId::Window, ControlKind::Label, 183, 175, 90, 20, "自定义OEM LOGO："},
    {ControlId::编辑框6, ControlId::Window, ControlKind::Edit, 278, 175, 156, 20, ""},
    {ControlId::按钮1, ControlId::Window, ControlKind::Button, 450, 175, 80, 20, "浏 览..."},
    {ControlId::按钮3, ControlId::Window, ControlKind::Button, 450, 204, 80, 20, "预 览"},
    {ControlId::按钮2, ControlId::Window, ControlKind::Button, 354, 204, 80, 20, "浏 览..."},
    {ControlId::编辑框7, ControlId::Window, ControlKind::Edit, 103, 204, 235, 20, ""},
    {ControlId::标签8, ControlId::Window, ControlKind::Label, 8, 204, 90, 20, "自定义登录背景："},
    {ControlId::按钮5, ControlId::Window, ControlKind::Button, 258, 234, 80, 20, "清空设置"},
    {ControlId::按钮6, ControlId::Window, ControlKind::Button, 354, 234, 80, 20, "确 认"},
    {ControlId::按钮7, ControlId::Window, ControlKind::Button, 450, 234, 80, 20, "退 出"},
    {ControlId::分组框2, ControlId::Window, ControlKind::GroupBox, 185, 6, 350, 160, "OEM信息设置"},
    {ControlId::编辑框5, ControlId::分组框2, ControlKind::Edit, 75, 130, 260, 22, ""},
    {ControlId::编辑框4, ControlId::分组框2, ControlKind::Edit, 75, 101, 260, 22, ""},
    {ControlId::标签5, ControlId::分组框2, ControlKind::Label, 15, 130, 60, 22, "网站支持："},
    {ControlId::标签4, ControlId::分组框2, ControlKind::Label, 15, 101, 60, 22, "时间："},
    {ControlId::编辑框3, ControlId::分组框2, ControlKind::Edit, 75, 74, 260, 22, ""},
    {ControlId::标签3, ControlId::分组框2, ControlKind::Label, 15, 74, 60, 22, "技术热线："},
    {ControlId::编辑框2, ControlId::分组框2, ControlKind::Edit, 75, 47, 260, 22, ""},
    {ControlId::标签2, ControlId::分组框2, ControlKind::Label, 15, 47, 60, 22, "型号："},
    {ControlId::编辑框1, ControlId::分组框2, ControlKind::Edit, 75, 20, 260, 22, ""},
    {ControlId::标签1, ControlId::分组框2, ControlKind::Label, 15, 20, 60, 22, "制造商："},
    {ControlId::分组框1, ControlId::Window, ControlKind::GroupBox, 10, 6, 160, 160, "OEM LOGO预览"},
    {ControlId::图片框2, ControlId::分组框1, ControlKind::PictureBox, 20, 22, 120, 120, ""},
}};

// A control's place in its parent's client area, in written pixels (96 DPI).
struct FormRect {
    int left, top, width, height;
};

// The captions whose written width cuts their text in the default GUI font, each with the control to its
// right on the same line.
struct GrowingCaption {
    ControlId caption, neighbour;
};
constexpr std::array<GrowingCaption, 3> kGrowingCaptions = {{
    {ControlId::标签6, ControlId::组合框1},
    {ControlId::标签7, ControlId::编辑框6},
    {ControlId::标签8, ControlId::编辑框7},
}};

// Every control's place, in the table's order: as written, except that a growing caption whose text is
// wider than written (by `textWidth`, in written pixels) takes that width, and its neighbour gives up as
// much from its left edge: the gap between them and the neighbour's right edge stay as written.
std::array<FormRect, kMainForm.size()> mainFormLayout(const std::function<int(const char* text)>& textWidth);

// Edit boxes, the combo box and the buttons take the focus; labels, group boxes and the picture box do not.
bool takesFocus(ControlKind kind);

// The controls that take the focus, in Tab order: the reverse of the window's order of controls.
std::vector<ControlId> focusOrder();

// The control Tab (forward) or Shift+Tab reaches from `from` among `candidates` (a focus order already
// narrowed to the controls that can take the focus now), wrapping at both ends. A `from` outside the
// list starts before its first entry; an empty list gives ControlId::Window.
ControlId nextInFocusOrder(const std::vector<ControlId>& candidates, ControlId from, bool forward);

// Left and top that centre the outer size on the screen, by integer division.
int centredOrigin(int screenSize, int windowSize);
