// Handle hygiene: thousands of rounds of decoding, picture-box replacement, preset changes and previews
// must leave no GDI or USER object behind and must not make the process grow.
//
// GetGuiResources is not reliable under Wine, so objects are counted by probing the handle tables: Wine
// takes a handle whose upper word is 0 as "whatever lives in this slot", so GetObjectType over every GDI
// slot and GetIconInfo over every USER slot find each live object; windows come from the thread's window
// tree. LeakCounter proves the counting sees objects one by one, and LeakTest that a round leaking one
// bitmap is seen as exactly one more object a round.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app_frame_win.h"
#include "core_fakes.h"
#include "file_store_win.h"
#include "main_window_win.h"
#include "handles_win.h"
#include "pictures/picture_probe_win.h"
#include "pictures/picture_win.h"
#include "presets.h"
#include "preview_window_win.h"
#include "ui_test_support.h"
#include "wine_test_support.h"

namespace {

struct LiveObjects {
    int gdi = 0;
    int windows = 0;  // this process's only
    int icons = 0;    // icons and cursors; Wine keeps them in the USER table
    bool operator==(const LiveObjects& o) const { return gdi == o.gdi && windows == o.windows && icons == o.icons; }
};

std::ostream& operator<<(std::ostream& os, const LiveObjects& o) {
    return os << "{gdi " << o.gdi << ", windows " << o.windows << ", icons " << o.icons << "}";
}

BOOL CALLBACK countWindow(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int windowAndDescendants(HWND hwnd) {
    int n = 1;
    EnumChildWindows(hwnd, countWindow, reinterpret_cast<LPARAM>(&n));  // the whole subtree
    return n;
}

BOOL CALLBACK countTopLevel(HWND hwnd, LPARAM count) {
    *reinterpret_cast<int*>(count) += windowAndDescendants(hwnd);
    return TRUE;
}

LiveObjects countLiveObjects() {
    GdiFlush();
    LiveObjects live;
    for (UINT_PTR slot = 1; slot <= 0xFFFF; ++slot) {
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) != 0) ++live.gdi;
    }
    // GetIconInfo answers only for this process's own icons. The two bitmaps it hands out are deleted
    // again, and the GDI count was taken before.
    for (UINT_PTR slot = 0x20; slot <= 0xFFFE; slot += 2) {
        ICONINFO info{};
        if (!GetIconInfo(reinterpret_cast<HICON>(slot), &info)) continue;
        ++live.icons;
        if (info.hbmMask) DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
    }
    // Windows live in the server's table, where probing every slot is slow; the window tree of this
    // (single-threaded) test finds them all, message-only windows included.
    EnumThreadWindows(GetCurrentThreadId(), countTopLevel, reinterpret_cast<LPARAM>(&live.windows));
    for (HWND h = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); h;
         h = FindWindowExA(HWND_MESSAGE, h, nullptr, nullptr)) {
        if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) live.windows += windowAndDescendants(h);
    }
    return live;
}


// Bytes in use in every heap of the process: a small leak may fill free room the heaps had committed
// already, which privateBytes would not show.
size_t heapBytesInUse() {
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    size_t total = 0;
    for (HANDLE heap : heaps) {
        if (!HeapLock(heap)) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heap, &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
        }
        HeapUnlock(heap);
    }
    return total;
}

struct Fixture {
    std::string name;
    std::string path;
    ByteBuffer bytes;
    size_t pixelBytes = 0;  // its decoded size at 32 bits a pixel; 0 for one the decoders refuse
};

