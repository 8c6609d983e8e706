#pragma once
// The owners of every handle the program makes, for the services, the windows and the frame alike: one
// move-only owner from the moment a handle exists, so no early return leaks one, and scopes for what is
// borrowed (a DC, a selection, a paint, a timer). Stock objects (DEFAULT_GUI_FONT, system colour brushes)
// are borrowed and never wrapped.

#include <type_traits>

#include "win32.h"

#include <oleauto.h>
#include <unknwn.h>

#include "system_library_win.h"

// Closers of the handles that Windows reports failed as INVALID_HANDLE_VALUE rather than null (CreateFileW,
// FindFirstFileW) derive from this, and their owners hold that value as empty.
struct FailsAsInvalidHandle {};

template <typename H, typename Close>
class UniqueHandle {
public:
    explicit UniqueHandle(H h = H{}) : h_(empty(h)) {}
    UniqueHandle(UniqueHandle&& o) noexcept : h_(o.release()) {}
    UniqueHandle& operator=(UniqueHandle&& o) noexcept {
        reset(o.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }
    H get() const { return h_; }
    H release() {
        H h = h_;
        h_ = H{};
        return h;
    }
    void reset(H h = H{}) {
        if (h_) Close{}(h_);
        h_ = empty(h);
    }
    // For the functions that hand a new handle back through a pointer (RegOpenKeyExW): whatever was held
    // is closed first.
    H* out() {
        reset();
        return &h_;
    }
    explicit operator bool() const { return h_ != H{}; }

private:
    static H empty(H h) {
        if constexpr (std::is_base_of_v<FailsAsInvalidHandle, Close>) {
            if (h == INVALID_HANDLE_VALUE) return H{};
        }
        return h;
    }
    H h_;
};

struct DeleteGdiObject {
    void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct DeleteMemoryDc {
    void operator()(HDC h) const { DeleteDC(h); }
};
struct DestroyIconHandle {
    void operator()(HICON h) const { DestroyIcon(h); }
};
struct CloseFileHandle : FailsAsInvalidHandle {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
// A search handle is closed by FindClose; CloseHandle on it fails and leaks the search.
struct CloseFindHandle : FailsAsInvalidHandle {
    void operator()(HANDLE h) const { FindClose(h); }
};
// Process and thread tokens are null when not had, unlike files.
struct CloseKernelObject {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
// oleaut32 is not among the program's imports (only the exit page needs it): its function comes by full path.
struct FreeBstr {
    void operator()(BSTR s) const {
        static auto* const sysFreeString = systemFunction<decltype(SysFreeString)>("oleaut32.dll", "SysFreeString");
        if (sysFreeString != nullptr) sysFreeString(s);
    }
};
struct CloseRegistryKey {
    void operator()(HKEY h) const { RegCloseKey(h); }
};
// A COM interface pointer holds one reference; the owner gives it back. out() suits the functions that hand
// an interface back through void** (CoCreateInstance, QueryInterface) with a cast.
struct ReleaseComObject {
    void operator()(IUnknown* p) const { p->Release(); }
};
template <typename Interface>
using UniqueCom = UniqueHandle<Interface*, ReleaseComObject>;
using UniqueBstr = UniqueHandle<BSTR, FreeBstr>;
using UniqueToken = UniqueHandle<HANDLE, CloseKernelObject>;
using UniqueThread = UniqueHandle<HANDLE, CloseKernelObject>;
using UniqueFile = UniqueHandle<HANDLE, CloseFileHandle>;
using UniqueFind = UniqueHandle<HANDLE, CloseFindHandle>;
using UniqueKey = UniqueHandle<HKEY, CloseRegistryKey>;
using UniqueBitmap = UniqueHandle<HBITMAP, DeleteGdiObject>;
using UniqueBrush = UniqueHandle<HBRUSH, DeleteGdiObject>;
using UniqueFont = UniqueHandle<HFONT, DeleteGdiObject>;
using UniqueMemoryDc = UniqueHandle<HDC, DeleteMemoryDc>;
using UniqueIcon = UniqueHandle<HICON, DestroyIconHandle>;

// The screen's device context, borrowed for the scope.
class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    ~ScreenDc() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// Selects an object into a DC and puts the old one back; declared after the DC and the object so that
// it goes first and the bitmap has left the DC before anyone deletes it.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
    ~SelectGuard() {
        if (old_ && old_ != HGDI_ERROR) SelectObject(dc_, old_);
    }
    bool ok() const { return old_ != nullptr && old_ != HGDI_ERROR; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// BeginPaint/EndPaint as a scope.
class PaintScope {
public:
    explicit PaintScope(HWND hwnd) : hwnd_(hwnd) { dc_ = BeginPaint(hwnd, &ps_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() { EndPaint(hwnd_, &ps_); }
    HDC dc() const { return dc_; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

// A window timer that is killed when its owner goes, or earlier by stop().
class WindowTimer {
public:
    WindowTimer() = default;
    WindowTimer(const WindowTimer&) = delete;
    WindowTimer& operator=(const WindowTimer&) = delete;
    ~WindowTimer() { stop(); }
    void start(HWND hwnd, UINT_PTR id, UINT ms) {
        stop();
        if (SetTimer(hwnd, id, ms, nullptr) != 0) {
            hwnd_ = hwnd;
            id_ = id;
        }
    }
    void stop() {
        if (hwnd_ != nullptr) KillTimer(hwnd_, id_);
        hwnd_ = nullptr;
    }
    bool running() const { return hwnd_ != nullptr; }

private:
    HWND hwnd_ = nullptr;
    UINT_PTR id_ = 0;
};
