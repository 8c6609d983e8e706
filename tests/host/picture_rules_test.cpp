#include "picture_rules.h"

#include <gtest/gtest.h>

#include "core_fakes.h"

namespace {

using Lines = std::vector<std::string>;
const std::string kLogoRefused = "message 64 [提示] 请选择宽小于176，高小于120的图片";

TEST(ChooseLogo, SizeRule) {
    struct Case { int width, height; bool accepted; bool heightMeasured; };
    const Case cases[] = {
        {175, 119, true, true},
        {1, 1, true, true},
        {176, 50, false, false},   // too wide: the height is never measured
        {175, 120, false, true},
        {120, 120, false, true},   // the presets' own size is refused for a custom logo
        {0, 0, false, false},      // nothing could read it as a picture
        {100, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        CoreFixture f;
        f.controls.texts[ControlId::编辑框6] = "old.bmp";
        f.controls.pictures[ControlId::图片框2] = ByteBuffer::fromString("old");
        f.files.files["D:\\logo.bmp"] = ByteBuffer::fromString("BMnew");
        f.dialog.answer = "D:\\logo.bmp";
        f.probe.width = c.width;
        f.probe.height = c.height;
        chooseLogo(f.services);

        Lines want = {"filter OEM LOGO位图(*.BMP)|*.bmp", "dialog", "width D:\\logo.bmp"};
        if (c.heightMeasured) want.push_back("height D:\\logo.bmp");
        if (c.accepted) {
            want.push_back("setText " + std::to_string(static_cast<int>(ControlId::编辑框6)) + " \"D:\\logo.bmp\"");
            want.push_back("read D:\\logo.bmp");
            want.push_back("setPicture " + std::to_string(static_cast<int>(ControlId::图片框2)) + " 5");
        } else {
            want.push_back(kLogoRefused);
        }
        EXPECT_EQ(f.log.lines, want);
        EXPECT_EQ(f.controls.texts[ControlId::编辑框6], c.accepted ? "D:\\logo.bmp" : "old.bmp");
        EXPECT_EQ(f.controls.pictures[ControlId::图片框2], ByteBuffer::fromString(c.accepted ? "BMnew" : "old"));
    }
}

TEST(ChooseBackground, LengthRule) {
    struct Case { int32_t bytes; bool accepted; };
    const Case cases[] = {{250000, true}, {250001, false}, {0, true}, {1, true}, {262144, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        CoreFixture f;
        f.controls.texts[ControlId::编辑框7] = "old.jpg";
        if (c.bytes > 0) f.files.files["D:\\bg.png"] = ByteBuffer(std::vector<uint8_t>(c.bytes, 7));
        f.dialog.answer = "D:\\bg.png";  // any format passes: only the length counts
        chooseBackground(f.services);
        EXPECT_EQ(f.log.lines[0], "filter 登录背景图片（*.jpg）|*.jpg");
        EXPECT_EQ(f.controls.texts[ControlId::编辑框7], c.accepted ? "D:\\bg.png" : "old.jpg");
        EXPECT_EQ(f.log.lines.back(), c.accepted
                      ? "setText " + std::to_string(static_cast<int>(ControlId::编辑框7)) + " \"D:\\bg.png\""
                      : "message 64 [提示] 请选择小于256KB且宽高为4:3的图片");
    }
}

TEST(BrowseButtons, CancelChangesNothingAndSaysNothing) {
    for (auto op : {chooseLogo, chooseBackground}) {
        CoreFixture f;
        f.dialog.answer = "";
        op(f.services);
        ASSERT_EQ(f.log.lines.size(), 2u);
        EXPECT_EQ(f.log.lines[1], "dialog");
    }
}

TEST(PreviewBackground, NeedsAPath) {
    struct Case { const char* path; const char* want; };
    const Case cases[] = {
        {"", "message 64 [提示] 你还没有选择背景图片！"},
        {"   ", "preview"},               // blanks count as a path
        {"D:\\missing.jpg", "preview"},  // existence is the preview's business
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CoreFixture f;
        f.controls.texts[ControlId::编辑框7] = c.path;
        previewBackground(f.services);
        EXPECT_EQ(f.log.lines, Lines{c.want});
    }
}

}  // namespace
