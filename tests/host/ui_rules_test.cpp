#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_dialog_rules.h"
#include "main_form.h"
#include "message_box_rules.h"

namespace {

using namespace std::string_literals;

TEST(MessageBoxRules, AddsTaskModalUnlessSystemModal) {
    struct Case { uint32_t flags, want; };
    const Case cases[] = {
        {0x40, 0x2040},           // every box of the program: information icon, OK, task-modal
        {0x30, 0x2030},
        {0, 0x2000},
        {0x1040, 0x1040},         // system-modal stays as asked
        {0x2040, 0x2040},         // already task-modal
        {0x3000, 0x3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(messageBoxStyle(c.flags), c.want);
    }
    EXPECT_STREQ(kDefaultMessageCaption, "信息：");
}

TEST(MessageBoxRules, MapsWindowsAnswersToResultCodes) {
    struct Case { int answer, want; };
    // IDOK 1, IDCANCEL 2, IDABORT 3, IDRETRY 4, IDIGNORE 5, IDYES 6, IDNO 7; 0 is MessageBoxA failing.
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6},
                          {0, 0}, {8, 0}, {10, 0}, {11, 0}, {-1, 0}, {32000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(messageBoxResult(c.answer), c.want);
    }
}

TEST(FileDialogRules, BuildsTheFilterList) {
    struct Case { const char* label; std::string filter, want; };
    const Case cases[] = {
        {"logo filter", "OEM LOGO位图(*.BMP)|*.bmp", "OEM LOGO位图(*.BMP)\0*.bmp\0\0"s},
        {"background filter", "登录背景图片（*.jpg）|*.jpg", "登录背景图片（*.jpg）\0*.jpg\0\0"s},
        {"already closed", "A|*.a||", "A\0*.a\0\0"s},
        {"trailing blanks trimmed before closing", "A|*.a  \t\r\n", "A\0*.a\0\0"s},
        {"closed, then blanks", "A|*.a|| ", "A\0*.a\0\0"s},
        {"two pairs", "A|*.a|B|*.b", "A\0*.a\0B\0*.b\0\0"s},
        {"leading blanks stay", "  A|*.a", "  A\0*.a\0\0"s},
        {"empty", "", ""},
        {"only white space", " \t ", ""},
        {"single bar", "|", "\0\0\0"s},
        // "億" is 0x83 0x7C in code page 936: its second byte is a bar and must survive.
        {"bar as a trail byte", "億|*.x", "億\0*.x\0\0"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(filterList(c.filter), c.want);
    }
}

TEST(FileDialogRules, InitialFileName) {
    EXPECT_EQ(initialFileName(u""), u"");
    const std::u16string fits(259, u'a');
    EXPECT_EQ(initialFileName(fits), fits);
    EXPECT_EQ(initialFileName(fits + u"b"), fits);
    // Characters outside code page 936 pass whole; one beyond the BMP (a surrogate pair) across the
    // 259th unit is left out whole, never cut in two.
    const std::u16string across = std::u16string(258, u'a') + u"\U0001F600" + u"x";
    EXPECT_EQ(initialFileName(across), std::u16string(258, u'a'));
    const std::u16string kept = std::u16string(255, u'a') + u"한국\U0001F600";
    EXPECT_EQ(initialFileName(kept + u"x"), kept);
}

TEST(MainForm, FocusOrderIsTheReverseOfTheControlOrder) {
    const std::vector<ControlId> want = {
        ControlId::编辑框1, ControlId::编辑框2, ControlId::编辑框3, ControlId::编辑框4, ControlId::编辑框5,
        ControlId::按钮7,   ControlId::按钮6,   ControlId::按钮5,   ControlId::编辑框7, ControlId::按钮2,
        ControlId::按钮3,   ControlId::按钮1,   ControlId::编辑框6, ControlId::组合框1,
    };
    EXPECT_EQ(focusOrder(), want);
}

TEST(MainForm, TabWrapsAroundBothWays) {
    const std::vector<ControlId> order = focusOrder();
    struct Case { const char* label; ControlId from; bool forward; ControlId want; };
    const Case cases[] = {
        {"first to second", ControlId::编辑框1, true, ControlId::编辑框2},
        {"last wraps to first", ControlId::组合框1, true, ControlId::编辑框1},
        {"first wraps back to last", ControlId::编辑框1, false, ControlId::组合框1},
        {"back one", ControlId::按钮6, false, ControlId::按钮7},
        {"from a label starts at the first", ControlId::标签1, true, ControlId::编辑框1},
        {"backwards from nothing takes the last", ControlId::Window, false, ControlId::组合框1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(nextInFocusOrder(order, c.from, c.forward), c.want);
    }
    // Controls that cannot take the focus now are left out by the caller: the walk skips over them.
    const std::vector<ControlId> narrowed = {ControlId::编辑框1, ControlId::按钮7};
    EXPECT_EQ(nextInFocusOrder(narrowed, ControlId::按钮7, true), ControlId::编辑框1);
    EXPECT_EQ(nextInFocusOrder({}, ControlId::编辑框1, true), ControlId::Window);
    // Fourteen Tabs from 编辑框1 come back to it.
    ControlId at = ControlId::编辑框1;
    for (size_t i = 0; i < order.size(); ++i) at = nextInFocusOrder(order, at, true);
    EXPECT_EQ(at, ControlId::编辑框1);
}

// Index of a control in the table.
size_t rowOf(ControlId id) {
    size_t i = 0;
    while (i < kMainForm.size() && kMainForm[i].id != id) ++i;
    return i;
}

TEST(MainForm, GrowingCaptionsTakeTheirTextsWidthFromTheirNeighbours) {
    // How far a caption grows when every text measures `textWidth`, given the caption and its neighbour.
    using Grow = int (*)(const FormControl& caption, const FormControl& neighbour);
    struct Case { const char* label; int textWidth; Grow grow; };
    const Case cases[] = {
        {"narrower than written: as written", 10, [](const FormControl&, const FormControl&) { return 0; }},
        {"wider: by the difference", 100, [](const FormControl& c, const FormControl&) { return 100 - c.width; }},
        {"far too wide: the neighbour keeps one pixel", 100000,
         [](const FormControl&, const FormControl& n) { return n.width - 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto layout = mainFormLayout([&](const char*) { return c.textWidth; });
        std::vector<ControlId> moved;
        for (const GrowingCaption& g : kGrowingCaptions) {
            const FormControl& caption = kMainForm[rowOf(g.caption)];
            const FormControl& neighbour = kMainForm[rowOf(g.neighbour)];
            const FormRect& rc = layout[rowOf(g.caption)];
            const FormRect& rn = layout[rowOf(g.neighbour)];
            SCOPED_TRACE(static_cast<int>(g.caption));
            const int grow = c.grow(caption, neighbour);
            EXPECT_EQ(rc.left, caption.left);
            EXPECT_EQ(rc.width, caption.width + grow);
            EXPECT_EQ(rn.left - (rc.left + rc.width), neighbour.left - (caption.left + caption.width)) << "the gap";
            EXPECT_EQ(rn.left + rn.width, neighbour.left + neighbour.width) << "the right edge";
            moved.push_back(g.caption);
            moved.push_back(g.neighbour);
        }
        for (size_t i = 0; i < kMainForm.size(); ++i) {
            const FormControl& row = kMainForm[i];
            const FormRect& r = layout[i];
            EXPECT_EQ(r.top, row.top);
            EXPECT_EQ(r.height, row.height);
            if (std::find(moved.begin(), moved.end(), row.id) != moved.end()) continue;
            SCOPED_TRACE(static_cast<int>(row.id));
            EXPECT_EQ(r.left, row.left) << "nothing else moves";
            EXPECT_EQ(r.width, row.width);
        }
    }
    // Each caption is measured by its own text.
    std::vector<std::string> measured;
    mainFormLayout([&](const char* text) {
        measured.push_back(text);
        return 0;
    });
    EXPECT_EQ(measured, (std::vector<std::string>{"选择预置品牌：", "自定义OEM LOGO：", "自定义登录背景："}));
}

TEST(MainForm, CentresByIntegerDivision) {
    EXPECT_EQ(centredOrigin(1280, 550), 365);
    EXPECT_EQ(centredOrigin(800, 291), 254);  // 254.5 rounds down
    EXPECT_EQ(centredOrigin(1024, 291), 366);
    EXPECT_EQ(centredOrigin(291, 291), 0);
}

}  // namespace
