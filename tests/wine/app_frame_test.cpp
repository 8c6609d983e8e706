// The frame's window bookkeeping: loading, closing on request or by WM_CLOSE, and the end of the loop.
#include <gtest/gtest.h>

#include "app_frame_win.h"
#include "ui_test_support.h"

namespace {

class CountingWindow : public FrameWindow {
public:
    using FrameWindow::FrameWindow;
    // Both steps must succeed; the && skips load when the class cannot be registered, so a failed
    // registration shows up as open() returning false.
    bool open() {
        return registerFrameWindowClass(L"OemdiyFrameTestWindow", GetSysColorBrush(COLOR_WINDOW)) &&
               load(0, L"OemdiyFrameTestWindow", "frame test", WS_OVERLAPPEDWINDOW, 0, 0, 120, 80);
    }
    int created = 0;
    int beingDestroyed = 0;

protected:
    void onCreated() override { ++created; }
    // Checks that the event fires while hwnd_ still names a live window, before its destruction
    // finishes.
    void onBeingDestroyed() override {
        ++beingDestroyed;
        EXPECT_TRUE(IsWindow(hwnd_)) << "the window is still in place";
    }
};

TEST(AppFrame, LoadsRaisesCreatedAndClosesOnceHoweverOftenAsked) {
    AppFrame frame;
    CountingWindow w(frame);
    ASSERT_TRUE(w.open());
    EXPECT_EQ(w.created, 1);
    EXPECT_EQ(frame.loadedCount(), 1u);
    EXPECT_FALSE(frame.closeRequested(w));

    // Three requests for one window: the window must be destroyed once, which beingDestroyed == 1
    // after the pump confirms.
    frame.closeWindow(w);
    frame.closeWindow(w);
    frame.closeWindow(w);
    EXPECT_TRUE(frame.closeRequested(w));
    EXPECT_TRUE(IsWindow(w.hwnd())) << "queued behind the current message, not done at once";
    // The close request is queued, so the window goes only once messages are pumped.
    pumpFor(30);
    EXPECT_EQ(w.hwnd(), nullptr);
    EXPECT_EQ(w.beingDestroyed, 1);
    EXPECT_EQ(frame.loadedCount(), 0u);
}

TEST(AppFrame, AStrayCloseRequestIsIgnoredAndWmCloseDestroys) {
    AppFrame frame;
    CountingWindow w(frame);
    ASSERT_TRUE(w.open());
    // A request message without closeWindow (a second request whose work is done) changes nothing.
    PostMessageA(w.hwnd(), kCloseRequestMessage, 0, 0);
    pumpFor(30);
    ASSERT_NE(w.hwnd(), nullptr);
    EXPECT_EQ(w.beingDestroyed, 0);

    SendMessageA(w.hwnd(), WM_CLOSE, 0, 0);  // the caption's close box: nothing refuses it
    EXPECT_EQ(w.hwnd(), nullptr);
    EXPECT_EQ(w.beingDestroyed, 1);
}

TEST(AppFrame, NoHandlerRunsAfterAFatalError) {
    AppFrame frame;
    CountingWindow w(frame);
    ASSERT_TRUE(w.open());
    // The close is queued first and handlers are stopped before the pump, so the queued request
    // must find them stopped and leave the window in place.
    frame.closeWindow(w);
    frame.stopHandlers();
    pumpFor(30);
    EXPECT_NE(w.hwnd(), nullptr) << "the close request is a handler of ours";
    SendMessageA(w.hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(w.beingDestroyed, 0) << "the being-destroyed event is one too";
}

// Kills its own timer so it fires once, then sends WM_CLOSE until FindWindow finds no window of
// the test class.
void CALLBACK closeTheRest(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    while (HWND h = FindWindowA("OemdiyFrameTestWindow", nullptr)) SendMessageA(h, WM_CLOSE, 0, 0);
}

TEST(AppFrame, LoopEndsWithCodeZeroOnlyWhenTheLastWindowHasGone) {
    AppFrame frame;
    CountingWindow first(frame), second(frame);
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(second.open());
    frame.closeWindow(first);
    // The second closes only after a while: the loop must still be running then.
    SetTimer(nullptr, 0, 200, closeTheRest);
    const DWORD start = GetTickCount();
    EXPECT_EQ(frame.run(), 0);
    EXPECT_GE(GetTickCount() - start, 150u);
    EXPECT_EQ(frame.loadedCount(), 0u);
    EXPECT_EQ(first.beingDestroyed + second.beingDestroyed, 2);
    EXPECT_TRUE(frame.loopRunning());
}

TEST(AppFrame, LoopIsSkippedWhenNoWindowIsLeft) {
    AppFrame frame;
    // No window was loaded, so run() returns 0 without waiting on any message.
    EXPECT_EQ(frame.run(), 0);
}

}  // namespace
