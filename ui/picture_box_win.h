#pragma once
// The logo box (图片框2): a one-pixel frame around a blue inside that shows a picture at its natural size
// from the top-left corner, cut off at the edges. It keeps the exact bytes it was given; GIF animations
// play frame by frame.

#include "bound_window_win.h"
#include "byte_buffer.h"
#include "handles_win.h"
#include "pictures/picture_win.h"

class PictureBox : public BoundWindow {
public:
    static constexpr const wchar_t* kClassName = L"VelmoraPictureBox";
    static bool registerClass();

    // The creation parameter of its window is the box itself (as a BoundWindow).
    explicit PictureBox(WindowFrame& frame) : BoundWindow(frame) {}

    // Stores a copy of the bytes and shows what they decode to; bytes that do not decode leave only the
    // background showing. An empty buffer clears the picture.
    void setPicture(const ByteBuffer& bytes);
    const ByteBuffer& picture() const { return bytes_; }

    int frameShown() const { return shownFrame_; }
    bool animating() const { return timer_.running(); }

private:
    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void paint(HDC dc);
    void showFrame(int frame);
    void release();

    ByteBuffer bytes_;
    DecodedPicturePtr decoded_;
    UniqueBitmap bitmap_;  // the frame on show
    UniqueBrush background_;
    WindowTimer timer_;
    int shownFrame_ = 0;
    HFONT font_ = nullptr;  // it draws no text, but answers like every control of the form
};
