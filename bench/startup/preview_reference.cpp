// The yardstick for the preview: the least a program must do to show a JPEG file full-screen. A press of
// its one button reads the file named on the command line, decodes it with libjpeg-turbo alone into a
// DIB section and shows it once in a full-screen pop-up, drawn with StretchBlt in HALFTONE mode. Built with
// the program's compiler, flags and libjpeg, so that only what the program does differs.
//
//   preview_reference <picture.jpg>

#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "handles_win.h"
#include "win32.h"

namespace {

std::string path;
UniqueBitmap picture;
int pictureWidth = 0, pictureHeight = 0;

std::vector<unsigned char> readFile() {
    std::vector<unsigned char> bytes;
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return bytes;
    const DWORD size = GetFileSize(file.get(), nullptr);
    DWORD got = 0;
    if (size != INVALID_FILE_SIZE) {
        bytes.resize(size);
        if (!ReadFile(file.get(), bytes.data(), size, &got, nullptr) || got != size) bytes.clear();
    }
    return bytes;
}

// No error handling beyond the library's default: the benchmark hands it a good file.
void decode() {
    const std::vector<unsigned char> bytes = readFile();
    if (bytes.empty()) return;
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    pictureWidth = static_cast<int>(info.output_width);
    pictureHeight = static_cast<int>(info.output_height);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = pictureWidth;
    bi.bmiHeader.biHeight = -pictureHeight;  // top-down, the order the rows come in
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    picture.reset(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    const size_t stride = (static_cast<size_t>(pictureWidth) * 3 + 3) & ~size_t{3};
    while (picture && info.output_scanline < info.output_height) {
        JSAMPROW row = static_cast<unsigned char*>(bits) + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

LRESULT CALLBACK popupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ERASEBKGND) return 1;
    if (msg != WM_PAINT) return DefWindowProcA(hwnd, msg, wp, lp);
    PaintScope paint(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    UniqueMemoryDc memory(CreateCompatibleDC(paint.dc()));
    if (!memory) return 0;
    SelectGuard keep(memory.get(), picture.get());
    SetStretchBltMode(paint.dc(), HALFTONE);
    SetBrushOrgEx(paint.dc(), 0, 0, nullptr);
    StretchBlt(paint.dc(), 0, 0, client.right, client.bottom, memory.get(), 0, 0, pictureWidth, pictureHeight,
               SRCCOPY);
    return 0;
}

LRESULT CALLBACK mainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED && !picture) {
        decode();
        HWND popup = CreateWindowExA(WS_EX_APPWINDOW, "PreviewReferencePopup", "", WS_POPUP, 0, 0,
                                     GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                                     nullptr, GetModuleHandleA(nullptr), nullptr);
        ShowWindow(popup, SW_SHOW);
        return 0;
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (__argc != 2) return 1;
    path = __argv[1];
    WNDCLASSA wc{};
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpfnWndProc = popupProc;
    wc.lpszClassName = "PreviewReferencePopup";
    if (RegisterClassA(&wc) == 0) return 1;
    wc.lpfnWndProc = mainProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "PreviewReference";
    if (RegisterClassA(&wc) == 0) return 1;
    HWND main = CreateWindowExA(0, wc.lpszClassName, "preview reference", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 300, 120, nullptr, nullptr, instance, nullptr);
    if (main == nullptr) return 1;
    CreateWindowExA(0, "BUTTON", "preview", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 100, 24, main, nullptr,
                    instance, nullptr);
    ShowWindow(main, SW_SHOWNORMAL);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
