// The program: prepares the process, loads the main window, runs the one event loop and ends in order.

#include <exception>

#include "app_frame_win.h"
#include "dll_search_guard_win.h"
#include "exit_page.h"
#include "file_dialog_win.h"
#include "file_store_win.h"
#include "main_window_win.h"
#include "message_box_win.h"
#include "pictures/picture_probe_win.h"
#include "preview_window_win.h"
#include "registry_writer_win.h"
#include "system_facts_win.h"
#include "win32.h"

namespace {

// Windows 7 without KB2533623 keeps the program's folder first in the DLL search, and the shell behind the
// open-file dialog loads DLLs by names nobody can list in advance: beside any such file, no start at all.
int refuseUnsafeFolder() {
    showMessageBox("为了安全，请把本程序复制到一个单独的文件夹后再运行。", MB_ICONWARNING, std::string("提示"));
    return 1;
}

int runProgram(AppFrame& frame) {
    const bool wow64 = runningUnderWow64();
    const SystemFacts system = lookUpSystemFacts();
    WinRegistryWriter registry(wow64);
    WinFileStore files(wow64, system.windowsFolder);
    WinPictureProbe pictures;
    WinMessageBoxes messages;
    WinFileDialog dialog;
    MainWindow mainWindow(frame, [] { openExitPage(); });
    PreviewWindows previews(frame, mainWindow, files);
    CoreServices services{mainWindow, registry, files, pictures, messages, dialog, previews, system};
    mainWindow.setServices(services);

    if (!mainWindow.create()) frame.fatalError("载入启动窗口失败", 0);
    return frame.run();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Before anything that may load a DLL: the program may be running elevated.
    const bool searchGuarded = guardDllSearch();
    // Released last, after every window and service: the orderly end ends with OleUninitialize.
    AppFrame frame;
    try {
        if (!searchGuarded) return refuseUnsafeFolder();
        frame.start();
        return runProgram(frame);
    } catch (...) {
        // Start-up's own failures (memory for its paths and the windows' objects) end on the same road as a
        // handler's.
        frame.handlerFailed(std::current_exception());
    }
    return -1;
}
