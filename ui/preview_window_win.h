#pragma once
// PreviewWindow: the chosen logon background stretched over the whole primary screen, frameless, closing
// itself 3 seconds after it was opened (or at once on Esc). PreviewWindows opens it for the core and
// keeps at most one.

#include <memory>

#include "byte_buffer.h"
#include "frame_window_win.h"
#include "system_services.h"
#include "handles_win.h"
#include "pictures/picture_win.h"

class PreviewWindow : public FrameWindow {
public:
    static constexpr const wchar_t* kClassName = L"VelmoraPreviewWindow";
    static constexpr UINT kCloseAfterMs = 3000;

    // backgroundSource: where the created event reads the path (编辑框7) and the file.
    PreviewWindow(WindowFrame& frame, Controls& controls, FileStore& files);
    ~PreviewWindow() override;

    // Creates the window, runs its created event (screen-sized at 0,0, background read), shows and
    // activates it. False when Windows would not create it.
    bool open();

    bool preTranslateMessage(const MSG& msg) override;

    const ByteBuffer& background() const { return background_; }
    bool decoded() const { return decodeTried_; }

protected:
    void onCreated() override;
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void paint(HDC dc);
    // The decoded background made into a bitmap at the client area's size, once; the decoded pixels go
    // either way. Empty when GDI refuses.
    UniqueBitmap stretchedPicture(HDC dc, int width, int height);

    Controls& controls_;
    FileStore& files_;
    ByteBuffer background_;
    bool decodeTried_ = false;
    // Decoded at the first paint. A picture that drawPixelsStretched takes is kept as decoded and drawn
    // from at every paint; any other is made into picture_ at once.
    DecodedPicturePtr decoded_;
    UniqueBitmap picture_;  // the background at the client area's size
    WindowTimer timer_;  // 时钟1
};

class PreviewWindows : public PreviewLauncher {
public:
    PreviewWindows(WindowFrame& frame, Controls& controls, FileStore& files)
        : frame_(frame), controls_(controls), files_(files) {}

    // One preview at a time: an open one whose close is not requested is restored or activated; one whose
    // close is already requested is destroyed at once and replaced.
    void openPreview() override;

    PreviewWindow* current() { return current_ && current_->hwnd() ? current_.get() : nullptr; }

private:
    WindowFrame& frame_;
    Controls& controls_;
    FileStore& files_;
    std::unique_ptr<PreviewWindow> current_;
};
