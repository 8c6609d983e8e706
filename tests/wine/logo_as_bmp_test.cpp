// A logo of any kind, chosen and applied through the real picture probe and file store: what reaches
// oemlogo.bmp is what the logo box shows on white, as a BMP that Windows' own loader reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core_fakes.h"
#include "file_store_win.h"
#include "handles_win.h"
#include "oem_profile.h"
#include "picture_rules.h"
#include "pictures/picture_probe_win.h"
#include "pictures/picture_win.h"
#include "presets.h"
#include "registry_writer_win.h"
#include "wine_test_support.h"

namespace {

const std::string kOemKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation";
const std::string kSwitchKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Authentication\\LogonUI\\Background";

std::string fixturePath(const std::string& name) {
    std::string path = std::string(OEMDIY_TEST_DATA) + "/pictures/" + name;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Blue, green, red and the fourth byte of each pixel, top row first, read back through GetDIBits.
std::vector<uint8_t> pixelsOf(HBITMAP bitmap, int& width, int& height) {
    BITMAP info{};
    if (GetObjectA(bitmap, sizeof info, &info) == 0) return {};
    width = info.bmWidth;
    height = info.bmHeight;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    ScreenDc screen;
    EXPECT_EQ(GetDIBits(screen.get(), bitmap, 0, height, pixels.data(), &bi, DIB_RGB_COLORS), height);
    return pixels;
}

std::vector<uint8_t> colours(std::vector<uint8_t> bgrx) {
    for (size_t i = 3; i < bgrx.size(); i += 4) bgrx[i] = 0;
    return bgrx;
}

// The written file's pixels straight from its bytes: 32-bit, bottom-up, after the 54 header bytes.
std::vector<uint8_t> filePixels(const std::vector<uint8_t>& file, int width, int height) {
    std::vector<uint8_t> pixels;
    const size_t stride = static_cast<size_t>(width) * 4;
    if (file.size() != 54 + stride * height) return pixels;
    for (int y = height - 1; y >= 0; --y) {
        pixels.insert(pixels.end(), file.begin() + 54 + stride * y, file.begin() + 54 + stride * (y + 1));
    }
    return pixels;
}

class LogoAsBmpTest : public ::testing::Test {
protected:
    void SetUp() override {
        clean();
        folder_ = scratchFolder("logo");
    }
    void TearDown() override {
        clean();
        removeTree(folder_);
    }
    static void clean() {
        removeTree(nativeSystemFolder() + "\\oobe\\info");
        deleteTree(HKEY_LOCAL_MACHINE, kOemKey);
        deleteTree(HKEY_LOCAL_MACHINE, kSwitchKey);
    }
    std::vector<uint8_t> written() const { return fileBytes(nativeSystemFolder() + "\\oobe\\info\\oemlogo.bmp"); }
    // Chosen as the user does, through the real measurement, then applied.
    void chooseAndApply(const std::string& path) {
        dialog_.answer = path;
        chooseLogo(services_);
        applySettings(services_);
    }

    CallLog log_;
    FakeControls controls_{log_};
    FakeMessages messages_{log_};
    FakeDialog dialog_{log_};
    FakePreview preview_{log_};
    WinPictureProbe probe_;
    WinRegistryWriter registry_{runningUnderWow64()};
    WinFileStore files_{runningUnderWow64()};
    CoreServices services_{controls_, registry_, files_, probe_, messages_, dialog_, preview_};
    std::string folder_;
};

TEST_F(LogoAsBmpTest, AnotherKindIsWrittenAsWhatTheLogoBoxShowsOnWhite) {
    struct Case { const char* fixture; const char* name; };
    const Case cases[] = {
        {"alpha.png", "renamed.bmp"},  // a PNG named .bmp, with every alpha from 0 to 255
        {"colour.jpg", "logo.jpg"},
        {"anim.gif", "logo.gif"},      // its first frame, partly transparent on a larger screen
        {"mixed.ico", "logo.ico"},     // the 32 x 32 image of 16 colours, with its mask
        {"deep.ico", "deep.ico"},      // a 24 x 24 true-colour image whose alpha runs from 0 to 255
        {"vista.ico", "vista.ico"},    // a PNG image with alpha inside an icon
        {"pointer.cur", "logo.cur"},
        {"pal8.pcx", "logo.pcx"},
        {"mono.pcx", "mono.pcx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::vector<uint8_t> bytes = fileBytes(fixturePath(c.fixture));
        const std::string path = folder_ + "\\" + c.name;
        writeFileBytes(path, bytes);
        chooseAndApply(path);
        ASSERT_EQ(log_.lines.back(), "message 64 [提示] OEM信息设置完毕！请打开计算机的属性栏查看。");

        // What the logo box draws on white, at the picture's own size.
        const DecodedPicturePtr picture = decodePicture(ByteView(bytes));
        ASSERT_TRUE(picture);
        UniqueBitmap shown(makeBitmap(*picture, RGB(255, 255, 255)));
        ASSERT_TRUE(shown);
        int width = 0, height = 0;
        const std::vector<uint8_t> want = colours(pixelsOf(shown.get(), width, height));

        const std::vector<uint8_t> file = written();
        ASSERT_GE(file.size(), 54u);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        const std::vector<uint8_t> stored = filePixels(file, width, height);
        ASSERT_EQ(stored.size(), want.size()) << "a 32-bit BMP of the picture's size";
        EXPECT_EQ(colours(stored), want);
        bool opaque = true;
        for (size_t i = 3; i < stored.size(); i += 4) opaque = opaque && stored[i] == 255;
        EXPECT_TRUE(opaque) << "every fourth byte 255";

        // Windows' own loader, through both the ANSI and the wide function, reads the same pixels.
        const std::string target = nativeSystemFolder() + "\\oobe\\info\\oemlogo.bmp";
        std::wstring wide(target.size() + 1, L'\0');
        wide.resize(MultiByteToWideChar(CP_ACP, 0, target.c_str(), -1, &wide[0], static_cast<int>(wide.size())) - 1);
        UniqueBitmap loadedA(static_cast<HBITMAP>(
            LoadImageA(nullptr, target.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
        UniqueBitmap loadedW(static_cast<HBITMAP>(
            LoadImageW(nullptr, wide.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
        ASSERT_TRUE(loadedA);
        ASSERT_TRUE(loadedW);
        for (HBITMAP loaded : {loadedA.get(), loadedW.get()}) {
            int w = 0, h = 0;
            const std::vector<uint8_t> read = colours(pixelsOf(loaded, w, h));
            EXPECT_EQ(w, width);
            EXPECT_EQ(h, height);
            EXPECT_EQ(read, want);
        }
    }
}

TEST_F(LogoAsBmpTest, BmpFilesAndPresetLogosAreWrittenByteForByte) {
    // Headers of 12, 40 and 124 bytes; palettes, run-length, 16-bit and 32-bit pixels with alpha.
    for (const char* fixture : {"core4.bmp", "rgb24.bmp", "pal8.bmp", "rle8.bmp", "rgb565.bmp", "v5header.bmp",
                                "alpha32.bmp", "logo175x119.bmp"}) {
        SCOPED_TRACE(fixture);
        chooseAndApply(fixturePath(fixture));
        ASSERT_EQ(log_.lines.back(), "message 64 [提示] OEM信息设置完毕！请打开计算机的属性栏查看。");
        EXPECT_EQ(written(), fileBytes(fixturePath(fixture)));
    }
    for (int preset : {0, 9, 16}) {
        SCOPED_TRACE(preset);
        controls_.selection = preset;
        applyPreset(services_);
        applySettings(services_);
        const ByteView logo = presetLogo(preset);
        EXPECT_EQ(written(), std::vector<uint8_t>(logo.data, logo.data + logo.size));
    }
}

// The folder given at start-up reaches the store: under WOW64 its System32 is reached through Sysnative.
TEST(WindowsFolderStore, CreatesUnderTheSysnativeOfTheGivenFolder) {
    struct Case { const char* folder; const char* path; const char* want; };
    const Case cases[] = {
        {"C:\\Windows", "C:\\Windows\\System32\\oobe\\info", "C:\\Windows\\Sysnative\\oobe\\info"},
        {"c:\\windows", "C:\\Windows\\System32\\oobe\\info", "C:\\Windows\\Sysnative\\oobe\\info"},
        {"D:\\Windows", "D:\\Windows\\System32\\oobe\\info", "D:\\Windows\\Sysnative\\oobe\\info"},
        {"D:\\Windows", "C:\\Windows\\System32\\oobe\\info", "C:\\Windows\\System32\\oobe\\info"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.path);
        EXPECT_EQ(WinFileStore(true, c.folder).creationPath(c.path), c.want);
        EXPECT_EQ(WinFileStore(false, c.folder).creationPath(c.path), c.path) << "only under WOW64";
    }
}

}  // namespace
