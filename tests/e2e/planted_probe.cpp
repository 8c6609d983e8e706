// Stands in for a DLL that someone left beside the program under a system DLL's name. When a process
// loads it, it leaves a file named after itself in the folder named by OEMDIY_PROBE_LOG, then refuses to
// stay, so the process goes on as if the name had not been found and the later roads are still walked.

#include "win32.h"

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    char folder[MAX_PATH] = {};
    char path[MAX_PATH] = {};
    const DWORD f = GetEnvironmentVariableA("OEMDIY_PROBE_LOG", folder, sizeof folder);
    const DWORD p = GetModuleFileNameA(self, path, sizeof path);
    if (f == 0 || f >= sizeof folder || p == 0 || p >= sizeof path) return FALSE;
    const char* name = path;
    for (const char* c = path; *c; ++c) {
        if (*c == '\\' || *c == '/') name = c + 1;
    }
    // kernel32 alone: a probe planted as a DLL that user32 loads must not need user32 itself.
    char marker[2 * MAX_PATH + 2];
    lstrcpyA(marker, folder);
    lstrcatA(marker, "\\");
    lstrcatA(marker, name);
    HANDLE h = CreateFileA(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return FALSE;
}
