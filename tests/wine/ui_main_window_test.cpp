// The main window and its logo box, created in this process with recording services behind them.
#include <gtest/gtest.h>

#include <functional>

#include "app_frame_win.h"
#include "core_fakes.h"
#include "main_window_win.h"
#include "pictures/gif_decoder.h"
#include "presets.h"
#include "ui_test_support.h"

namespace {

// Two 1 x 1 frames, colour 0 (red) then colour 1 (green), each shown for `delayCs` hundredths of a second.
std::vector<uint8_t> twoFrameGif(uint8_t delayCs) {
    std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                              0xFF, 0, 0, 0, 0xFF, 0};  // global colour table: red, green
    for (uint8_t index : {0, 1}) {
        const uint8_t frame[] = {0x21, 0xF9, 4, 0, delayCs, 0, 0, 0,          // graphic control: the delay
                                 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,             // image descriptor, 1 x 1
                                 2, 2, static_cast<uint8_t>(0x44 | index << 3), 0x01, 0};  // clear, index, end
        g.insert(g.end(), std::begin(frame), std::end(frame));
    }
    g.push_back(0x3B);
    return g;
}

constexpr COLORREF kBlue = RGB(0, 136, 255);

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<MainWindow>(frame_, [this] { ++destroyedEvents_; });
        services_ = std::make_unique<CoreServices>(
            CoreServices{*window_, registry_, files_, probe_, messages_, dialog_, preview_});
        window_->setServices(*services_);
        ASSERT_TRUE(window_->create());
        pumpFor(50);
    }
    void TearDown() override {
        window_.reset();
        pumpFor(20);
    }

    CallLog log_;
    FakeRegistry registry_{log_};
    FakeFiles files_{log_};
    FakeProbe probe_{log_};
    FakeMessages messages_{log_};
    FakeDialog dialog_{log_};
    FakePreview preview_{log_};
    AppFrame frame_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<CoreServices> services_;
    int destroyedEvents_ = 0;
};

TEST_F(MainWindowTest, BuildsEveryControlFromTheTableWithTheDefaultGuiFont) {
    HWND main = window_->hwnd();
    const auto font = reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT));
    for (const FormControl& row : kMainForm) {
        SCOPED_TRACE(static_cast<int>(row.id));
        HWND h = window_->control(row.id);
        if (row.kind == ControlKind::FileDialog) {
            EXPECT_EQ(h, nullptr);
            continue;
        }
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(GetDlgCtrlID(h), static_cast<int>(row.id));
        EXPECT_EQ(GetParent(h), row.parent == ControlId::Window ? main : window_->control(row.parent));
        EXPECT_EQ(SendMessageA(h, WM_GETFONT, 0, 0), font);
        RECT r;
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, row.left);
        EXPECT_EQ(r.top, row.top);
        EXPECT_EQ(r.right - r.left, row.width);
        if (row.kind != ControlKind::ComboBox) {
            EXPECT_EQ(r.bottom - r.top, row.height);
        }
        const bool focusable = (GetWindowLongA(h, GWL_STYLE) & WS_TABSTOP) != 0;
        EXPECT_EQ(focusable, takesFocus(row.kind));
    }
    // Item height: the default for the font, plus one.
    HWND probe = CreateWindowExA(0, "COMBOBOX", "", WS_POPUP | CBS_DROPDOWN, 0, 0, 80, 160, nullptr, nullptr, nullptr, nullptr);
    SendMessageA(probe, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(SendMessageA(window_->control(ControlId::组合框1), CB_GETITEMHEIGHT, 0, 0),
              SendMessageA(probe, CB_GETITEMHEIGHT, 0, 0) + 1);
    DestroyWindow(probe);
}

TEST_F(MainWindowTest, CreatedEventAppliesWhateverSelectionTheComboReports) {
    const int selection = window_->comboSelection(ControlId::组合框1);
    EXPECT_EQ(window_->text(ControlId::组合框1), "");
    if (selection == 0) {
        EXPECT_EQ(window_->text(ControlId::编辑框1), presetTable()[0].manufacturer);
        const ByteView logo = presetLogo(0);
        EXPECT_EQ(window_->picture(ControlId::图片框2), ByteBuffer(logo.data, logo.size));
    } else {
        EXPECT_EQ(selection, -1);
        EXPECT_EQ(window_->text(ControlId::编辑框1), "");
        EXPECT_TRUE(window_->picture(ControlId::图片框2).empty());
    }
}

TEST_F(MainWindowTest, TextsRoundTripThroughTheControlsExactly) {
    const std::string texts[] = {"", "a&b", "联想 & Co", std::string(5000, 'x')};
    for (const std::string& t : texts) {
        SCOPED_TRACE(t.size());
        window_->setText(ControlId::编辑框3, t);
        EXPECT_EQ(window_->text(ControlId::编辑框3), t);
    }
}