// Every picture in tests/data/pictures (the reference dumps .ppm/.pam are not pictures the program reads).
std::vector<Fixture> pictureFixtures() {
    const std::string folder = std::string(OEMDIY_TEST_DATA) + "\\pictures\\";
    std::vector<Fixture> all;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return all;
    do {
        const std::string name = found.cFileName;
        const size_t dot = name.rfind('.');
        const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
        if (ext != ".bmp" && ext != ".png" && ext != ".jpg" && ext != ".gif" && ext != ".pcx" && ext != ".ico" &&
            ext != ".cur") {
            continue;
        }
        Fixture f{name, folder + name, ByteBuffer(fileBytes(folder + name))};
        if (DecodedPicturePtr p = decodePicture(ByteView(f.bytes))) {
            f.pixelBytes = static_cast<size_t>(pictureWidth(*p)) * pictureHeight(*p) * 4;
        }
        all.push_back(std::move(f));
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return all;
}

class LeakTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures_ = pictureFixtures();
        ASSERT_GE(fixtures_.size(), 20u) << OEMDIY_TEST_DATA;
        window_ = std::make_unique<MainWindow>(frame_, nullptr);
        previews_ = std::make_unique<PreviewWindows>(frame_, *window_, files_);
        services_ = std::make_unique<CoreServices>(
            CoreServices{*window_, registry_, files_, probe_, messages_, dialog_, *previews_});
        window_->setServices(*services_);
        ASSERT_TRUE(window_->create());
        pumpUntilIdle();
    }
    void TearDown() override {
        if (PreviewWindow* p = previews_->current()) DestroyWindow(p->hwnd());
        window_.reset();
        pumpFor(20);
    }

    // One round of everything that makes or drops pictures and windows. leakBitmaps: bitmaps the round
    // deliberately leaves alive, to show that the checks would notice.
    void round(int n, int leakBitmaps = 0, bool leakPixels = false) {
        for (const Fixture& f : fixtures_) {
            DecodedPicturePtr p = decodePicture(ByteView(f.bytes));
            if (f.pixelBytes == 0) {
                ASSERT_FALSE(p) << f.name << " decoded once and not again";
                continue;  // refused kinds still go through the logo box below
            }
            UniqueBitmap still(makeBitmap(*p, RGB(1, 2, 3)));
            ASSERT_TRUE(still) << f.name;
            for (int frame = 1; frame < frameCount(*p); ++frame) {
                UniqueBitmap b(makeFrameBitmap(*p, frame, RGB(1, 2, 3)));
                ASSERT_TRUE(b) << f.name << " frame " << frame;
            }
            if (leakPixels) p.release();
        }
        for (int i = 0; i < leakBitmaps; ++i) leaked_.push_back(CreateBitmap(1, 1, 1, 1, nullptr));

        // The logo box, as the core fills it: every kind, painted, and the animation stepped on.
        HWND box = window_->control(ControlId::图片框2);
        for (const Fixture& f : fixtures_) {
            window_->setPicture(ControlId::图片框2, f.bytes);
            if (window_->pictureBox().animating()) {
                for (int step = 0; step < 5; ++step) SendMessageA(box, WM_TIMER, 1, 0);
            }
            RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }

        // Presets chosen in the combo box, as the user does it.
        HWND combo = window_->control(ControlId::组合框1);
        for (int i = 0; i < kPresetsPerRound; ++i) {
            SendMessageA(combo, CB_SETCURSEL, (n * kPresetsPerRound + i) % kPresetCount, 0);
            SendMessageA(window_->hwnd(), WM_COMMAND, MAKEWPARAM(static_cast<int>(ControlId::组合框1), CBN_SELENDOK),
                         reinterpret_cast<LPARAM>(combo));
            pumpUntilIdle();
        }

        // A preview of one picture kind after the other, painted and closed.
        if (n % kPreviewEvery == 0) {
            const Fixture& f = fixtures_[(n / kPreviewEvery) % fixtures_.size()];
            window_->setText(ControlId::编辑框7, f.path);
            previews_->openPreview();
            PreviewWindow* p = previews_->current();
            ASSERT_NE(p, nullptr);
            UpdateWindow(p->hwnd());
            frame_.closeWindow(*p);
            pumpUntilIdle();
            ASSERT_EQ(previews_->current(), nullptr);
        }
        pumpUntilIdle();
    }

    void rounds(int count, int leakBitmaps = 0, bool leakPixels = false) {
        for (int n = 0; n < count && !HasFatalFailure(); ++n) round(n, leakBitmaps, leakPixels);
    }

    // Caches (the DC cache, fonts, the combo's list) settle in the first rounds; the counts start after.
    void warmUp() {
        rounds(3);
        pumpUntilIdle();
    }

    size_t pixelBytesPerRound() const {
        size_t total = 0;
        for (const Fixture& f : fixtures_) total += f.pixelBytes;
        return total;
    }
    size_t smallestPixelBytes() const {
        size_t smallest = SIZE_MAX;
        for (const Fixture& f : fixtures_) {
            if (f.pixelBytes) smallest = std::min(smallest, f.pixelBytes);
        }
        return smallest;
    }

    static constexpr int kPreviewEvery = 4;  // a full-screen halftone stretch is slow under Wine
    static constexpr int kRounds = 500;
    static constexpr int kPresetsPerRound = 4;
    static constexpr int kLeakRounds = 20;
    static constexpr int kPixelLeakRounds = 20;
    // Under what leaking even the smallest picture's pixels every round would add over kRounds.
    static constexpr size_t kMemoryTolerance = 64 * 1024;
    std::vector<HGDIOBJ> leaked_;  // deliberately, by round()

    std::vector<Fixture> fixtures_;
    CallLog log_;
    FakeRegistry registry_{log_};
    WinFileStore files_{false};
    WinPictureProbe probe_;
    FakeMessages messages_{log_};
    FakeDialog dialog_{log_};
    AppFrame frame_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<PreviewWindows> previews_;
    std::unique_ptr<CoreServices> services_;
};

