#include "presets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "core_fakes.h"
#include "oem_profile.h"

namespace {

TEST(PresetTable, RowsHoldTheListedTexts) {
    struct Row { int index; const char* list; const char* maker; const char* model; const char* phone; };
    const Row rows[] = {
        {0, "联 想", "联想中国有限公司", "联想电脑", "800-820-3800-LENOVO"},
        {1, "宏 基", "宏基中国有限公司", "宏基电脑", "800-820-3800-ACER"},
        {2, "三 星", "三星中国有限公司", "三星电脑", "800-820-3800-SAMSUNG"},
        {3, "惠 普", "惠普中国有限公司", "惠普电脑", "800-820-3800-HP"},
        {4, "戴 尔", "戴尔中国有限公司", "戴尔电脑", "800-820-3800-DELL"},
        {5, "华 硕", "华硕中国有限公司", "华硕电脑", "800-820-3800-ASUS"},
        {6, "明 基", "明基中国有限公司", "明基电脑", "800-820-3800-BenQ"},
        {7, "方 正", "方正中国有限公司", "方正电脑", "800-820-3800-FOUNDER"},
        {8, "同 方", "同方中国有限公司", "同方电脑", "800-820-3800-TONGFAN"},
        {9, "东 芝", "东芝中国有限公司", "东芝电脑", "800-820-3800-TOSHIBA"},
        {10, "康 柏", "康柏中国有限公司", "康柏电脑", "800-820-3800-COMPAQ"},
        {11, "富士通", "富士通中国有限公司", "富士通电脑", "800-820-3800-FUJITSU"},
        {12, "LG电子", "LG电子中国有限公司", "LG电脑", "800-820-3800-LG"},
        {13, "SONY", "SONY中国有限公司", "SONY电脑", "800-820-3800-SONY"},
        {14, "IBM", "IBM中国有限公司", "IBM电脑", "800-820-3800-IBM"},
        {15, "ALIENWARE", "戴尔中国有限公司", "ALIENWARE电脑", "800-820-3800-DELL"},
        {16, "Thinkpad", "联想中国有限公司", "ThinkPad电脑", "800-820-3800-ThinkPad"},
    };
    const PresetTable& table = presetTable();
    std::set<std::string> urls;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        const BrandPreset& p = table[r.index];
        EXPECT_STREQ(p.listText, r.list);
        EXPECT_STREQ(p.manufacturer, r.maker);
        EXPECT_STREQ(p.model, r.model);
        EXPECT_STREQ(p.supportPhone, r.phone);
        EXPECT_STREQ(p.supportHours, "8:00-18:00");
        EXPECT_EQ(std::strncmp(p.supportUrl, "http://", 7), 0);
        urls.insert(p.supportUrl);
    }
    EXPECT_STREQ(table[15].supportUrl, table[4].supportUrl);
    EXPECT_STRNE(table[16].supportUrl, table[0].supportUrl);
    EXPECT_EQ(urls.size(), 16u);  // every brand its own site but Alienware's
}

TEST(PresetTable, TextsAreCodePage936Bytes) {
    // "联" is C1 AA in code page 936; the build must not leave UTF-8 in the program.
    EXPECT_EQ(std::string(presetTable()[0].listText), std::string("\xC1\xAA\x20\xCF\xEB"));
}

TEST(ApplyPreset, FillsTheFiveBoxesAndTheLogoInOrder) {
    CoreFixture f;
    f.controls.selection = 15;
    applyPreset(f.services);
    const auto id = [](ControlId c) { return std::to_string(static_cast<int>(c)); };
    EXPECT_EQ(f.log.lines, (std::vector<std::string>{
        "setText " + id(ControlId::编辑框1) + " \"戴尔中国有限公司\"",
        "setText " + id(ControlId::编辑框2) + " \"ALIENWARE电脑\"",
        "setText " + id(ControlId::编辑框3) + " \"800-820-3800-DELL\"",
        "setText " + id(ControlId::编辑框4) + " \"8:00-18:00\"",
        "setText " + id(ControlId::编辑框5) + " \"" + presetTable()[4].supportUrl + "\"",
        "setPicture " + id(ControlId::图片框2) + " " + std::to_string(presetLogo(15).size),
    }));
    EXPECT_EQ(f.controls.pictures[ControlId::图片框2], ByteBuffer(presetLogo(15).data, presetLogo(15).size));
}

TEST(ApplyPreset, EveryRowOverwritesTypedTextAndCustomLogoButNotThePaths) {
    for (int i = 0; i < kPresetCount; ++i) {
        SCOPED_TRACE(i);
        CoreFixture f;
        f.controls.texts[ControlId::编辑框1] = "typed";
        f.controls.texts[ControlId::编辑框6] = "C:\\mine.bmp";
        f.controls.texts[ControlId::编辑框7] = "C:\\bg.jpg";
        f.controls.pictures[ControlId::图片框2] = ByteBuffer::fromString("custom");
        f.controls.selection = i;
        applyPreset(f.services);
        const BrandPreset& row = presetTable()[i];
        EXPECT_EQ(f.controls.texts[ControlId::编辑框1], row.manufacturer);
        EXPECT_EQ(f.controls.texts[ControlId::编辑框2], row.model);
        EXPECT_EQ(f.controls.texts[ControlId::编辑框3], row.supportPhone);
        EXPECT_EQ(f.controls.texts[ControlId::编辑框4], row.supportHours);
        EXPECT_EQ(f.controls.texts[ControlId::编辑框5], row.supportUrl);
        EXPECT_EQ(f.controls.pictures[ControlId::图片框2], ByteBuffer(presetLogo(i).data, presetLogo(i).size));
        EXPECT_EQ(f.controls.texts[ControlId::编辑框6], "C:\\mine.bmp");
        EXPECT_EQ(f.controls.texts[ControlId::编辑框7], "C:\\bg.jpg");
    }
}

TEST(ApplyPreset, SelectionOutsideTheTableChangesNothing) {
    for (int selection : {-1, 17, 100, -5}) {
        SCOPED_TRACE(selection);
        CoreFixture f;
        f.controls.selection = selection;
        applyPreset(f.services);
        EXPECT_TRUE(f.log.lines.empty());
    }
}

}  // namespace
