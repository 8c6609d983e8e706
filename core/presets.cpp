#include "presets.h"

#include <new>
#include <vector>

#include "embedded_file.h"
#include "oem_profile.h"

namespace {

constexpr const char* kHours = "8:00-18:00";
constexpr const char* kDellUrl = "http://www.dell.com.cn";

PresetTable makeTable() {
    return {{
        {"联 想", "联想中国有限公司", "联想电脑", "800-820-3800-LENOVO", kHours, "http://www.lenovo.com.cn"},
        {"宏 基", "宏基中国有限公司", "宏基电脑", "800-820-3800-ACER", kHours, "http://www.acer.com.cn"},
        {"三 星", "三星中国有限公司", "三星电脑", "800-820-3800-SAMSUNG", kHours, "http://www.samsung.com/cn"},
        {"惠 普", "惠普中国有限公司", "惠普电脑", "800-820-3800-HP", kHours, "http://www.hp.com.cn"},
        {"戴 尔", "戴尔中国有限公司", "戴尔电脑", "800-820-3800-DELL", kHours, kDellUrl},
        {"华 硕", "华硕中国有限公司", "华硕电脑", "800-820-3800-ASUS", kHours, "http://www.asus.com.cn"},
        {"明 基", "明基中国有限公司", "明基电脑", "800-820-3800-BenQ", kHours, "http://www.benq.com.cn"},
        {"方 正", "方正中国有限公司", "方正电脑", "800-820-3800-FOUNDER", kHours, "http://www.foundertech.com"},
        {"同 方", "同方中国有限公司", "同方电脑", "800-820-3800-TONGFAN", kHours, "http://www.tongfangpc.com"},
        {"东 芝", "东芝中国有限公司", "东芝电脑", "800-820-3800-TOSHIBA", kHours, "http://www.toshiba.com.cn"},
        {"康 柏", "康柏中国有限公司", "康柏电脑", "800-820-3800-COMPAQ", kHours, "http://www.compaq.com"},
        {"富士通", "富士通中国有限公司", "富士通电脑", "800-820-3800-FUJITSU", kHours, "http://www.fujitsu.com/cn"},
        {"LG电子", "LG电子中国有限公司", "LG电脑", "800-820-3800-LG", kHours, "http://www.lg.com/cn"},
        {"SONY", "SONY中国有限公司", "SONY电脑", "800-820-3800-SONY", kHours, "http://www.sony.com.cn"},
        {"IBM", "IBM中国有限公司", "IBM电脑", "800-820-3800-IBM", kHours, "http://www.ibm.com/cn"},
        // Alienware is Dell's: it carries Dell's manufacturer, hotline and site.
        {"ALIENWARE", "戴尔中国有限公司", "ALIENWARE电脑", "800-820-3800-DELL", kHours, kDellUrl},
        {"Thinkpad", "联想中国有限公司", "ThinkPad电脑", "800-820-3800-ThinkPad", kHours, "http://think.lenovo.com.cn"},
    }};
}

}  // namespace

const PresetTable& presetTable() {
    static const PresetTable table = makeTable();
    return table;
}

ByteView presetLogo(int index) {
    static std::array<std::vector<uint8_t>, kPresetCount> unpacked;
    std::vector<uint8_t>& bytes = unpacked.at(static_cast<size_t>(index));
    if (bytes.empty()) {
        bytes = unpackEmbeddedFile(kPresetLogoFiles[index]);
    }
    return ByteView(bytes.data(), bytes.size());
}

void applyPreset(CoreServices& services) {
    // The row is the selection index itself, read at this moment; the combo's text is never looked up.
    const int index = services.controls.comboSelection(OemProfile::kPresetList);
    if (index < 0 || index >= kPresetCount) return;
    const BrandPreset& row = presetTable()[index];
    Controls& c = services.controls;
    c.setText(OemProfile::kManufacturer, row.manufacturer);
    c.setText(OemProfile::kModel, row.model);
    c.setText(OemProfile::kSupportPhone, row.supportPhone);
    c.setText(OemProfile::kSupportHours, row.supportHours);
    c.setText(OemProfile::kSupportUrl, row.supportUrl);
    const ByteView logo = presetLogo(index);
    c.setPicture(OemProfile::kLogo, ByteBuffer(logo.data, logo.size));
}
