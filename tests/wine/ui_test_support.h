#pragma once
// Helpers for the window tests: pumping this thread's messages, painting a window into a bitmap of our
// own, small BMP files and the screen's DPI.

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "handles_win.h"
#include "win32.h"
#include "wine_test_support.h"

inline void pumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue;  // a frame's quit belongs to a loop we do not run here
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

// Handles what is queued now, without waiting for more.
inline void pumpUntilIdle() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The system DPI as the screen reports it. A run that was asked for another DPI (OEMDIY_DPI, which picks
// the prefix) fails here instead of passing quietly at 96.
inline int checkedScreenDpi() {
    ScreenDc screen;
    const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
    const char* asked = std::getenv("OEMDIY_DPI");
    EXPECT_EQ(dpi, asked && *asked ? std::atoi(asked) : 96) << "the prefix's LogPixels";
    return dpi;
}

// Paints a window's client area into a bitmap of our own, whatever is on the screen.
struct Painted {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top-down
    COLORREF at(int x, int y) const {
        const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

inline Painted paintClient(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    Painted p;
    p.width = r.right;
    p.height = r.bottom;
    const std::vector<uint8_t> bytes = drawnPixels(p.width, p.height, [hwnd](HDC dc) {
        SendMessageA(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    });
    p.pixels.resize(bytes.size() / 4);
    memcpy(p.pixels.data(), bytes.data(), bytes.size());
    return p;
}

// A 24-bit BMP whose pixels come from `colour(x, y)`.
inline std::vector<uint8_t> bmp(int width, int height, const std::function<COLORREF(int, int)>& colour) {
    const int stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> b(54 + static_cast<size_t>(stride) * height, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &b[54 + static_cast<size_t>(height - 1 - y) * stride + x * 3];
            const COLORREF c = colour(x, y);
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
        }
    }
    return b;
}

