// The background preview: geometry, one read of the file, the re-open rules and the face colour when
// there is nothing to show.
#include <gtest/gtest.h>

#include <array>

#include "app_frame_win.h"
#include "core_fakes.h"
#include "preview_window_win.h"
#include "ui_test_support.h"

namespace {

// Each test gets fresh fakes that share one CallLog, so file reads can be counted. PreviewWindows
// is declared last so that the frame, controls and files it is given are already constructed.
class PreviewTest : public ::testing::Test {
protected:
    // Puts kPath into the 编辑框7 text, which is the only setup before openPreview; reads() then
    // counts reads logged under that path.
    void SetUp() override { controls_.texts[ControlId::编辑框7] = kPath; }
    // Destroys a preview that is still open, then pumps for 20 ms so its destruction and any
    // posted close request are handled before the fakes go away.
    void TearDown() override {
        if (PreviewWindow* p = previews_.current()) DestroyWindow(p->hwnd());
        pumpFor(20);
    }
    int reads() const {
        int n = 0;
        // Only lines exactly equal to "read " plus kPath count; the bool comparison adds 0 or 1.
        for (const std::string& line : log_.lines) n += line == std::string("read ") + kPath;
        return n;
    }

    static constexpr const char* kPath = "C:\\pictures\\back.jpg";
    CallLog log_;
    FakeControls controls_{log_};
    FakeFiles files_{log_};
    AppFrame frame_;
    PreviewWindows previews_{frame_, controls_, files_};
};

TEST_F(PreviewTest, CoversThePrimaryScreenFramelessAndReadsTheFileOnce) {
    // An 8x6 picture, red in the left half and blue in the right, so the stretch check below can
    // tell the halves apart.
    files_.files[kPath] = ByteBuffer(bmp(8, 6, [](int x, int) { return x < 4 ? RGB(255, 0, 0) : RGB(0, 0, 255); }));
    previews_.openPreview();
    PreviewWindow* p = previews_.current();
    ASSERT_NE(p, nullptr);
    RECT r;
    GetWindowRect(p->hwnd(), &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    // None of the frame bits may be set: no caption, sizing frame, border or system menu.
    EXPECT_EQ(GetWindowLongA(p->hwnd(), GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_SYSMENU), 0);
    EXPECT_TRUE(GetWindowLongA(p->hwnd(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
    // Seeded with "x" so that the check fails if GetWindowTextA leaves the buffer untouched.
    char caption[8] = "x";
    GetWindowTextA(p->hwnd(), caption, sizeof caption);
    EXPECT_STREQ(caption, "");
    EXPECT_EQ(reads(), 1);
    EXPECT_EQ(frame_.loadedCount(), 1u);

    // Stretched over the client area, aspect ratio not kept.
    const Painted shot = paintClient(p->hwnd());
    // Pixel (5,5) falls in the red half and the pixel five in from the bottom-right corner falls
    // in the blue half, whatever the client size.
    EXPECT_EQ(shot.at(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(shot.at(shot.width - 5, shot.height - 5), RGB(0, 0, 255));
}

// At 125% and 150% a program that Windows enlarges as a bitmap sees a smaller screen and shows its
// picture blurred. The display mode is the screen in real pixels, whatever the process is told; a picture
// of exactly that size must come out pixel for pixel.
TEST_F(PreviewTest, CoversTheScreenInRealPixelsAtTheSystemDpi) {
    // Fails the run if the screen's DPI is not the one the prefix was asked for.
    checkedScreenDpi();
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    const int width = static_cast<int>(mode.dmPelsWidth), height = static_cast<int>(mode.dmPelsHeight);
    // Neighbouring pixels differ, so any enlargement or shift shows.
    const auto colour = [](int x, int y) {
        // Example: (1,0) gives red 7, green 0, blue 0xFF because 1^0 is odd; (1,1) gives red 7,
        // green 13, blue 0.
        return RGB((x * 7) & 0xFF, (y * 13) & 0xFF, (x ^ y) & 1 ? 0xFF : 0x00);
    };
    files_.files[kPath] = ByteBuffer(bmp(width, height, colour));
    previews_.openPreview();
    PreviewWindow* p = previews_.current();
    ASSERT_NE(p, nullptr);
    RECT r;
    GetWindowRect(p->hwnd(), &r);
    using Edges = std::array<LONG, 4>;
    // Compares all four edges as one array, so a failure prints the whole rectangle.
    EXPECT_EQ((Edges{r.left, r.top, r.right, r.bottom}), (Edges{0, 0, width, height}));

    const Painted shot = paintClient(p->hwnd());
    ASSERT_EQ(shot.width, width);
    ASSERT_EQ(shot.height, height);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        // Every pixel of the client area is checked, so any shift or scaling shows up as a nonzero
        // count.
        for (int x = 0; x < width; ++x) wrong += shot.at(x, y) != colour(x, y);
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PreviewTest, ReopeningBringsBackTheOpenOneWithoutReadingAgain) {
    previews_.openPreview();
    PreviewWindow* first = previews_.current();
    ASSERT_NE(first, nullptr);
    HWND hwnd = first->hwnd();
    // Minimised, so the next open has to restore the window and not just find it.
    ShowWindow(hwnd, SW_MINIMIZE);
    previews_.openPreview();
    EXPECT_EQ(previews_.current()->hwnd(), hwnd);
    EXPECT_FALSE(IsIconic(hwnd)) << "restored";
    previews_.openPreview();
    EXPECT_EQ(previews_.current()->hwnd(), hwnd);
    // Neither reopen reads the file again or registers another loaded window.
    EXPECT_EQ(reads(), 1);
    EXPECT_EQ(frame_.loadedCount(), 1u);
}

TEST_F(PreviewTest, OneWhoseCloseIsRequestedIsReplacedAtOnce) {
    previews_.openPreview();
    HWND old = previews_.current()->hwnd();
    // closeWindow only queues the destruction, so the old window still exists when openPreview
    // runs.
    frame_.closeWindow(*previews_.current());
    previews_.openPreview();  // before the request has been handled
    ASSERT_NE(previews_.current(), nullptr);
    // The replacement destroys the old window at once instead of waiting for the queued request.
    EXPECT_FALSE(IsWindow(old));
    EXPECT_NE(previews_.current()->hwnd(), old);
    EXPECT_EQ(reads(), 2) << "a new preview reads the file afresh";
    // Still one loaded window: the old one has gone and the new one has arrived.
    EXPECT_EQ(frame_.loadedCount(), 1u);
    // Pumping delivers the old posted request, which must no longer stand for the new window.
    pumpFor(30);
    EXPECT_NE(previews_.current(), nullptr) << "the old request does not close the new window";
}

TEST_F(PreviewTest, ShowsTheFaceColourWhenThereIsNothingToShow) {
    // An empty file and bytes that are not a picture both count as nothing to show.
    const ByteBuffer cases[] = {ByteBuffer(), ByteBuffer::fromString("not a picture, not at all")};
    for (const ByteBuffer& bytes : cases) {
        files_.files[kPath] = bytes;
        previews_.openPreview();
        ASSERT_NE(previews_.current(), nullptr);
        const Painted shot = paintClient(previews_.current()->hwnd());
        EXPECT_EQ(shot.at(0, 0), GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(shot.at(shot.width / 2, shot.height / 2), GetSysColor(COLOR_BTNFACE));
        // The preview keeps the bytes it read, even when they could not be shown.
        EXPECT_EQ(previews_.current()->background(), bytes);
        // Destroyed so that the next case opens a fresh window that reads the new bytes, rather
        // than restoring this one.
        DestroyWindow(previews_.current()->hwnd());
    }
}

TEST_F(PreviewTest, ClosesItselfAfterThreeSeconds) {
    previews_.openPreview();
    HWND hwnd = previews_.current()->hwnd();
    // Still open at 2.5 s and gone by 3.5 s, which brackets the three-second close.
    pumpFor(2500);
    EXPECT_TRUE(IsWindow(hwnd));
    pumpFor(1000);
    EXPECT_FALSE(IsWindow(hwnd));
    // Its departure reached the frame, leaving no loaded window.
    EXPECT_EQ(frame_.loadedCount(), 0u);
}

}  // namespace
