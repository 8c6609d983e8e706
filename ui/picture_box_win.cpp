#include "picture_box_win.h"

#include <algorithm>
#include <exception>
#include <new>

#include "fatal_error.h"
#include "main_form.h"

namespace {
constexpr UINT_PTR kAnimationTimer = 1;
}

bool PictureBox::registerClass() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(instance, kClassName, &existing)) return true;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = wndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = kClassName;
    return RegisterClassExA(&wc) != 0;
}

void PictureBox::setPicture(const ByteBuffer& bytes) {
    try {
        bytes_ = bytes;
    } catch (const std::bad_alloc&) {
        fatalError(outOfMemoryMessage(bytes.count()), 0);
    }
    timer_.stop();
    bitmap_.reset();
    decoded_ = bytes_.empty() ? nullptr : decodePicture(ByteView(bytes_));
    showFrame(0);
    if (decoded_ && frameCount(*decoded_) > 1 && hwnd_) {
        timer_.start(hwnd_, kAnimationTimer, frameDelayMs(*decoded_, 0));
    }
}

void PictureBox::showFrame(int frame) {
    frame_ = frame;
    bitmap_.reset(decoded_ ? makeFrameBitmap(*decoded_, frame, kFormBlue) : nullptr);
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void PictureBox::paint(HDC dc) {
    RECT inside;
    GetClientRect(hwnd_, &inside);
    if (!background_) background_.reset(CreateSolidBrush(kFormBlue));
    FillRect(dc, &inside, background_.get());
    if (!bitmap_) return;
    BITMAP info{};
    if (!GetObjectA(bitmap_.get(), sizeof info, &info)) return;
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    if (!memory) return;
    SelectGuard keep(memory.get(), bitmap_.get());
    // Natural size from the top-left, cut at the inside's edges (the frame is not ours to paint over).
    const int width = std::min<int>(info.bmWidth, inside.right);
    const int height = std::min<int>(info.bmHeight, inside.bottom);
    BitBlt(dc, 0, 0, width, height, memory.get(), 0, 0, SRCCOPY);
}

// The box is normally destroyed with its parent first; a window that outlives it must not reach it.
PictureBox::~PictureBox() {
    if (hwnd_ != nullptr && IsWindow(hwnd_)) SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
}

void PictureBox::release() {
    timer_.stop();
    bitmap_.reset();
    decoded_.reset();
    background_.reset();
}

LRESULT CALLBACK PictureBox::wndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<PictureBox*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<PictureBox*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcA(hwnd, msg, wp, lp);
    try {
        switch (msg) {
        case WM_ERASEBKGND:
            return 1;  // the paint fills the whole inside itself
        case WM_PAINT: {
            PaintScope ps(hwnd);
            self->paint(ps.dc());
            return 0;
        }
        case WM_SETFONT:
            self->font_ = reinterpret_cast<HFONT>(wp);  // borrowed: the form hands out a stock font
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(self->font_);
        case WM_PRINTCLIENT:
            self->paint(reinterpret_cast<HDC>(wp));
            return 0;
        case WM_TIMER:
            if (wp == kAnimationTimer && self->decoded_) {
                const int next = (self->frame_ + 1) % frameCount(*self->decoded_);
                self->showFrame(next);
                self->timer_.start(hwnd, kAnimationTimer, frameDelayMs(*self->decoded_, next));
            }
            return 0;
        case WM_DESTROY:
            self->release();
            break;
        case WM_NCDESTROY:
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
            self->hwnd_ = nullptr;
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        fatalError(e.what(), 0);
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}