TEST_F(MainWindowTest, LogoBoxShowsTheTopLeft118PixelsOnBlue) {
    HWND box = window_->control(ControlId::图片框2);
    // 120 x 120: red everywhere except the last two columns and rows, which are black and must stay hidden.
    const std::vector<uint8_t> big = bmp(120, 120, [](int x, int y) { return x >= 118 || y >= 118 ? RGB(0, 0, 0) : RGB(255, 0, 0); });
    window_->setPicture(ControlId::图片框2, ByteBuffer(big));
    Painted p = paintClient(box);
    ASSERT_EQ(p.width, 118);
    ASSERT_EQ(p.height, 118);
    EXPECT_EQ(p.at(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(p.at(117, 117), RGB(255, 0, 0));

    // Smaller: natural size from the top-left, no scaling, blue around it.
    const std::vector<uint8_t> small = bmp(40, 30, [](int, int) { return RGB(0, 255, 0); });
    window_->setPicture(ControlId::图片框2, ByteBuffer(small));
    p = paintClient(box);
    EXPECT_EQ(p.at(39, 29), RGB(0, 255, 0));
    EXPECT_EQ(p.at(40, 29), kBlue);
    EXPECT_EQ(p.at(39, 30), kBlue);
    EXPECT_EQ(window_->picture(ControlId::图片框2), ByteBuffer(small));
}

TEST_F(MainWindowTest, LogoBoxKeepsBytesThatDoNotDecodeAndShowsOnlyBlue) {
    const std::vector<uint8_t> cases[] = {
        {'B', 'M', 0xFF, 0xFF, 0, 1, 2, 3, 4, 5},       // a BMP header cut short
        std::vector<uint8_t>(300, 0x00),                // nothing at all
        {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0, 0, 0},     // a JPEG that stops at once
    };
    for (const auto& bytes : cases) {
        window_->setPicture(ControlId::图片框2, ByteBuffer(bytes));
        EXPECT_EQ(window_->picture(ControlId::图片框2), ByteBuffer(bytes));
        const Painted p = paintClient(window_->control(ControlId::图片框2));
        EXPECT_EQ(p.at(0, 0), kBlue);
        EXPECT_EQ(p.at(60, 60), kBlue);
    }
    window_->setPicture(ControlId::图片框2, ByteBuffer());
    EXPECT_TRUE(window_->picture(ControlId::图片框2).empty());
}

TEST_F(MainWindowTest, LogoBoxPlaysGifFramesInTurn) {
    PictureBox& box = window_->pictureBox();
    window_->setPicture(ControlId::图片框2, ByteBuffer(twoFrameGif(5)));  // 50 ms a frame
    ASSERT_TRUE(box.animating());
    EXPECT_EQ(paintClient(box.hwnd()).at(0, 0), RGB(255, 0, 0));
    bool sawSecond = false, sawFirstAgain = false;
    for (int i = 0; i < 40 && !(sawSecond && sawFirstAgain); ++i) {
        pumpFor(20);
        const COLORREF c = paintClient(box.hwnd()).at(0, 0);
        if (c == RGB(0, 255, 0)) sawSecond = true;
        if (sawSecond && c == RGB(255, 0, 0)) sawFirstAgain = true;
    }
    EXPECT_TRUE(sawSecond);
    EXPECT_TRUE(sawFirstAgain) << "the animation loops";
    window_->setPicture(ControlId::图片框2, ByteBuffer(bmp(2, 2, [](int, int) { return RGB(0, 0, 0); })));
    EXPECT_FALSE(box.animating()) << "a still picture stops the timer";
    EXPECT_EQ(gifFrameDelay(0), 100);
    EXPECT_EQ(gifFrameDelay(10), 100);
    EXPECT_EQ(gifFrameDelay(70), 70);
}

TEST_F(MainWindowTest, DestroyingRunsTheBeingDestroyedEventOnceWithControlsInPlace) {
    EXPECT_EQ(frame_.loadedCount(), 1u);
    DestroyWindow(window_->hwnd());
    EXPECT_EQ(destroyedEvents_, 1);
    EXPECT_EQ(frame_.loadedCount(), 0u);
    EXPECT_EQ(window_->hwnd(), nullptr);
}

// Deleting the object while its window lives (a failed start-up, an early return) must close the window
// as a user would, not from a half-destroyed object: the being-destroyed event runs and the animating
// logo box is gone before the members it uses.
TEST_F(MainWindowTest, DeletingTheObjectFirstDestroysTheWindowWhileItIsWhole) {
    window_->setPicture(ControlId::图片框2, ByteBuffer(twoFrameGif(5)));
    ASSERT_TRUE(window_->pictureBox().animating());
    HWND main = window_->hwnd();
    HWND box = window_->control(ControlId::图片框2);
    window_.reset();
    EXPECT_EQ(destroyedEvents_, 1);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(frame_.loadedCount(), 0u);
    pumpFor(120);  // no frame timer may fire for the box now
}

}  // namespace
