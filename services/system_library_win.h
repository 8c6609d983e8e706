#pragma once
// Functions of system DLLs that the program needs only when the user asks for something (the open-file
// dialog, the exit page). Importing comdlg32 and shell32 statically makes Windows load them, and the
// DLLs they pull in, before the window can show: under Wine that was a tenth of the start-up time.

#include "win32.h"

// The DLL `dll` loaded from the system folder by its full path (never from the search path, where a
// planted copy could sit) and kept for the life of the process. Null when it cannot be had.
HMODULE loadSystemLibrary(const char* dll) noexcept;

// The procedure `name` of `dll`, loaded as above at the first call. Null when either cannot be had.
FARPROC systemProcedure(const char* dll, const char* name);

template <typename Function>
Function* systemFunction(const char* dll, const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(systemProcedure(dll, name)));
}
