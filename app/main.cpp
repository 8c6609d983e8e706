// The program: prepares the process, loads the main window, runs the one event loop and ends in order.

#include <string>

#include "app_frame_win.h"
#include "app_state.h"
#include "exit_page.h"
#include "fatal_error.h"
#include "file_dialog_win.h"
#include "file_store_win.h"
#include "main_window_win.h"
#include "message_box_win.h"
#include "pictures/picture_probe_win.h"
#include "preview_window_win.h"
#include "registry_writer_win.h"
#include "win32.h"

#include <ole2.h>

namespace {

// Only a relative path typed into a path box depends on this; every path of our own is absolute.
void enterExecutableFolder() {
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return;
    std::string folder(path, n);
    const size_t cut = folder.find_last_of('\\');
    if (cut == std::string::npos) return;
    folder.resize(cut);
    SetCurrentDirectoryA(folder.c_str());
}

int runProgram() {
    const bool wow64 = runningUnderWow64();
    WinRegistryWriter registry(wow64);
    WinFileStore files(wow64);
    WinPictureProbe pictures;
    WinMessageBoxes messages;
    WinFileDialog dialog;
    AppFrame frame;
    MainWindow mainWindow(frame, [] { openExitPage(); });
    PreviewWindows previews(frame, mainWindow, files);
    CoreServices services{mainWindow, registry, files, pictures, messages, dialog, previews};
    mainWindow.setServices(services);

    if (!mainWindow.create()) fatalError("载入启动窗口失败", 0);
    return frame.run();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Windows must never put up its own box about an empty drive while the open-file dialog looks at it.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    OleInitialize(nullptr);
    appState().oleInitialized = true;
    enterExecutableFolder();
    appState().uiThread = GetCurrentThreadId();

    const int code = runProgram();

    appState().oleInitialized = false;
    OleUninitialize();
    return code;
}
