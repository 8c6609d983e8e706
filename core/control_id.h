#pragma once
// The controls of the main window, by the names users of the form know them by. The order is the
// window's own order of controls (creation order); ids start above IDOK/IDCANCEL so that dialog
// navigation never mistakes a control for those two commands.

enum class ControlId : int {
    Window = 0,
    通用对话框1 = 101,  // open-file dialog, never visible
    标签6,              // "选择预置品牌："
    组合框1,            // brand preset selector
    标签7,              // "自定义OEM LOGO："
    编辑框6,            // logoPath
    按钮1,              // browse for a logo
    按钮3,              // preview the background
    按钮2,              // browse for a background
    编辑框7,            // backgroundPath
    标签8,              // "自定义登录背景："
    按钮5,              // clear
    按钮6,              // apply
    按钮7,              // exit
    分组框2,            // "OEM信息设置"
    编辑框5,            // supportUrl
    编辑框4,            // supportHours
    标签5,
    标签4,
    编辑框3,            // supportPhone
    标签3,
    编辑框2,            // model
    标签2,
    编辑框1,            // manufacturer
    标签1,
    分组框1,            // "OEM LOGO预览"
    图片框2,            // the logo picture
};
