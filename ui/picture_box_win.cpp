/*
 * Runs the logo box's window: setPicture keeps the bytes, decodes them and shows frame 0, and a
 * picture with several frames gets a timer whose every tick shows the next frame. Painting fills
 * the inside with the form's blue, then copies the frame bitmap at its natural size. WM_DESTROY
 * stops the timer and frees the GDI objects.
 */
#include "picture_box_win.h"

#include <algorithm>

#include "main_form.h"

namespace {
constexpr UINT_PTR kAnimationTimer = 1;
}

bool PictureBox::registerClass() {
    WNDCLASSEXW wc{};
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kClassName;
    return BoundWindow::registerClass(wc);
}

void PictureBox::setPicture(const ByteBuffer& bytes) {
    bytes_ = bytes;
    timer_.stop();
    bitmap_.reset();
    // Empty bytes skip decoding, so decoded_ is null and showFrame(0) leaves only the background.
    decoded_ = bytes_.empty() ? nullptr : decodePicture(ByteView(bytes_));
    showFrame(0);
    // A timer needs the window, and a single frame needs none.
    if (decoded_ && frameCount(*decoded_) > 1 && hwnd_) {
        timer_.start(hwnd_, kAnimationTimer, frameDelayMs(*decoded_, 0));
    }
}

void PictureBox::showFrame(int frame) {
    shownFrame_ = frame;
    bitmap_.reset(decoded_ ? makeFrameBitmap(*decoded_, frame, kFormBlue) : nullptr);
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void PictureBox::paint(HDC dc) {
    RECT inside;
    GetClientRect(hwnd_, &inside);
    // Made at the first paint and freed by release() on WM_DESTROY.
    if (!background_) background_.reset(CreateSolidBrush(kFormBlue));
    FillRect(dc, &inside, background_.get());
    if (!bitmap_) return;
    BITMAP info{};
    if (!GetObjectW(bitmap_.get(), sizeof info, &info)) return;
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    if (!memory) return;
    SelectGuard keep(memory.get(), bitmap_.get());
    // Natural size from the top-left, cut at the inside's edges (the frame is not ours to paint over).
    const int width = std::min<int>(info.bmWidth, inside.right);
    const int height = std::min<int>(info.bmHeight, inside.bottom);
    BitBlt(dc, 0, 0, width, height, memory.get(), 0, 0, SRCCOPY);
}

void PictureBox::release() {
    timer_.stop();
    bitmap_.reset();
    decoded_.reset();
    background_.reset();
}

LRESULT PictureBox::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;  // the paint fills the whole inside itself
    case WM_PAINT: {
        PaintScope ps(hwnd_);
        paint(ps.dc());
        return 0;
    }
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wp);  // borrowed: the form hands out a stock font
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_PRINTCLIENT:
        paint(reinterpret_cast<HDC>(wp));
        return 0;
    case WM_TIMER:
        if (wp == kAnimationTimer && decoded_) {
            // The modulo wraps: with 3 frames, frame 2 is followed by frame 0.
            const int next = (shownFrame_ + 1) % frameCount(*decoded_);
            showFrame(next);
            // Frames carry their own delays, so the timer is restarted with the next frame's
            // delay.
            timer_.start(hwnd_, kAnimationTimer, frameDelayMs(*decoded_, next));
        }
        return 0;
    case WM_DESTROY:
        release();
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}
