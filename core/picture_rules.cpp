#include "picture_rules.h"

#include "oem_profile.h"

namespace {
constexpr const char* kCaption = "提示";
constexpr const char* kLogoFilter = "OEM LOGO位图(*.BMP)|*.bmp";
constexpr const char* kBackgroundFilter = "登录背景图片（*.jpg）|*.jpg";
constexpr const char* kLogoRefused = "请选择宽小于176，高小于120的图片";
constexpr const char* kBackgroundRefused = "请选择小于256KB且宽高为4:3的图片";
constexpr const char* kNoBackground = "你还没有选择背景图片！";

// A width or height of 0 means nothing could read the file as a picture: such a file would become an
// oemlogo.bmp that Windows cannot show, so it is refused like an oversized one.
bool fits(int size, int max) { return size > 0 && size <= max; }
}  // namespace

void chooseLogo(CoreServices& s) {
    s.dialog.setFilter(kLogoFilter);
    if (!s.dialog.showOpenDialog()) return;
    const Text path = s.dialog.fileName();
    // The height is measured only once the width has passed: two separate reads of the file.
    if (!fits(s.pictures.pictureWidth(path), kMaxLogoWidth) || !fits(s.pictures.pictureHeight(path), kMaxLogoHeight)) {
        s.messages.showMessageBox(kLogoRefused, kMbIconInformation, kCaption);
        return;
    }
    s.controls.setText(OemProfile::kLogoPath, path);
    s.controls.setPicture(OemProfile::kLogo, s.files.readWholeFile(s.controls.text(OemProfile::kLogoPath)));
}

void chooseBackground(CoreServices& s) {
    s.dialog.setFilter(kBackgroundFilter);
    if (!s.dialog.showOpenDialog()) return;
    const Text path = s.dialog.fileName();
    // Only the length is tested; apply and the preview read the file again themselves.
    const ByteBuffer bytes = s.files.readWholeFile(path);
    if (byteLength(&bytes) > kMaxBackgroundBytes) {
        s.messages.showMessageBox(kBackgroundRefused, kMbIconInformation, kCaption);
        return;
    }
    s.controls.setText(OemProfile::kBackgroundPath, path);
}

void previewBackground(CoreServices& s) {
    if (s.controls.text(OemProfile::kBackgroundPath).empty()) {
        s.messages.showMessageBox(kNoBackground, kMbIconInformation, kCaption);
        return;
    }
    s.preview.openPreview();
}
