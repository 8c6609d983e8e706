#include "fatal_error.h"

#include "app_state.h"
#include "win32.h"

#include <ole2.h>

void fatalError(const std::string& message, int code) {
    // From here on no window handler may run: the box below pumps messages for our windows too.
    appState().handlersStopped = true;
    const std::string text = fatalErrorText(message, code);
    MessageBoxA(nullptr, text.c_str(), "错误", MB_ICONERROR);
    if (appState().oleInitialized) OleUninitialize();
    ExitProcess(static_cast<UINT>(-1));
}
