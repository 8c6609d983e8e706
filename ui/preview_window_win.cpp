#include "preview_window_win.h"

#include "oem_profile.h"
#include "pictures/picture_win.h"

namespace {
constexpr UINT_PTR kCloseTimer = 1;  // 时钟1
constexpr int kCreatedWidth = 216;
constexpr int kCreatedHeight = 172;
}  // namespace

PreviewWindow::PreviewWindow(WindowFrame& frame, Controls& controls, FileStore& files)
    : FrameWindow(frame), controls_(controls), files_(files) {}

PreviewWindow::~PreviewWindow() { destroyWindow(); }

bool PreviewWindow::open() {
    if (!registerFrameWindowClass(kClassName, GetSysColorBrush(COLOR_BTNFACE))) return false;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kCreatedWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - kCreatedHeight) / 2;
    // WS_EX_APPWINDOW: an ownerless pop-up would otherwise have no taskbar button to come back by.
    if (!load(WS_EX_APPWINDOW, kClassName, "", WS_POPUP, x, y, kCreatedWidth, kCreatedHeight)) return false;
    if (hwnd_ == nullptr) return true;
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetFocus(hwnd_);
    return true;
}

void PreviewWindow::onCreated() {
    SetWindowPos(hwnd_, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    background_ = files_.readWholeFile(controls_.text(OemProfile::kBackgroundPath));
}

bool PreviewWindow::preTranslateMessage(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.hwnd != hwnd_ || msg.wParam != VK_ESCAPE || !noModifierKeys()) return false;
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    return true;
}

LRESULT PreviewWindow::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        // The 3 seconds count from creation, not from the first showing.
        timer_.start(hwnd_, kCloseTimer, kCloseAfterMs);
        return 0;
    case WM_TIMER:
        if (wp == kCloseTimer) frame_.closeWindow(*this);
        return 0;
    case WM_ERASEBKGND:
        // With a picture the paint covers everything; erasing first would flash the face colour.
        if (picture_ || decoded_ || (!decodeTried_ && !background_.empty())) return 1;
        break;
    case WM_PAINT: {
        PaintScope ps(hwnd_);
        paint(ps.dc());
        return 0;
    }
    case WM_PRINTCLIENT:
        paint(reinterpret_cast<HDC>(wp));
        return 0;
    case WM_DESTROY:
        timer_.stop();
        picture_.reset();
        decoded_.reset();
        background_ = ByteBuffer();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

void PreviewWindow::paint(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    if (!decodeTried_) {
        decodeTried_ = true;
        decoded_ = decodePicture(ByteView(background_));
    }
    if (decoded_) {
        // Pixels that GDI takes as they are go to the screen straight from the decoded rows, at every
        // paint. Made into a bitmap first, they would keep the user waiting for a conversion of every pixel
        // before anything shows, and a second screen-sized copy would be held beside them.
        if (drawPixelsStretched(dc, *decoded_, client.right, client.bottom)) return;
        picture_ = stretchedPicture(dc, client.right, client.bottom);
    }
    if (!picture_) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    if (!memory) return;
    SelectGuard keep(memory.get(), picture_.get());
    BitBlt(dc, 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
}

UniqueBitmap PreviewWindow::stretchedPicture(HDC dc, int width, int height) {
    DecodedPicturePtr decoded = std::move(decoded_);
    if (width <= 0 || height <= 0) return UniqueBitmap();
    const int naturalWidth = pictureWidth(*decoded), naturalHeight = pictureHeight(*decoded);
    UniqueBitmap natural(makeBitmap(*decoded, GetSysColor(COLOR_BTNFACE)));
    // The pixels live on in the bitmap: holding them twice while the stretched copy is made would raise
    // the peak by a whole picture.
    decoded.reset();
    if (!natural) return UniqueBitmap();
    // A picture of the screen's own size, the usual case, is shown as it is: stretching it to the same size
    // would copy every pixel unchanged into a second screen-sized bitmap.
    if (naturalWidth == width && naturalHeight == height) return natural;
    UniqueBitmap stretched(CreateCompatibleBitmap(dc, width, height));
    UniqueMemoryDc from(CreateCompatibleDC(dc));
    UniqueMemoryDc to(CreateCompatibleDC(dc));
    if (!stretched || !from || !to) return UniqueBitmap();
    {
        SelectGuard keepFrom(from.get(), natural.get());
        SelectGuard keepTo(to.get(), stretched.get());
        // HALFTONE averages the pixels a shrink drops and smooths an enlargement (it wants the brush origin
        // reset). Being slow, it runs once: every later paint copies the result.
        SetStretchBltMode(to.get(), HALFTONE);
        SetBrushOrgEx(to.get(), 0, 0, nullptr);
        if (!StretchBlt(to.get(), 0, 0, width, height, from.get(), 0, 0, naturalWidth, naturalHeight, SRCCOPY)) {
            return UniqueBitmap();
        }
    }
    return stretched;
}

void PreviewWindows::openPreview() {
    if (PreviewWindow* open = current()) {
        if (!frame_.closeRequested(*open)) {
            if (IsIconic(open->hwnd())) {
                ShowWindow(open->hwnd(), SW_RESTORE);
            } else {
                SetForegroundWindow(open->hwnd());
                SetActiveWindow(open->hwnd());
            }
            return;
        }
        DestroyWindow(open->hwnd());
    }
    current_.reset();
    auto preview = std::make_unique<PreviewWindow>(frame_, controls_, files_);
    if (preview->open()) current_ = std::move(preview);
}
