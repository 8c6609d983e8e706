// The main window and its logo box, created in this process with recording services behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "app_frame_win.h"
#include "core_fakes.h"
#include "main_window_win.h"
#include "pictures/gif_decoder.h"
#include "presets.h"
#include "text_win.h"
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
    const auto layout = measuredMainFormLayout();
    for (size_t i = 0; i < kMainForm.size(); ++i) {
        const FormControl& row = kMainForm[i];
        const FormRect& place = layout[i];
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
        EXPECT_EQ(r.left, place.left);
        EXPECT_EQ(r.top, place.top);
        EXPECT_EQ(r.right - r.left, place.width);
        if (row.kind != ControlKind::ComboBox) {
            EXPECT_EQ(r.bottom - r.top, place.height);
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

// The rectangle of a control in its parent's client area.
RECT rectInParent(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A written length at the system DPI, exactly; the window may round it either way.
double atDpi(int length, int dpi) { return length * dpi / 96.0; }

TEST_F(MainWindowTest, EveryLengthOfTheLayoutFollowsTheSystemDpi) {
    const int dpi = checkedScreenDpi();
    HWND main = window_->hwnd();
    const auto layout = measuredMainFormLayout();
    for (size_t i = 0; i < kMainForm.size(); ++i) {
        const FormControl& row = kMainForm[i];
        const FormRect& place = layout[i];
        if (row.kind == ControlKind::FileDialog) continue;
        SCOPED_TRACE(static_cast<int>(row.id));
        HWND h = window_->control(row.id);
        ASSERT_NE(h, nullptr);
        const RECT r = rectInParent(h);
        EXPECT_NEAR(r.left, atDpi(place.left, dpi), 1.0);
        EXPECT_NEAR(r.top, atDpi(place.top, dpi), 1.0);
        EXPECT_NEAR(r.right - r.left, atDpi(place.width, dpi), 1.0);
        RECT onScreen;
        GetWindowRect(h, &onScreen);
        if (row.kind == ControlKind::ComboBox) {
            // The combo box's own height is its field's; the written height bounds the dropped-down list,
            // which shows whole items only and so may end up to one item short of it.
            COMBOBOXINFO info{};
            info.cbSize = sizeof info;
            ASSERT_TRUE(GetComboBoxInfo(h, &info));
            SendMessageA(h, CB_SHOWDROPDOWN, TRUE, 0);
            RECT list;
            GetWindowRect(info.hwndList, &list);
            SendMessageA(h, CB_SHOWDROPDOWN, FALSE, 0);
            const double bound = atDpi(kComboDropHeight, dpi);
            const auto item = static_cast<double>(SendMessageA(h, CB_GETITEMHEIGHT, 0, 0));
            EXPECT_LE(list.bottom - onScreen.top, bound + 1.0);
            EXPECT_GT(list.bottom - onScreen.top, bound - item - 1.0);
        } else {
            EXPECT_NEAR(r.bottom - r.top, atDpi(place.height, dpi), 1.0);
        }

        // Whole inside the window's client area, group boxes' children included.
        RECT client;
        GetClientRect(main, &client);
        MapWindowPoints(main, nullptr, reinterpret_cast<POINT*>(&client), 2);
        EXPECT_GE(onScreen.left, client.left);
        EXPECT_GE(onScreen.top, client.top);
        EXPECT_LE(onScreen.right, client.right);
        EXPECT_LE(onScreen.bottom, client.bottom);
    }

    // The outer size, frame and caption included, and the centring use the scaled size; 550 x 291 at 96.
    RECT outer;
    GetWindowRect(main, &outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    EXPECT_NEAR(width, atDpi(kMainWidth, dpi), 1.0);
    EXPECT_NEAR(height, atDpi(kMainHeight, dpi), 1.0);
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    RECT client;
    GetClientRect(main, &client);
    std::printf("[ dpi %d ] outer %d x %d, client %ld x %ld\n", dpi, width, height, client.right,
                client.bottom);
}

// A caption is cut when its text outgrows its control. At 96 DPI each caption fills its control by a
// certain share; at any other DPI it may fill no more of it. The share at 96 is measured here too, with
// the form's font made at the size it has at 96 DPI.
TEST_F(MainWindowTest, CaptionsFillTheirControlsNoMoreThanAtNinetySixDpi) {
    const int dpi = checkedScreenDpi();
    const auto formFont = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTW at96{};
    ASSERT_NE(GetObjectW(formFont, sizeof at96, &at96), 0);
    at96.lfHeight = MulDiv(at96.lfHeight, 96, dpi);
    at96.lfWidth = MulDiv(at96.lfWidth, 96, dpi);
    UniqueFont font96(CreateFontIndirectW(&at96));
    ASSERT_TRUE(font96);
    ScreenDc screen;
    const auto textWidth = [&](HFONT font, const char* text) {
        SelectGuard keep(screen.get(), font);
        const std::wstring wide = toWide(text);
        SIZE size{};
        GetTextExtentPoint32W(screen.get(), wide.c_str(), static_cast<int>(wide.size()), &size);
        return static_cast<double>(size.cx);
    };
    const auto layout = measuredMainFormLayout();
    for (size_t i = 0; i < kMainForm.size(); ++i) {
        const FormControl& row = kMainForm[i];
        const ControlKind k = row.kind;
        if (k != ControlKind::Label && k != ControlKind::Button && k != ControlKind::GroupBox) continue;
        SCOPED_TRACE(static_cast<int>(row.id));
        HWND h = window_->control(row.id);
        ASSERT_NE(h, nullptr);
        const RECT r = rectInParent(h);
        const auto font = reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0));
        ASSERT_EQ(font, formFont);
        const double width = textWidth(font, row.text);
        const double share = width / (r.right - r.left);
        const double share96 = textWidth(font96.get(), row.text) / layout[i].width;
        EXPECT_LE(share, share96 + 0.02);
        std::printf("[ dpi %d ] %-18s %4.0f px in %3ld px: %.3f (at 96: %.3f)\n", dpi, row.text, width,
                    r.right - r.left, share, share96);
    }
}

// The captions that the written widths cut show their whole text; the control to the right of each keeps
// its right edge and the written gap, and only those six controls move.
TEST_F(MainWindowTest, GrowingCaptionsShowTheirWholeTextAtTheSystemDpi) {
    const int dpi = checkedScreenDpi();
    const auto rowOf = [](ControlId id) {
        size_t i = 0;
        while (kMainForm[i].id != id) ++i;
        return kMainForm[i];
    };
    for (const GrowingCaption& g : kGrowingCaptions) {
        SCOPED_TRACE(static_cast<int>(g.caption));
        HWND caption = window_->control(g.caption), neighbour = window_->control(g.neighbour);
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(neighbour, nullptr);
        // Measured in the caption's own font, as the label draws it.
        ScreenDc dc;
        SelectGuard keep(dc.get(), reinterpret_cast<HFONT>(SendMessageW(caption, WM_GETFONT, 0, 0)));
        wchar_t shown[64] = {};
        const int length = GetWindowTextW(caption, shown, 64);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32W(dc.get(), shown, length, &size));
        RECT client;
        GetClientRect(caption, &client);
        EXPECT_GE(client.right, size.cx) << "the whole caption";
        const FormControl written = rowOf(g.caption), right = rowOf(g.neighbour);
        const RECT c = rectInParent(caption), n = rectInParent(neighbour);
        EXPECT_NEAR(c.left, atDpi(written.left, dpi), 1.0);
        EXPECT_GE(c.right - c.left, atDpi(written.width, dpi) - 1.0) << "never narrower than written";
        EXPECT_NEAR(n.left - c.right, atDpi(right.left - written.left - written.width, dpi), 2.0) << "the gap";
        EXPECT_NEAR(n.right, atDpi(right.left + right.width, dpi), 1.0) << "the right edge stays";
        std::printf("[ dpi %d ] caption %d: %ld px for %ld px of text\n", dpi, static_cast<int>(g.caption),
                    c.right - c.left, size.cx);
    }
}

TEST_F(MainWindowTest, LogoBoxDrawsTheLogoAtItsNaturalSizeInsideScaledToTheSystemDpi) {
    const int dpi = checkedScreenDpi();
    // 120 x 120: red, its last column and row black.
    const std::vector<uint8_t> logo =
        bmp(120, 120, [](int x, int y) { return x == 119 || y == 119 ? RGB(0, 0, 0) : RGB(255, 0, 0); });
    window_->setPicture(ControlId::图片框2, ByteBuffer(logo));
    const Painted p = paintClient(window_->control(ControlId::图片框2));
    EXPECT_NEAR(p.width, atDpi(120, dpi) - 2, 1.0) << "the written size less the one-pixel border";
    EXPECT_NEAR(p.height, atDpi(120, dpi) - 2, 1.0);
    EXPECT_EQ(p.at(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(p.at(std::min(p.width, 119) - 1, std::min(p.height, 119) - 1), RGB(255, 0, 0));
    if (p.width > 120 && p.height > 120) {
        // Whole, not enlarged: the black edge at 119, the form's blue beyond.
        EXPECT_EQ(p.at(119, 119), RGB(0, 0, 0));
        EXPECT_EQ(p.at(120, 60), kBlue);
        EXPECT_EQ(p.at(60, 120), kBlue);
        EXPECT_EQ(p.at(p.width - 1, p.height - 1), kBlue);
    }
}

TEST_F(MainWindowTest, CreatedEventAppliesWhateverSelectionTheComboReports) {
    const int selection = window_->comboSelection(ControlId::组合框1);
    EXPECT_EQ(toWide(window_->text(ControlId::组合框1)), L"");
    if (selection == 0) {
        EXPECT_EQ(toWide(window_->text(ControlId::编辑框1)), toWide(presetTable()[0].manufacturer));
        const ByteView logo = presetLogo(0);
        EXPECT_EQ(window_->picture(ControlId::图片框2), ByteBuffer(logo.data, logo.size));
    } else {
        EXPECT_EQ(selection, -1);
        EXPECT_EQ(toWide(window_->text(ControlId::编辑框1)), L"");
        EXPECT_TRUE(window_->picture(ControlId::图片框2).empty());
    }
}

TEST_F(MainWindowTest, TextsRoundTripThroughTheControlsExactly) {
    // The program's own texts, and typed ones outside code page 936, come back as the box shows them.
    const Text texts[] = {"", "a&b", "联想 & Co", std::string(5000, 'x'), u"\u00D1 \uD55C\uAD6D\uC5B4 \U0001F600",
                          Text("联想 ") + u"\u00D1"};
    for (const Text& t : texts) {
        SCOPED_TRACE(logText(t));
        window_->setText(ControlId::编辑框3, t);
        EXPECT_EQ(toWide(window_->text(ControlId::编辑框3)), toWide(t));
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