// The counter itself: each kind of object made is seen, one by one, and seen to go.
TEST(LeakCounter, SeesEachObjectMadeAndEachReleased) {
    // The first window of a thread brings cursors, class icons and Wine's IME window, which stays while
    // the thread has a window; this one keeps them out of the differences.
    HWND anchor = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    const LiveObjects before = countLiveObjects();
    std::vector<HGDIOBJ> gdi = {CreateBitmap(1, 1, 1, 1, nullptr), CreateSolidBrush(RGB(1, 2, 3)),
                                CreatePen(PS_SOLID, 1, 0), CreateRectRgn(0, 0, 1, 1), CreateCompatibleDC(nullptr)};
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 1, 1, window, nullptr, nullptr, nullptr);
    for (HGDIOBJ h : gdi) ASSERT_NE(h, nullptr);
    ASSERT_TRUE(window && child);
    LiveObjects want = before;
    want.gdi += 5;
    want.windows += 2;
    EXPECT_EQ(countLiveObjects(), want);

    const BYTE bits[4] = {};
    HICON icon = CreateIcon(nullptr, 1, 1, 1, 1, bits, bits);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(countLiveObjects().icons, want.icons + 1);
    DestroyIcon(icon);
    EXPECT_EQ(countLiveObjects(), want) << "an icon's own bitmaps go with it";

    DeleteObject(gdi.front());
    want.gdi -= 1;
    EXPECT_EQ(countLiveObjects(), want) << "a single object is seen to go";
    DeleteObject(gdi[1]);
    DeleteObject(gdi[2]);
    DeleteObject(gdi[3]);
    DeleteDC(static_cast<HDC>(gdi[4]));
    DestroyWindow(window);
    EXPECT_EQ(countLiveObjects(), before);
    DestroyWindow(anchor);
}

// The round check fails on one bitmap left behind per round, and the memory check on the decoded pixels
// left behind.
TEST_F(LeakTest, ChecksSeeOneBitmapPerRoundAndLeakedPixels) {
    warmUp();
    const LiveObjects before = countLiveObjects();
    rounds(kLeakRounds, 1);
    LiveObjects want = before;
    want.gdi += kLeakRounds;
    EXPECT_EQ(countLiveObjects(), want);
    for (HGDIOBJ h : leaked_) DeleteObject(h);
    leaked_.clear();
    EXPECT_EQ(countLiveObjects(), before);

    const size_t heapBefore = heapBytesInUse();
    rounds(1, 0, true);
    EXPECT_GE(heapBytesInUse() - heapBefore, pixelBytesPerRound()) << "the heap count misses leaked pixels";
    const size_t privateBefore = privateBytes();
    rounds(kPixelLeakRounds, 0, true);
    EXPECT_GT(privateBytes() - privateBefore, kMemoryTolerance) << "the commit count misses leaked pixels";
}

TEST_F(LeakTest, ThousandsOfRoundsLeaveNoObjectAndNoGrowth) {
    ASSERT_GT(kRounds * smallestPixelBytes(), kMemoryTolerance) << "the smallest picture's pixels leaked every round would pass";
    warmUp();
    const LiveObjects before = countLiveObjects();
    const size_t heapBefore = heapBytesInUse();
    const size_t bytesBefore = privateBytes();
    const auto start = std::chrono::steady_clock::now();
    rounds(kRounds);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const size_t heapAfter = heapBytesInUse();
    const size_t bytesAfter = privateBytes();
    std::printf("%d rounds in %.1f s; heap bytes in use %zu -> %zu, private bytes %zu -> %zu\n", kRounds, seconds,
                heapBefore, heapAfter, bytesBefore, bytesAfter);
    EXPECT_EQ(countLiveObjects(), before);
    EXPECT_LE(heapAfter, heapBefore + kMemoryTolerance);
    EXPECT_LE(bytesAfter, bytesBefore + kMemoryTolerance);
}

}  // namespace
