#pragma once
// MainWindow: the start-up window and the only editing form. Its controls are the OEM profile itself, so
// it is also the core's Controls: every read goes to the control as it is now.

#include <functional>
#include <map>

#include "frame_window_win.h"
#include "main_form_win.h"
#include "picture_box_win.h"
#include "system_services.h"
#include "handles_win.h"

class MainWindow : public FrameWindow, public Controls {
public:
    static constexpr const wchar_t* kClassName = L"VelmoraMainWindow";
    // Registers the window classes the form needs; false when Windows refuses one.
    static bool registerClasses();

    // beingDestroyed runs while the window is destroyed, with its controls still in place.
    MainWindow(WindowFrame& frame, std::function<void()> beingDestroyed);
    ~MainWindow() override;

    // The core's services; must be set before create().
    void setServices(CoreServices& services) { services_ = &services; }

    // Creates the window and its controls, runs the created event (applyPreset), shows and activates the
    // window with the focus in 编辑框1. False when the window could not be created.
    bool create();

    HWND control(ControlId id) const;
    PictureBox& pictureBox() { return form_.pictureBox; }

    bool preTranslateMessage(const MSG& msg) override;

    // Controls
    Text text(ControlId id) override;
    void setText(ControlId id, const Text& text) override;
    int comboSelection(ControlId id) override;
    ByteBuffer picture(ControlId id) override;
    void setPicture(ControlId id, const ByteBuffer& bytes) override;

protected:
    void onCreated() override;
    void onBeingDestroyed() override;
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    bool createControls();
    void onCommand(WPARAM wp, LPARAM lp);
    LRESULT onCtlColorStatic(HDC dc);
    void moveFocus(bool forward);
    ControlId focusedControl() const;
    void rememberFocus();

    CoreServices* services_ = nullptr;
    std::function<void()> beingDestroyed_;
    MainFormWindows form_;  // the controls, the logo box and the group boxes
    UniqueBrush blue_;  // the form's background, for erasing and for every WM_CTLCOLORSTATIC answer
    HWND lastFocus_ = nullptr;
};
