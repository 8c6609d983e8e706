#pragma once
// The logo box (图片框2): a one-pixel frame around a blue inside that shows a picture at its natural size
// from the top-left corner, cut off at the edges. It keeps the exact bytes it was given; GIF animations
// play frame by frame.

#include "byte_buffer.h"
#include "pictures/picture_win.h"
#include "handles_win.h"

class PictureBox {
public:
    static constexpr const char* kClassName = "VelmoraPictureBox";
    static bool registerClass();

    PictureBox() = default;
    ~PictureBox();
    PictureBox(const PictureBox&) = delete;
    PictureBox& operator=(const PictureBox&) = delete;

    // Stores a copy of the bytes and shows what they decode to; bytes that do not decode leave only the
    // background showing. An empty buffer clears the picture.
    void setPicture(const ByteBuffer& bytes);
    const ByteBuffer& picture() const { return bytes_; }

    HWND hwnd() const { return hwnd_; }
    int frameShown() const { return frame_; }
    bool animating() const { return timer_.running(); }

private:
    static LRESULT CALLBACK wndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void paint(HDC dc);
    void showFrame(int frame);
    void release();

    HWND hwnd_ = nullptr;
    ByteBuffer bytes_;
    DecodedPicturePtr decoded_;
    UniqueBitmap bitmap_;  // the frame on show
    UniqueBrush background_;
    WindowTimer timer_;
    int frame_ = 0;
    HFONT font_ = nullptr;  // it draws no text, but answers like every control of the form
};
